#include "animform.h"

#include "framedrag.h"

#include "ui/logicons.h"
#include "ui/prompter.h"
#include "document/document.h"
#include "project/project.h"

#include <QAction>
#include <QBrush>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <algorithm>

namespace {
constexpr int NumberColumnStartWidth = 22;
constexpr int NumberColumnMaxWidth = 100;
constexpr int MaxFrameTime = 255;
const QColor PlayingRowColor(0xFF, 0xD5, 0x4F);

// A table whose Home and End go to the first and the last row, as in every
// list; a table's own go to the first and the last column of the row.
class TFrameListView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const int rows = model() ? model()->rowCount() : 0;
        if ((action != MoveHome && action != MoveEnd) || rows == 0)
            return QTableView::moveCursor(action, modifiers);
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        return model()->index(action == MoveHome ? 0 : rows - 1, column);
    }
};

// The key of an event as the commands' shortcuts name it; the keypad's
// Insert and Delete are the same keys.
QKeySequence KeyOf(const QKeyEvent& event)
{
    return QKeySequence(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
}
} // namespace

// ---------------------------------------------------------------------------
// TFrameListModel

void TFrameListModel::SetProject(TProject* project)
{
    beginResetModel();
    FProject = project;
    FPlayingRow = -1;
    // The captions also serve as the row count, so they change inside the reset. They stay empty
    // until Renumber fills them.
    FCaptions.assign(size_t(project ? project->FrameCount() : 0), QString());
    endResetModel();
}

bool TFrameListModel::Renumber()
{
    // Most steps move no frame (every move of a drag is one): their rows
    // keep their numbers, and the list has nothing to show again or measure.
    bool changed = false;
    for (size_t i = 0; i < FCaptions.size(); ++i) {
        QString caption = QString::number(i + 1);
        if (FCaptions[i] != caption) {
            FCaptions[i] = std::move(caption);
            changed = true;
        }
    }
    if (changed)
        emit dataChanged(index(0, colNumber), index(rowCount() - 1, colNumber), {Qt::DisplayRole});
    return changed;
}

// Counts captions, not the project's frames. The project has already changed when its notice
// arrives, while the view must see the old count until the begin and end calls have run.
int TFrameListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FCaptions.size());
}

int TFrameListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TFrameListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !FProject || index.row() >= rowCount())
        return {};
    // The list is disabled while the preview plays: the playing row needs a
    // mark of its own that a disabled list still shows.
    if (index.row() == FPlayingRow) {
        if (role == Qt::BackgroundRole)
            return QBrush(PlayingRowColor);
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::black);
    }
    if (index.column() == colNumber) {
        switch (role) {
        case Qt::DisplayRole:
            return FCaptions[size_t(index.row())];
        case Qt::DecorationRole:
            return LogImages()[liFrame];
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignCenter);
        default:
            return {};
        }
    }
    // Read from the frame itself, so that a row shows the time of the frame
    // it carries now, also after two frames changed places.
    if (role == Qt::DisplayRole && index.row() < FProject->FrameCount())
        return QString::number(FProject->Frame(index.row())->Time());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant TFrameListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == colNumber ? QStringLiteral("#") : QStringLiteral("Time");
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(section == colNumber ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TFrameListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TFrameListModel::SetPlayingRow(int row)
{
    // A row outside the list means that nothing plays.
    if (row < 0 || row >= rowCount())
        row = -1;
    if (row == FPlayingRow)
        return;
    const int previous = FPlayingRow;
    FPlayingRow = row;
    // The old row loses its mark and the new one gains it; -1 on either side has no row to
    // repaint.
    for (const int changed : {previous, row})
        if (changed >= 0)
            emit dataChanged(index(changed, colNumber), index(changed, colTime), {Qt::BackgroundRole, Qt::ForegroundRole});
}

void TFrameListModel::FramesReset()
{
    beginResetModel();
    FCaptions.assign(size_t(FProject ? FProject->FrameCount() : 0), QString());
    endResetModel();
    // The reset has emptied the view's selection, so the current frame is announced again for
    // SelectRow to mark.
    if (FProject)
        emit CurrentRowChanged(FProject->FrameIndex());
}

void TFrameListModel::FrameInserted(int index)
{
    // Selection changes that Qt makes while rows move are not the user's choice;
    // FrameListSelectionChanged ignores them while this is set.
    FRestructuring = true;
    beginInsertRows({}, index, index);
    FCaptions.insert(FCaptions.begin() + index, QString());
    endInsertRows();
    FRestructuring = false;
}

void TFrameListModel::FrameRemoved(int index)
{
    FRestructuring = true;
    beginRemoveRows({}, index, index);
    FCaptions.erase(FCaptions.begin() + index);
    // The rowsRemoved signal is sent from inside this call, so the panel's handler still runs
    // under the flag, and what it selects does not set the project's frame again.
    endRemoveRows();
    FRestructuring = false;
}

void TFrameListModel::FramesChanged(int first, int last)
{
    // Without a list of roles the view takes all of them as changed.
    emit dataChanged(index(first, colNumber), index(last, colTime));
}

void TFrameListModel::CurrentFrameChanged(int index)
{
    emit CurrentRowChanged(index);
}

// ---------------------------------------------------------------------------
// TAnimForm

TAnimForm::TAnimForm(TPanelHost* main, TDocument& document, std::function<TPrompter&()> prompter)
    : TPanel(main, QStringLiteral("AnimForm"), QStringLiteral("Animation"), QStringLiteral("Animation frames panel")),
      FDocument(document), FPrompter(std::move(prompter)), FModel(new TFrameListModel(this))
{
    resize(200, 300);
    auto* client = new QWidget(this);

    FFrameList = new TFrameListView(client);
    FFrameList->setObjectName(QStringLiteral("FrameList"));
    FFrameList->setStatusTip(QStringLiteral("List of animation frames"));
    FFrameList->setModel(FModel);
    FFrameList->setShowGrid(true);
    FFrameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FFrameList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FFrameList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FFrameList->setIconSize(QSize(16, 16));
    FFrameList->setWordWrap(false);
    FFrameList->verticalHeader()->hide();
    FFrameList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FFrameList->verticalHeader()->setDefaultSectionSize(std::max(20, FFrameList->fontMetrics().height() + 4));
    QHeaderView* header = FFrameList->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->resizeSection(TFrameListModel::colNumber, NumberColumnStartWidth);
    header->resizeSection(TFrameListModel::colTime, 42);
    // The selected row stays marked in its active colour while the focus is
    // elsewhere (in the edit box or on the virtual screen).
    QPalette palette = FFrameList->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    FFrameList->setPalette(palette);

    FEdd = new QLineEdit(FFrameList->viewport());
    FEdd->setObjectName(QStringLiteral("Edd"));
    FEdd->setStatusTip(QStringLiteral("New frame duration in 10 ms step"));
    FEdd->setFrame(false);
    FEdd->setMaxLength(3);
    FEdd->setText(QStringLiteral("Edd"));
    FEdd->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FEdd));
    FEdd->hide();

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("FramePopup"));
    FFrameList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FFrameList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!FPopup->actions().isEmpty())
            FPopup->popup(FFrameList->viewport()->mapToGlobal(at));
    });

    FToolBar = new QToolBar(client);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setStatusTip(QStringLiteral("Command buttons panel"));
    FToolBar->setOrientation(Qt::Vertical);
    FToolBar->setFixedWidth(44);
    FToolBar->setIconSize(QSize(32, 32));
    FToolBar->setMovable(false);
    FToolBar->setFloatable(false);
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FFrameList, 1);
    layout->addWidget(FToolBar);
    setWidget(client);

    connect(FFrameList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAnimForm::FrameListSelectionChanged);
    connect(FModel, &TFrameListModel::CurrentRowChanged, this, &TAnimForm::SelectRow);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int, int last) {
        FitNumberColumn();
        FFrameList->scrollTo(FModel->index(last, TFrameListModel::colNumber));
    });
    // The view would make a neighbour of a removed current row current; here
    // the project decides which frame is current, so the view follows it.
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] {
        QItemSelectionModel* selection = FFrameList->selectionModel();
        const int current = Project() ? Project()->FrameIndex() : -1;
        if (current < 0)
            selection->clearSelection();
        else if (!selection->isRowSelected(current))
            selection->setCurrentIndex(FModel->index(current, TFrameListModel::colNumber),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        FitNumberColumn();
    });
    connect(FModel, &QAbstractItemModel::modelReset, this, &TAnimForm::FitNumberColumn);
    connect(FEdd, &QLineEdit::textChanged, this, &TAnimForm::EddChange);
    FFrameList->installEventFilter(this);
    FFrameList->viewport()->installEventFilter(this);
    FEdd->installEventFilter(this);
    // Frames keep their places while a script is debugged, as with the
    // frame commands.
    FDrag = new TFrameDrag(
        FFrameList, [this] { return Project() && !Project()->DebugMode(); },
        [this](int place) { FDocument.MoveFramesTo(Selection(), place); });

    // The panel never touches a project after the document let go of it.
    connect(&FDocument, &TDocument::ProjectAboutToBeReplaced, this, [this] { SetProject(nullptr); });
    connect(&FDocument, &TDocument::ProjectReplaced, this, [this] {
        SetProject(FDocument.Project());
        Renumber();
    });
    connect(&FDocument, &TDocument::FramesReset, FModel, &TFrameListModel::FramesReset);
    connect(&FDocument, &TDocument::FrameInserted, FModel, &TFrameListModel::FrameInserted);
    connect(&FDocument, &TDocument::FrameRemoved, FModel, &TFrameListModel::FrameRemoved);
    connect(&FDocument, &TDocument::FramesChanged, FModel, &TFrameListModel::FramesChanged);
    connect(&FDocument, &TDocument::CurrentFrameChanged, FModel, &TFrameListModel::CurrentFrameChanged);
    connect(&FDocument, &TDocument::FramesChosen, this, &TAnimForm::ChooseRows);
    // After a step, an undo or a redo every row shows its place again.
    connect(&FDocument.UndoStack(), &QUndoStack::indexChanged, this, &TAnimForm::Renumber);
    SetProject(FDocument.Project());
}

void TAnimForm::SetProject(TProject* project)
{
    // An open edit refers to a row of the outgoing project, so it is dropped unstored before the
    // model changes.
    CancelEdit();
    FModel->SetProject(project);
    if (project)
        SelectRow(project->FrameIndex());
}

void TAnimForm::Renumber()
{
    if (FModel->Renumber())
        FitNumberColumn();
}

void TAnimForm::SetToolActions(const QList<QAction*>& actions)
{
    FToolBar->clear();
    for (QAction* action : actions) {
        FToolBar->addAction(action);
        if (QWidget* button = FToolBar->widgetForAction(action))
            button->setFixedSize(40, 40);
    }
}

void TAnimForm::SetToolBarVisible(bool visible)
{
    FToolBar->setVisible(visible);
}

void TAnimForm::ShowPlayingFrame(int row)
{
    FModel->SetPlayingRow(row);
    // Asks the model instead of testing row, because SetPlayingRow turns a row outside the list
    // into -1.
    if (FModel->PlayingRow() >= 0)
        FFrameList->scrollTo(FModel->index(row, TFrameListModel::colNumber));
}

void TAnimForm::SetPopupActions(const QList<QAction*>& actions)
{
    FPopup->clear();
    for (QAction* action : actions) {
        // A null entry in the list stands for a separator.
        if (action)
            FPopup->addAction(action);
        else
            FPopup->addSeparator();
    }
}

void TAnimForm::SetKeyActions(const QList<QAction*>& actions)
{
    // Removing only detaches the actions from the list; their owner keeps them. The loop runs over
    // a copy, so it may remove as it goes.
    for (QAction* action : FFrameList->actions())
        FFrameList->removeAction(action);
    FFrameList->addActions(actions);
}

QAction* TAnimForm::KeyCommand(const QKeyEvent& event) const
{
    const QKeySequence key = KeyOf(event);
    for (QAction* action : FFrameList->actions())
        if (action->shortcuts().contains(key))
            return action;
    return nullptr;
}

TFrameSelection TAnimForm::Selection() const
{
    TFrameSelection chosen;
    for (const QItemSelectionRange& range : FFrameList->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            chosen.Rows.push_back(row);
    // Ranges follow no row order and a row can lie in more than one: 5, 6, 2, 5 becomes 2, 5, 6.
    std::sort(chosen.Rows.begin(), chosen.Rows.end());
    chosen.Rows.erase(std::unique(chosen.Rows.begin(), chosen.Rows.end()), chosen.Rows.end());
    chosen.Current = CurrentChosenRow();
    return chosen;
}

// First and last chosen row, gaps included: ranges 7 to 8 and 2 to 3 give {2, 8}. Nothing chosen
// gives {-1, -1}.
std::pair<int, int> TAnimForm::ChosenSpan() const
{
    // Read at every idle moment: the ranges, not the rows one by one.
    const QItemSelection selection = FFrameList->selectionModel()->selection();
    if (selection.isEmpty())
        return {-1, -1};
    int first = selection.first().top();
    int last = selection.first().bottom();
    for (const QItemSelectionRange& range : selection) {
        first = std::min(first, range.top());
        last = std::max(last, range.bottom());
    }
    return {first, last};
}

// The row that commands act on. The project's frame comes first as long as it is among the chosen
// rows; otherwise the view's choice counts.
int TAnimForm::CurrentChosenRow() const
{
    const int shown = Project() ? Project()->FrameIndex() : -1;
    if (shown >= 0 && shown < FModel->rowCount() && FFrameList->selectionModel()->isRowSelected(shown))
        return shown;
    return NewCurrentRow();
}

// The row that should become current after the user changed the selection. Here the view's current
// row wins: with 2 and 5 chosen, the project at 2 and the last click on 5, this gives 5 where
// CurrentChosenRow gives 2.
int TAnimForm::NewCurrentRow() const
{
    const QItemSelectionModel* selection = FFrameList->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row()))
        return current.row();
    // Reached when the view's current row is not chosen, for instance after a Ctrl+click that took
    // it out of the selection.
    const int shown = Project() ? Project()->FrameIndex() : -1;
    if (shown >= 0 && shown < FModel->rowCount() && selection->isRowSelected(shown))
        return shown;
    // The topmost chosen row, or -1 when none is.
    return ChosenSpan().first;
}

void TAnimForm::SelectRow(int row)
{
    // The project is reporting an index that FrameListSelectionChanged is just setting; the
    // selection shows it already and must not be changed in the middle of its own signal.
    if (FChoosing)
        return;
    QItemSelectionModel* selection = FFrameList->selectionModel();
    if (row < 0 || row >= FModel->rowCount()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = FModel->index(row, TFrameListModel::colNumber);
    // Tells FrameListSelectionChanged that the project leads: it keeps the project's index, asks
    // nothing about unstored colours and still shows the frame.
    FFollowing = true;
    if (!selection->isRowSelected(row)) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (selection->currentIndex().row() != row) {
        // Already among the chosen rows: they stay chosen.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        // The set of chosen rows did not change, so no selectionChanged comes to show the frame.
        ShowFrame(row);
    }
    FFollowing = false;
}

// Chooses the given rows as the document asks. They must be in ascending order for neighbours to
// be joined into one range.
void TAnimForm::ChooseRows(const TFrameSelection& chosen, bool anotherFrame)
{
    QItemSelection rows;
    for (size_t first = 0; first < chosen.Rows.size();) {
        size_t last = first;
        // Rows 2, 3, 4, 7 become two ranges, 2 to 4 and 7, which keeps a large selection cheap.
        while (last + 1 < chosen.Rows.size() && chosen.Rows[last + 1] == chosen.Rows[last] + 1)
            ++last;
        rows.select(FModel->index(chosen.Rows[first], TFrameListModel::colNumber),
                    FModel->index(chosen.Rows[last], TFrameListModel::colTime));
        first = last + 1;
    }
    QItemSelectionModel* selection = FFrameList->selectionModel();
    // Keeps the selection changes below from setting the project's frame or asking about colours.
    FApplying = true;
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    if (chosen.Current >= 0) {
        const QModelIndex current = FModel->index(chosen.Current, TFrameListModel::colNumber);
        // NoUpdate moves the current row and leaves the rows chosen above as they are.
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        FFrameList->scrollTo(current);
    }
    FApplying = false;
    // Without another frame the colours on the template stay, including painting that is not
    // stored.
    if (anotherFrame)
        ShowFrame(chosen.Current);
}

void TAnimForm::FrameListSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // While rows come or go the project has already moved on; it sets the
    // current frame itself afterwards.
    TProject* project = Project();
    if (!project || FModel->Restructuring() || FReverting || FApplying)
        return;
    const int previous = project->FrameIndex();
    const int row = FFollowing ? previous : NewCurrentRow();
    const int rowsBefore = FModel->rowCount();
    if (row >= 0 && row != previous && !ConfirmColourChanges()) {
        // Cancelled: the rows chosen before stay chosen, with the painting.
        QItemSelectionModel* selection = FFrameList->selectionModel();
        FReverting = true;
        selection->select(selected, QItemSelectionModel::Deselect);
        selection->select(deselected, QItemSelectionModel::Select);
        if (previous >= 0)
            selection->setCurrentIndex(FModel->index(previous, TFrameListModel::colNumber),
                                       QItemSelectionModel::NoUpdate);
        FReverting = false;
        return;
    }
    const bool unstored = FDocument.UnstoredColours();
    FChoosing = true;
    project->SetFrameIndex(row);
    FChoosing = false;
    if (row >= 0) {
        // Choosing more rows or fewer around the current one leaves the
        // screen as it is, painting not stored included.
        if (row != previous || FFollowing)
            ShowFrame(row);
        // The painting went to a new last row: the list comes back to the
        // row the user chose.
        if (FModel->rowCount() != rowsBefore)
            FFrameList->scrollTo(FModel->index(row, TFrameListModel::colNumber));
    } else if (!deselected.isEmpty() && !unstored) {
        // A row that only loses the selection still shows its frame: the
        // template keeps the colours of the frame that was chosen last.
        // Painting not stored in it stays instead, to be offered as a new
        // frame when a row is chosen again.
        ShowFrame(deselected.indexes().first().row());
    }
}

bool TAnimForm::ConfirmColourChanges(bool newFrameTakesPainting)
{
    TProject* project = Project();
    if (!project || !FPrompter)
        return true;
    const bool intoFrame = FDocument.UnstoredColours();
    if (!intoFrame && (newFrameTakesPainting || !FDocument.PaintingWithoutFrame()))
        return true;
    // Without a selected frame the painting has no frame to go to: it
    // becomes a frame of its own, at the end, as "Add frame" makes one.
    const QString text = intoFrame ? QStringLiteral("Store the changes in frame %1?").arg(project->FrameIndex() + 1)
                                   : QStringLiteral("Add the painting as a new frame?");
    switch (FPrompter().AskYesNoCancel(QMessageBox::Question, QStringLiteral("Attention!"), text)) {
    case TPrompter::Yes:
        if (intoFrame)
            FDocument.UpdateFrame();
        else
            FDocument.AddFrame();
        return true;
    case TPrompter::No:
        return true;
    default:
        return false;
    }
}

void TAnimForm::ShowFrame(int row)
{
    TProject* project = Project();
    if (!project || row < 0 || row >= project->FrameCount())
        return;
    project->ApplyPixels(project->Frame(row));
    FDocument.ColoursShown();
    // Template design shows the template's own colours; the frame's stay in
    // it for the next switch to an animation mode.
    if (project->Mode() != modeTemplateEdit)
        FDocument.PictureEdited();
}

void TAnimForm::FitNumberColumn()
{
    // QTableView makes sizeHintForColumn protected; it is public in the base class, hence this
    // pointer.
    const QAbstractItemView* view = FFrameList;
    const int contents = FModel->rowCount() > 0 ? view->sizeHintForColumn(TFrameListModel::colNumber) : 0;
    // Keeps the width between 22 and 100: a hint of 15 gives 22, 60 stays 60 and 130 gives 100.
    FFrameList->horizontalHeader()->resizeSection(
        TFrameListModel::colNumber, std::min(NumberColumnMaxWidth, std::max(NumberColumnStartWidth, contents)));
    // The time column takes what the number column leaves, so it is fitted after it.
    FrameListResize();
}

void TAnimForm::FrameListResize()
{
    const int number = FFrameList->columnWidth(TFrameListModel::colNumber);
    // A viewport 200 wide with a number column of 22 leaves 177. A very narrow panel gives 0
    // instead of a negative width.
    FFrameList->horizontalHeader()->resizeSection(TFrameListModel::colTime,
                                                  std::max(0, FFrameList->viewport()->width() - number - 1));
}

// Places the edit box over the time cell of the current chosen row. Nothing is stored until
// CloseEditor runs.
void TAnimForm::StartEdit()
{
    const int row = CurrentChosenRow();
    if (row < 0)
        return;
    FEditing = true;
    FEditItem = FModel->index(row, TFrameListModel::colTime);
    QRect bounds = FFrameList->visualRect(FModel->index(row, TFrameListModel::colNumber)).united(FFrameList->visualRect(FEditItem));
    // Moving only the left and top edges keeps the right and bottom ones, so the box shrinks to
    // the time cell: a number column of 22 puts its left edge at 27.
    bounds.setLeft(FFrameList->columnWidth(TFrameListModel::colNumber) + 5);
    bounds.setTop(bounds.top() + 3);
    FEdd->setGeometry(bounds);
    FEdd->show();
    FEdd->setText(FEditItem.data().toString());
    FEdd->selectAll();
    // From here on, losing the keyboard ends the edit through eventFilter.
    FEdd->setFocus();
}

// Runs on each change of the text. Typing 300 sets the text to 255, which calls this again; 255
// passes both tests and the calls end.
void TAnimForm::EddChange(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        LogError(QStringLiteral("\"%1\" is an invalid integer").arg(text));
    else if (value > MaxFrameTime)
        FEdd->setText(QString::number(MaxFrameTime));
}

void TAnimForm::EndEdit()
{
    CloseEditor(true);
}

void TAnimForm::CancelEdit()
{
    CloseEditor(false);
}

// Common end of an edit; safe to call when none is open, as SetProject does through CancelEdit.
void TAnimForm::CloseEditor(bool store)
{
    // Cleared first: the box losing the keyboard below ends the edit again.
    const bool editing = FEditing;
    // This also makes Escape work: the FocusOut caused below asks for storing, and finds no edit
    // left to store.
    FEditing = false;
    if (store && editing) {
        bool ok = false;
        const int value = FEdd->text().toInt(&ok);
        // An empty box ends here: the error is logged and the frame keeps its old time.
        if (!ok)
            LogError(QStringLiteral("\"%1\" is an invalid integer").arg(FEdd->text()));
        else if (value >= 0 && value <= MaxFrameTime && FEditItem.isValid() && Project())
            FDocument.SetFrameTime(FEditItem.row(), quint8(value));
    }
    // The list takes the keyboard before the box goes: a hidden box that still
    // had it would hand it on as a Tab does, and the list would move its
    // current row to the next frame.
    if (FEdd->hasFocus())
        FFrameList->setFocus();
    FEdd->hide();
}

// True means that the key is used up and does not reach the edit box.
bool TAnimForm::EddKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        CancelEdit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndEdit();
        return true;
    // The validator would refuse a minus anyway; taking it here also keeps it from travelling on
    // to the widgets around the box.
    case Qt::Key_Minus:
        return true;
    default:
        return false;
    }
}

bool TAnimForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdd) {
        if (event->type() == QEvent::KeyPress)
            return EddKeyDown(static_cast<QKeyEvent*>(event)->key());
        if (event->type() == QEvent::FocusOut)
            EndEdit();
        return false;
    }
    if (watched == FFrameList && event->type() == QEvent::ShortcutOverride) {
        // While the list has the keyboard its keys are its own: Delete deletes
        // the chosen frames, not the lamps selected on the screen, and Ctrl+A
        // chooses every row instead of every lamp.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (KeyCommand(*key) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
        return false;
    }
    if (watched == FFrameList && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StartEdit();
            return true;
        }
        if (QAction* command = KeyCommand(*keyEvent)) {
            if (command->isEnabled())
                command->trigger();
            return true;
        }
        return false;
    }
    if (watched == FFrameList->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            FrameListResize();
            break;
        case QEvent::MouseButtonDblClick:
            // Taken here: the view would treat it as a second press and pull
            // the focus away from the box that is just opening.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                StartEdit();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // A click on the current row shows its frame again, unless that
            // would drop painting the user kept by cancelling the question.
            if (const auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::LeftButton) {
                const int row = FFrameList->rowAt(mouse->position().toPoint().y());
                if (row >= 0 && row == CurrentChosenRow() && !FDocument.UnstoredColours())
                    ShowFrame(row);
            }
            break;
        default:
            break;
        }
    }
    return TPanel::eventFilter(watched, event);
}

// The log belongs to the project's host, so without a project the message is dropped.
void TAnimForm::LogError(const QString& text) const
{
    if (Project())
        Project()->Host().Log().AddError(text);
}
