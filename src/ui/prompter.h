#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

// Which document a file dialog is for. Each kind keeps the folder where its
// dialog last chose a file.
enum class TFileKind { Project = 1, Script = 2, Image = 3, Gif = 4, PngSequence = 5 };

// Every modal question and file dialog of the program goes through here, so
// that tests answer them instead of blocking on a real dialog.
class TPrompter {
public:
    enum TAnswer { Yes, No, Cancel };

    virtual ~TPrompter() = default;
    // A box with Yes, No and Cancel; closing the box is Cancel.
    virtual TAnswer AskYesNoCancel(QMessageBox::Icon icon, const QString& caption, const QString& text) = 0;
    // The chosen path, or empty when the dialog was cancelled.
    virtual QString OpenFileName(TFileKind kind) = 0;
    virtual QString SaveFileName(TFileKind kind) = 0;
    // A folder to write into; the chosen path, or empty when cancelled.
    virtual QString FolderName(TFileKind kind) = 0;
    // A message box with one button.
    virtual void Inform(QMessageBox::Icon icon, const QString& caption, const QString& text,
                        QMessageBox::StandardButton button) = 0;
    // Shows one of the program's dialogs modally; true when it was accepted.
    virtual bool Execute(QDialog& dialog) = 0;
};

// The real dialogs, parented to the main window.
class TDialogPrompter : public TPrompter {
public:
    explicit TDialogPrompter(QWidget* parent) : FParent(parent) {}
    // The folder each kind of file dialog opens in: where the last one of
    // its kind chose a file. Empty for the working folder.
    QString Folder(TFileKind kind) const { return FFolders[int(kind) - 1]; }
    void SetFolder(TFileKind kind, const QString& folder) { FFolders[int(kind) - 1] = folder; }
    TAnswer AskYesNoCancel(QMessageBox::Icon icon, const QString& caption, const QString& text) override;
    QString OpenFileName(TFileKind kind) override;
    QString SaveFileName(TFileKind kind) override;
    QString FolderName(TFileKind kind) override;
    void Inform(QMessageBox::Icon icon, const QString& caption, const QString& text,
                QMessageBox::StandardButton button) override;
    bool Execute(QDialog& dialog) override;

private:
    QString RunFileDialog(TFileKind kind, bool save, bool folder = false);

    QWidget* FParent;
    QString FFolders[5];
};
