/*
 * Turns a left press on a row of a table view into a drag that ends in at most one call of the
 * drop callback. A state machine decides which mouse events the view still gets: presses and the
 * release of a plain click pass through, while moves after a press on a row and the release that
 * ends a drag are swallowed. During a drag a timer scrolls the view, working from the last pointer
 * position that the mouse handling stored.
 */
#include "framedrag.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

TFrameDrag::TFrameDrag(QTableView* list, std::function<bool()> allowed, std::function<void(int place)> drop)
    : QObject(list), FList(list), FAllowed(std::move(allowed)), FDrop(std::move(drop)),
      FDropMark(new QWidget(list->viewport())), FScroll(new QTimer(this))
{
    FDropMark->setObjectName(QStringLiteral("DropMark"));
    FDropMark->setAutoFillBackground(true);
    FDropMark->setBackgroundRole(QPalette::Highlight);
    FDropMark->hide();
    FScroll->setInterval(50);
    connect(FScroll, &QTimer::timeout, this, &TFrameDrag::Scroll);
    // Installed after the list's other filters, this one sees the events first.
    list->installEventFilter(this);
    // An item view gets its mouse events on the viewport and its key presses on itself, so both
    // are watched.
    list->viewport()->installEventFilter(this);
}

bool TFrameDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FList) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && FState == TState::Dragging) {
            // Stop() sets the state to Idle, so Cancelled has to be set after it; in Idle the next
            // move would reach the view.
            Stop();
            FState = TState::Cancelled;
            return true;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return Mouse(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        Stop();
        return false;
    default:
        return false;
    }
}

bool TFrameDrag::Mouse(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press of any button ends a drag still under way.
        Stop();
        if (event->button() == Qt::LeftButton && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            && FList->rowAt(at.y()) >= 0) {
            FState = TState::Pressed;
            FStart = at;
            FRow = FList->rowAt(at.y());
        }
        // The view needs the press to choose the row; the first long enough move then tests
        // whether FRow is chosen.
        return false;
    case QEvent::MouseMove:
        if (FState == TState::Idle)
            return false;
        if (!(event->buttons() & Qt::LeftButton)) {
            // The release went elsewhere (a question box took it).
            Stop();
            return false;
        }
        if (FState == TState::Cancelled)
            return true;
        FAt = at;
        // The press chose the row it hit, unless the user cancelled the
        // question that came with it.
        if (FState == TState::Pressed && (at - FStart).manhattanLength() >= QApplication::startDragDistance()
            && FList->selectionModel()->isRowSelected(FRow) && FAllowed())
            Start();
        if (FState == TState::Dragging)
            ShowMark();
        return true;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton || FState == TState::Idle)
            return false;
        if (FState == TState::Pressed) {
            FState = TState::Idle;
            return false;
        }
        if (FState == TState::Dragging) {
            const int place = Place(at);
            // The drag ends before the callback runs, so the state is Idle and the mark hidden
            // while the rows move.
            Stop();
            if (FList->viewport()->rect().contains(at))
                FDrop(place);
        }
        FState = TState::Idle;
        return true;
    default:
        return false;
    }
}

void TFrameDrag::Start()
{
    FState = TState::Dragging;
    FList->viewport()->setCursor(Qt::DragMoveCursor);
    FScroll->start();
}

void TFrameDrag::Stop()
{
    FState = TState::Idle;
    FScroll->stop();
    FDropMark->hide();
    FList->viewport()->unsetCursor();
}

// The result is an insertion point from 0 to the row count. For row 3 at y 60 to 79 the centre is
// 69, so y 68 gives 3 and y 69 gives 4.
int TFrameDrag::Place(QPoint at) const
{
    const int row = FList->rowAt(at.y());
    if (row < 0)
        return at.y() < 0 ? 0 : FList->model()->rowCount();
    const QRect rect = FList->visualRect(FList->model()->index(row, 0));
    return at.y() < rect.center().y() ? row : row + 1;
}

void TFrameDrag::ShowMark()
{
    const QAbstractItemModel* model = FList->model();
    const int rows = model->rowCount();
    if (rows == 0)
        return;
    const int place = Place(FAt);
    const int y = place < rows ? FList->visualRect(model->index(place, 0)).top()
                               : FList->visualRect(model->index(rows - 1, 0)).bottom() + 1;
    // The line straddles the border between two rows: with y at 60 it covers 59 and 60.
    FDropMark->setGeometry(0, y - 1, FList->viewport()->width(), 2);
    FDropMark->show();
    FDropMark->raise();
}

void TFrameDrag::Scroll()
{
    // Near an edge of the list the rows scroll under the pointer, so that a
    // long list can be crossed in one drag.
    const int margin = FList->verticalHeader()->defaultSectionSize() / 2;
    QScrollBar* bar = FList->verticalScrollBar();
    if (FAt.y() < margin)
        bar->setValue(bar->value() - bar->singleStep());
    else if (FAt.y() > FList->viewport()->height() - margin)
        bar->setValue(bar->value() + bar->singleStep());
    else
        return;
    // The rows moved under a pointer that may be still, so the place is worked out again without a
    // mouse event.
    ShowMark();
}
