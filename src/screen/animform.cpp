#include "animform.h"

#include "ui/logicons.h"
#include "ui/prompter.h"
#include "document/document.h"
#include "project/project.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <algorithm>

namespace {
constexpr int NumberColumnStartWidth = 22;
constexpr int NumberColumnMaxWidth = 100;
constexpr int MaxFrameTime = 255;
} // namespace

// ---------------------------------------------------------------------------
// TFrameListModel

void TFrameListModel::SetProject(TProject* project)
{
    beginResetModel();
    FProject = project;
    FCaptions.assign(size_t(project ? project->FrameCount() : 0), QString());
    endResetModel();
}

void TFrameListModel::Renumber()
{
    for (size_t i = 0; i < FCaptions.size(); ++i)
        FCaptions[i] = QString::number(i + 1);
    if (!FCaptions.empty())
        emit dataChanged(index(0, colNumber), index(rowCount() - 1, colNumber), {Qt::DisplayRole});
}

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

void TFrameListModel::FramesReset()
{
    beginResetModel();
    FCaptions.assign(size_t(FProject ? FProject->FrameCount() : 0), QString());
    endResetModel();
    if (FProject)
        emit CurrentRowChanged(FProject->FrameIndex());
}

void TFrameListModel::FrameInserted(int index)
{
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
    endRemoveRows();
    FRestructuring = false;
}

void TFrameListModel::FramesChanged(int first, int last)
{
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

    FFrameList = new QTableView(client);
    FFrameList->setObjectName(QStringLiteral("FrameList"));
    FFrameList->setStatusTip(QStringLiteral("List of animation frames"));
    FFrameList->setModel(FModel);
    FFrameList->setShowGrid(true);
    FFrameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FFrameList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FFrameList->setSelectionMode(QAbstractItemView::SingleSelection);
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
    // A single-selection view selects a neighbour of a removed current row;
    // here the project decides which frame is current, so the view follows it.
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] {
        SelectRow(Project() ? Project()->FrameIndex() : -1);
        FitNumberColumn();
    });
    connect(FModel, &QAbstractItemModel::modelReset, this, &TAnimForm::FitNumberColumn);
    connect(FEdd, &QLineEdit::textChanged, this, &TAnimForm::EddChange);
    FFrameList->installEventFilter(this);
    FFrameList->viewport()->installEventFilter(this);
    FEdd->installEventFilter(this);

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
    // After a step, an undo or a redo every row shows its place again.
    connect(&FDocument.UndoStack(), &QUndoStack::indexChanged, this, &TAnimForm::Renumber);
    SetProject(FDocument.Project());
}

void TAnimForm::SetProject(TProject* project)
{
    CancelEdit();
    FModel->SetProject(project);
    if (project)
        SelectRow(project->FrameIndex());
}

void TAnimForm::Renumber()
{
    FModel->Renumber();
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

int TAnimForm::SelectedRow() const
{
    const QModelIndexList rows = FFrameList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TAnimForm::SelectRow(int row)
{
    QItemSelectionModel* selection = FFrameList->selectionModel();
    if (row < 0 || row >= FModel->rowCount())
        selection->clearSelection();
    else if (SelectedRow() != row)
        selection->setCurrentIndex(FModel->index(row, TFrameListModel::colNumber),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TAnimForm::FrameListSelectionChanged(const QItemSelection&, const QItemSelection& deselected)
{
    // While rows come or go the project has already moved on; it sets the
    // current frame itself afterwards.
    TProject* project = Project();
    if (!project || FModel->Restructuring() || FReverting)
        return;
    const int row = SelectedRow();
    const int previous = project->FrameIndex();
    if (row >= 0 && row != previous && !ConfirmColourChanges()) {
        // Cancelled: the row chosen before stays chosen, with the painting.
        FReverting = true;
        SelectRow(previous);
        FReverting = false;
        return;
    }
    project->SetFrameIndex(row);
    if (row >= 0) {
        ShowFrame(row);
    } else if (!deselected.isEmpty()) {
        // A row that only loses the selection still shows its frame: the
        // template keeps the colours of the frame that was chosen last.
        ShowFrame(deselected.indexes().first().row());
    }
}

bool TAnimForm::ConfirmColourChanges()
{
    TProject* project = Project();
    if (!project || !FDocument.UnstoredColours() || !FPrompter)
        return true;
    const QString text = QStringLiteral("Store the changes in frame %1?").arg(project->FrameIndex() + 1);
    switch (FPrompter().AskYesNoCancel(QMessageBox::Question, QStringLiteral("Attention!"), text)) {
    case TPrompter::Yes:
        FDocument.UpdateFrame();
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
    if (project->Mode() != modeTemplateEdit && FOnRepaint)
        FOnRepaint();
}

void TAnimForm::FitNumberColumn()
{
    const QAbstractItemView* view = FFrameList;
    const int contents = FModel->rowCount() > 0 ? view->sizeHintForColumn(TFrameListModel::colNumber) : 0;
    FFrameList->horizontalHeader()->resizeSection(
        TFrameListModel::colNumber, std::min(NumberColumnMaxWidth, std::max(NumberColumnStartWidth, contents)));
    FrameListResize();
}

void TAnimForm::FrameListResize()
{
    const int number = FFrameList->columnWidth(TFrameListModel::colNumber);
    FFrameList->horizontalHeader()->resizeSection(TFrameListModel::colTime,
                                                  std::max(0, FFrameList->viewport()->width() - number - 1));
}

void TAnimForm::StartEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    FEditing = true;
    FEditItem = FModel->index(row, TFrameListModel::colTime);
    QRect bounds = FFrameList->visualRect(FModel->index(row, TFrameListModel::colNumber)).united(FFrameList->visualRect(FEditItem));
    bounds.setLeft(FFrameList->columnWidth(TFrameListModel::colNumber) + 5);
    bounds.setTop(bounds.top() + 3);
    FEdd->setGeometry(bounds);
    FEdd->show();
    FEdd->setText(FEditItem.data().toString());
    FEdd->selectAll();
    FEdd->setFocus();
}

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

void TAnimForm::CloseEditor(bool store)
{
    // Cleared first: the box losing the keyboard below ends the edit again.
    const bool editing = FEditing;
    FEditing = false;
    if (store && editing) {
        bool ok = false;
        const int value = FEdd->text().toInt(&ok);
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
    if (watched == FFrameList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StartEdit();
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
            // A click on the chosen row shows its frame again, unless that
            // would drop painting the user kept by cancelling the question.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !FDocument.UnstoredColours())
                ShowFrame(SelectedRow());
            break;
        default:
            break;
        }
    }
    return TPanel::eventFilter(watched, event);
}

void TAnimForm::LogError(const QString& text) const
{
    if (Project())
        Project()->Host().Log().AddError(text);
}
