#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class TPrompter;

// Chooses the script each controller runs in a show run: a file, the
// script panel's text as it stands (saved or not), or none, whose lamps
// stay dark. Files are read only when the run starts, so that a file
// changed in between runs as it is then; one that cannot be read keeps the
// dialog open with the reason.
class TShowRunDlg : public QDialog {
    Q_OBJECT
public:
    enum class TSource { None, Missing, File, Panel };

    struct TController {
        QString Name;
        int Lamps = 0;
        // Its script's file name in a folder "Export all controllers" wrote.
        QString FileName;
    };

    enum TColumn { ColController, ColLamps, ColScript, ColChoose };

    TShowRunDlg(QWidget* parent, TPrompter& prompter);

    // One row per controller, every one without a script.
    void SetControllers(const std::vector<TController>& controllers);
    // Every row takes its file from the folder; a row whose file is not
    // there says so and runs nothing.
    void FillFromFolder(const QString& folder);
    void SetFile(int row, const QString& path);
    // The script panel's lines run on this row's controller.
    void SetPanelScript(int row, const QStringList& lines);

    int RowCount() const { return int(FRows.size()); }
    TSource Source(int row) const { return FRows[size_t(row)].Source; }
    // The chosen file, or the one a folder was missing.
    const QString& Path(int row) const { return FRows[size_t(row)].Path; }
    // After the dialog was accepted: each controller's script in order, an
    // empty one for a controller without.
    const std::vector<QStringList>& Scripts() const { return FScripts; }

    QTableWidget* Table() const { return FTable; }
    QPushButton* FolderButton() const { return FFolder; }
    QPushButton* ChooseButton(int row) const;
    QPushButton* RunButton() const { return FRun; }
    // Why the run could not start.
    QLabel* Message() const { return FMessage; }

    static QString PanelText() { return QStringLiteral("(the script panel's script)"); }
    static QString NoneText() { return QStringLiteral("(none: its lamps stay dark)"); }

public slots:
    void accept() override;

private:
    struct TRow {
        TController Controller;
        TSource Source = TSource::None;
        QString Path;
    };

    void AskFolder();
    void AskFile(int row);
    void ShowRow(int row);
    void Follow();

    TPrompter& FPrompter;
    std::vector<TRow> FRows;
    QStringList FPanelLines;
    std::vector<QStringList> FScripts;
    QTableWidget* FTable;
    QPushButton* FFolder;
    QPushButton* FRun;
    QLabel* FMessage;
};
