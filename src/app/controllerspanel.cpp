/*
 * Shows the project's controllers in a table and passes the user's edits on to the document. The
 * document's signals lead back to Refresh, which builds the rows as text and fills the table again
 * when that text differs from what is shown. FFilling marks the panel's own filling, so that it is
 * not taken for a rename. Output faults are kept by controller index apart from the cells, because
 * a refill replaces the cells, and FollowCurrent enables the commands that suit the chosen row.
 */
#include "controllerspanel.h"

#include "document/document.h"
#include "project/project.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values index the table's columns and also the strings of a row in Refresh, so the header
// labels and the row built there have to keep this order. colCount stays last, as it is the number
// of columns.
enum TColumn { colName, colLamps, colFirst, colLast, colCount };

// Sets the flags outright, so the defaults, editing among them, are gone unless given here. The
// item has no owner until setItem hands it to the table.
QTableWidgetItem* Cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

} // namespace

TControllersPanel::TControllersPanel(TPanelHost* main, TDocument& document)
    : TPanel(main, QStringLiteral("Controllers"), QStringLiteral("Controllers"),
             QStringLiteral("The project's controllers and their lamps")),
      FDocument(document)
{
    auto* content = new QWidget(this);
    auto* bar = new QToolBar(content);
    FBar = bar;
    bar->setObjectName(QStringLiteral("ControllersBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FRename = bar->addAction(QStringLiteral("Rename"));
    FRename->setObjectName(QStringLiteral("RenameController"));
    FRename->setStatusTip(QStringLiteral("Rename the chosen controller"));
    FUp = bar->addAction(QStringLiteral("Up"));
    FUp->setObjectName(QStringLiteral("ControllerUp"));
    FUp->setStatusTip(QStringLiteral("Move the chosen controller up in the list"));
    FDown = bar->addAction(QStringLiteral("Down"));
    FDown->setObjectName(QStringLiteral("ControllerDown"));
    FDown->setStatusTip(QStringLiteral("Move the chosen controller down in the list"));
    FDelete = bar->addAction(QStringLiteral("Delete"));
    FDelete->setObjectName(QStringLiteral("DeleteController"));
    FDelete->setStatusTip(QStringLiteral("Delete the chosen controller; its lamps go to the one before"));

    FList = new QTableWidget(0, colCount, content);
    FList->setObjectName(QStringLiteral("ControllerList"));
    FList->setHorizontalHeaderLabels({QStringLiteral("Controller"), QStringLiteral("Lamps"), QStringLiteral("First"),
                                      QStringLiteral("Last")});
    FList->verticalHeader()->setVisible(false);
    // The numbers take what they need, the name the rest.
    FList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would otherwise overwrite the mode of this
    // one.
    FList->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The menu is made from the list's own actions. They are the same objects as on the bar, so
    // enabling or disabling one shows in both places.
    FList->setContextMenuPolicy(Qt::ActionsContextMenu);
    FList->addActions({FRename, FUp, FDown, FDelete});

    FWarning = new QLabel(content);
    FWarning->setObjectName(QStringLiteral("ControllersWarning"));
    FWarning->setStyleSheet(QStringLiteral("color: red"));
    FWarning->setWordWrap(true);
    FWarning->hide();

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(FList);
    layout->addWidget(FWarning);
    setWidget(content);
    resize(320, 240);

    // Lamps are selected on a click alone. A change of the current row, which Refresh can also
    // cause, just updates the commands and leaves the selection on the screen.
    connect(FList, &QTableWidget::cellClicked, this, [this](int row, int) { SelectLamps(row); });
    connect(FList, &QTableWidget::currentCellChanged, this, [this] { FollowCurrent(); });
    // The table emits this for cells set by the program too, hence the test of FFilling.
    connect(FList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (FFilling || item->column() != colName)
            return;
        const QString name = item->text().trimmed();
        TProject* project = FDocument.Project();
        if (!project || item->row() >= project->Controllers().Count())
            return;
        // A controller without a name could not be told apart: the old one stays.
        if (name.isEmpty() || name == project->Controllers().Controller(item->row()).Name()) {
            // The document has not changed, so Refresh would find the same rows and leave the
            // typed text standing. Forgetting what is shown forces a refill: " Left " typed over
            // "Left" goes back to "Left".
            FShownRows.clear();
            Refresh();
            return;
        }
        FDocument.RenameController(item->row(), name);
    });
    connect(FRename, &QAction::triggered, this, [this] {
        // With no controller chosen the row is -1, for which the table has no item, and nothing is
        // edited.
        if (QTableWidgetItem* item = FList->item(CurrentController(), colName))
            FList->editItem(item);
    });
    connect(FUp, &QAction::triggered, this, [this] { Move(-1); });
    connect(FDown, &QAction::triggered, this, [this] { Move(+1); });
    connect(FDelete, &QAction::triggered, this, [this] {
        const int controller = CurrentController();
        // The last controller is kept, by the same rule that FollowCurrent uses to disable the
        // command.
        if (TProject* project = FDocument.Project(); project && controller >= 0 && project->Controllers().Count() > 1)
            FDocument.DeleteController(controller);
    });

    for (auto signal : {&TDocument::ProjectReplaced, &TDocument::ItemsChanged, &TDocument::ControllersChanged})
        connect(&FDocument, signal, this, &TControllersPanel::Refresh);
    // The rows and faults are dropped before the project goes: the faults are kept by index and
    // would otherwise appear on the next project's controllers.
    connect(&FDocument, &TDocument::ProjectAboutToBeReplaced, this, [this] {
        const QScopedValueRollback<bool> filling(FFilling, true);
        FList->setRowCount(0);
        FShownRows.clear();
        FFaults.clear();
    });
    Refresh();
}

// The row is checked against the document as well as the table, since the table may still have
// more rows than there are controllers. Gives -1 when there is no project or no such row.
int TControllersPanel::CurrentController() const
{
    const TProject* project = FDocument.Project();
    const int row = FList->currentRow();
    return project && row >= 0 && row < project->Controllers().Count() ? row : -1;
}

void TControllersPanel::Refresh()
{
    // Puts the former value back on every way out, the early return included.
    const QScopedValueRollback<bool> filling(FFilling, true);
    const TProject* project = FDocument.Project();
    const int count = project ? project->Controllers().Count() : 0;
    std::vector<QStringList> rows;
    rows.reserve(size_t(count));
    for (int c = 0; c < count; ++c) {
        const std::vector<qint32>& lamps = project->Controllers().PixelsOf(c);
        const auto& pixels = project->Template().Pixels();
        // PixelsOf gives positions in the template, while the First and Last columns show the
        // lamps' ids, so each position is looked up first. A controller without lamps gets empty
        // cells there.
        const auto id = [&pixels](qint32 index) { return QString::number(pixels[index]->Id()); };
        rows.push_back({project->Controllers().Controller(c).Name(), QString::number(lamps.size()),
                        lamps.empty() ? QString() : id(lamps.front()), lamps.empty() ? QString() : id(lamps.back())});
    }
    // A drag of lamps announces every step of the mouse: the list stays as
    // it is while nothing it shows changed.
    if (rows == FShownRows && FList->rowCount() == count) {
        FollowCurrent();
        return;
    }
    // Read before the row count changes, because removing the current row moves it.
    const int current = FList->currentRow();
    FList->setRowCount(count);
    QStringList over;
    for (int c = 0; c < count; ++c) {
        const QStringList& row = rows[size_t(c)];
        // A controller with exactly MaxLamps is still within the limit.
        const bool tooMany = row[colLamps].toInt() > MaxLamps;
        if (tooMany)
            over << QStringLiteral("\"%1\" has %2 lamps").arg(row[colName], row[colLamps]);
        for (int column = 0; column < colCount; ++column) {
            QTableWidgetItem* cell = Cell(row[column], column == colName);
            if (tooMany)
                cell->setForeground(Qt::red);
            // The table deletes the item that was in this cell, so no pointer to a cell may be
            // kept across a refill.
            FList->setItem(c, column, cell);
        }
    }
    FShownRows = std::move(rows);
    // The new cells have no mark or tooltip, so the faults are put on again from FFaults.
    for (int c = 0; c < count; ++c)
        ShowFault(c);
    // Lamps past the 256th cannot be named in a pixel map: their controller
    // would never light them.
    FWarning->setText(over.isEmpty() ? QString()
                                     : over.join(QStringLiteral("; ")) +
                                           QStringLiteral(": a controller drives at most %1 lamps").arg(MaxLamps));
    FWarning->setVisible(!over.isEmpty());
    // Keeps the row number, not the controller. If row 2 of three was current and one controller
    // is deleted, row 1 becomes current; with none current before, row 0 does.
    if (count > 0)
        FList->setCurrentCell(std::clamp(current, 0, count - 1), FList->currentColumn() < 0 ? 0 : FList->currentColumn());
    FollowCurrent();
}

// With three controllers and the first one chosen, Down and Delete are enabled and Up is not. With
// a single controller, Rename is the one that remains.
void TControllersPanel::FollowCurrent()
{
    const TProject* project = FDocument.Project();
    const int count = project ? project->Controllers().Count() : 0;
    const int c = CurrentController();
    FRename->setEnabled(c >= 0);
    FUp->setEnabled(c > 0);
    FDown->setEnabled(c >= 0 && c < count - 1);
    FDelete->setEnabled(c >= 0 && count > 1);
}

// Replaces the whole selection, so a click on a controller without lamps leaves nothing selected.
// The selection is edited directly, so it is announced here, once, after the last lamp is added.
void TControllersPanel::SelectLamps(int controller)
{
    TProject* project = FDocument.Project();
    if (!project || controller < 0 || controller >= project->Controllers().Count())
        return;
    TSelection& selection = project->Selection();
    selection.Clear();
    const auto& pixels = project->Template().Pixels();
    for (const qint32 index : project->Controllers().PixelsOf(controller))
        selection.Add(pixels[index]);
    FDocument.Announce(TDocument::chSelection);
}

// Takes -1 for up and +1 for down. A target outside the list is refused here too, whatever state
// the actions are in.
void TControllersPanel::Move(int delta)
{
    const int controller = CurrentController();
    const TProject* project = FDocument.Project();
    if (!project || controller < 0)
        return;
    const int target = controller + delta;
    if (target < 0 || target >= project->Controllers().Count())
        return;
    FDocument.MoveController(controller, target);
    // Refresh keeps the row number, so without this the neighbour would become current. After
    // moving B from row 1 to row 0, a second Up would then lift A and undo the move.
    FList->setCurrentCell(target, colName);
}

// Each call adds a separator and the action, so it is meant to be called once. The command goes on
// the bar but not into the list's menu.
void TControllersPanel::SetOutputsCommand(QAction* command)
{
    FBar->addSeparator();
    FBar->addAction(command);
}

// An empty message clears the fault. The vector grows for a real message alone: with one entry
// held, a fault on controller 3 makes it four long, and 1 and 2 read as having none.
void TControllersPanel::SetOutputFault(int controller, const QString& message)
{
    if (controller < 0)
        return;
    if (size_t(controller) >= FFaults.size()) {
        if (message.isEmpty())
            return;
        FFaults.resize(size_t(controller) + 1);
    }
    FFaults[size_t(controller)] = message;
    ShowFault(controller);
}

QString TControllersPanel::OutputFault(int controller) const
{
    return controller >= 0 && size_t(controller) < FFaults.size() ? FFaults[size_t(controller)] : QString();
}

void TControllersPanel::ShowFault(int controller)
{
    QTableWidgetItem* name = FList->item(controller, colName);
    // The row may not be there yet. The message stays in FFaults, and Refresh shows it when it
    // makes the row.
    if (!name)
        return;
    // Changing the icon or tooltip emits itemChanged. Its handler would find the name unchanged
    // and refill the table, deleting the very item being changed here.
    const QSignalBlocker quiet(FList);
    const QString fault = OutputFault(controller);
    if (fault.isEmpty()) {
        name->setIcon(QIcon());
        name->setToolTip(QString());
        return;
    }
    // Drawn when the first fault is shown and shared by the rows after that. The circle is 10 wide
    // in a pixmap of 12, which leaves a pixel on each side for its smoothed edge.
    static const QIcon mark = [] {
        QPixmap dot(12, 12);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawEllipse(1, 1, 10, 10);
        return QIcon(dot);
    }();
    name->setIcon(mark);
    name->setToolTip(fault);
}
