/*
 * Keeps the choice of script for each controller and turns the choices into lists of lines when
 * Run is pressed. FRows is the state and the table only mirrors it, row for row: a change goes
 * into FRows first, then ShowRow redraws the row and Follow decides whether Run can be pressed.
 * The Folder and Choose buttons get a path from the prompter and pass it to FillFromFolder or
 * SetFile. accept reads the chosen files and fills FScripts, one entry per row in the same order.
 */
#include "showrundlg.h"

#include "ui/prompter.h"

#include "project/nativename.h"
#include "script/core/scriptfile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// For display only: FRows keeps the plain path, which is the one looked up and read.
QString Shown(const QString& path)
{
    return NativeName::Display(QDir::toNativeSeparators(path));
}

} // namespace

TShowRunDlg::TShowRunDlg(QWidget* parent, TPrompter& prompter) : QDialog(parent), FPrompter(prompter)
{
    setObjectName(QStringLiteral("ShowRunDlg"));
    setWindowTitle(QStringLiteral("Show run"));
    // The column count and the labels below follow TColumn, so a column added there needs both
    // changed here.
    FTable = new QTableWidget(0, 4, this);
    FTable->setObjectName(QStringLiteral("ScriptTable"));
    FTable->setHorizontalHeaderLabels(
        {QStringLiteral("Controller"), QStringLiteral("Lamps"), QStringLiteral("Script"), QString()});
    FTable->verticalHeader()->hide();
    FTable->setSelectionMode(QAbstractItemView::NoSelection);
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A path is told by its folder and its file name; the middle can go.
    FTable->setTextElideMode(Qt::ElideMiddle);
    FTable->setWordWrap(false);
    QHeaderView* header = FTable->horizontalHeader();
    header->setSectionResizeMode(ColController, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColLamps, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColScript, QHeaderView::Stretch);
    header->setSectionResizeMode(ColChoose, QHeaderView::ResizeToContents);

    FFolder = new QPushButton(QStringLiteral("Folder..."), this);
    FFolder->setObjectName(QStringLiteral("FolderButton"));
    // An auto-default button takes the Enter key while it has the focus; with this off, Enter
    // stays with Run.
    FFolder->setAutoDefault(false);
    connect(FFolder, &QPushButton::clicked, this, &TShowRunDlg::AskFolder);

    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("MessageLabel"));
    FMessage->setStyleSheet(QStringLiteral("color: red"));
    FMessage->setWordWrap(true);
    FMessage->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FRun = buttons->button(QDialogButtonBox::Ok);
    FRun->setText(QStringLiteral("Run"));
    // Goes to this class's accept, which may refuse to close; Cancel has nothing to check and goes
    // straight to QDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &TShowRunDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FFolder);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTable);
    layout->addWidget(FMessage);
    layout->addLayout(bottom);
    resize(640, 320);
    // Without rows this leaves Run disabled. It uses FRun, so it must come after the buttons are
    // made.
    Follow();
}

// Drops all earlier choices. For each row the FRows entry and the ColScript item must exist before
// ShowRow, which reads the one and writes to the other.
void TShowRunDlg::SetControllers(const std::vector<TController>& controllers)
{
    FRows.clear();
    FTable->setRowCount(int(controllers.size()));
    for (int row = 0; row < int(controllers.size()); ++row) {
        FRows.push_back({controllers[size_t(row)], TSource::None, {}});
        FTable->setItem(row, ColController, new QTableWidgetItem(controllers[size_t(row)].Name));
        auto* lamps = new QTableWidgetItem(QString::number(controllers[size_t(row)].Lamps));
        lamps->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FTable->setItem(row, ColLamps, lamps);
        FTable->setItem(row, ColScript, new QTableWidgetItem);
        auto* choose = new QPushButton(QStringLiteral("Choose..."), FTable);
        choose->setAutoDefault(false);
        // The row number is captured by value and stays right because rows are not moved or
        // removed one by one; a new list of controllers gets new buttons.
        connect(choose, &QPushButton::clicked, this, [this, row] { AskFile(row); });
        FTable->setCellWidget(row, ColChoose, choose);
        ShowRow(row);
    }
    Follow();
}

// Replaces the choice of every row, the panel's script included. The folder "/shows/a" and the
// file name "left.txt" give "/shows/a/left.txt"; a Missing row keeps that path too, for its
// tooltip and for Path.
void TShowRunDlg::FillFromFolder(const QString& folder)
{
    const QDir dir(folder);
    for (int row = 0; row < RowCount(); ++row) {
        TRow& r = FRows[size_t(row)];
        r.Path = dir.filePath(r.Controller.FileName);
        // Looks only for the file's presence; whether it can be read shows in accept.
        r.Source = NativeName::Exists(r.Path) ? TSource::File : TSource::Missing;
        ShowRow(row);
    }
    FMessage->hide();
    Follow();
}

// The row must lie between 0 and RowCount() - 1.
void TShowRunDlg::SetFile(int row, const QString& path)
{
    FRows[size_t(row)].Source = TSource::File;
    FRows[size_t(row)].Path = path;
    ShowRow(row);
    FMessage->hide();
    Follow();
}

// A row that had the panel's script falls back to None, not to a file it had earlier: with row 0
// on Panel and row 1 on File, a call for row 1 leaves row 0 without a script. A single FPanelLines
// is enough because at most one row has the Panel source.
void TShowRunDlg::SetPanelScript(int row, const QStringList& lines)
{
    // One controller only runs the panel's script: the one the panel is on.
    for (int other = 0; other < RowCount(); ++other)
        if (other != row && FRows[size_t(other)].Source == TSource::Panel) {
            FRows[size_t(other)].Source = TSource::None;
            ShowRow(other);
        }
    FPanelLines = lines;
    FRows[size_t(row)].Source = TSource::Panel;
    FRows[size_t(row)].Path.clear();
    ShowRow(row);
    Follow();
}

QPushButton* TShowRunDlg::ChooseButton(int row) const
{
    return qobject_cast<QPushButton*>(FTable->cellWidget(row, ColChoose));
}

// Collects into a local list that becomes FScripts only when every file was read, so a failure
// leaves the earlier result alone. None and Missing rows add an empty list, which keeps index and
// row equal: File, Missing, Panel give the file's lines, nothing, the panel's lines.
void TShowRunDlg::accept()
{
    std::vector<QStringList> scripts;
    for (const TRow& row : FRows) {
        scripts.emplace_back();
        if (row.Source == TSource::Panel) {
            scripts.back() = FPanelLines;
        } else if (row.Source == TSource::File) {
            // A controller left dark for want of a readable file would look
            // like a fault of its script on the screen.
            ScriptFile::TContent content;
            // An empty error means success. The first failure ends the loop, so the message names
            // one controller at a time.
            if (const QString error = ScriptFile::Read(row.Path, content); !error.isEmpty()) {
                FMessage->setText(QStringLiteral("%1: %2").arg(row.Controller.Name, error));
                FMessage->show();
                return;
            }
            scripts.back() = std::move(content.Lines);
        }
    }
    FScripts = std::move(scripts);
    // Comes last, so that Scripts is already filled when the accepted signal goes out.
    QDialog::accept();
}

void TShowRunDlg::AskFolder()
{
    // An empty name leaves all rows as they were.
    const QString folder = FPrompter.FolderName(TFileKind::Script);
    if (!folder.isEmpty())
        FillFromFolder(folder);
}

void TShowRunDlg::AskFile(int row)
{
    const QString path = FPrompter.OpenFileName(TFileKind::Script);
    if (!path.isEmpty())
        SetFile(row, path);
}

// The tip starts out empty, so a row that changes to None or Panel also loses the tooltip of its
// former path.
void TShowRunDlg::ShowRow(int row)
{
    const TRow& r = FRows[size_t(row)];
    QTableWidgetItem* item = FTable->item(row, ColScript);
    QString text;
    QString tip;
    switch (r.Source) {
    case TSource::None:
        text = NoneText();
        break;
    case TSource::Missing:
        text = QStringLiteral("(no %1 in the folder: its lamps stay dark)").arg(Shown(r.Controller.FileName));
        tip = Shown(r.Path);
        break;
    case TSource::File:
        text = Shown(r.Path);
        tip = text;
        break;
    case TSource::Panel:
        text = PanelText();
        break;
    }
    item->setText(text);
    item->setToolTip(tip);
}

// One File or Panel row is enough: File with Missing enables Run, while only None and Missing rows
// keep it disabled.
void TShowRunDlg::Follow()
{
    bool any = false;
    for (const TRow& row : FRows)
        any = any || row.Source == TSource::File || row.Source == TSource::Panel;
    FRun->setEnabled(any);
}
