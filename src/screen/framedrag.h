#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QMouseEvent;
class QTableView;
class QTimer;
class QWidget;

// Moving rows of the frame list with the mouse. A press on a chosen row,
// without Shift or Ctrl, becomes a drag once the pointer has moved far
// enough; until the release the view sees no moves, which would choose
// rows instead. A line between rows shows where the chosen rows would go,
// and near the list's edges the rows scroll under the pointer. Escape or a
// release outside the list ends the drag without a move.
class TFrameDrag : public QObject {
    Q_OBJECT
public:
    // allowed: whether rows may move now. drop: the chosen rows go before
    // this row (the row count: to the end).
    TFrameDrag(QTableView* list, std::function<bool()> allowed, std::function<void(int place)> drop);

    bool Dragging() const { return FState == TState::Dragging; }
    // The line that shows where the rows would go.
    QWidget* DropMark() const { return FDropMark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After Escape the drag is over, but the moves up to the release still
    // choose no rows.
    enum class TState { Idle, Pressed, Dragging, Cancelled };

    bool Mouse(QMouseEvent* event);
    void Start();
    void Stop();
    int Place(QPoint at) const;
    void ShowMark();
    void Scroll();

    QTableView* FList;
    std::function<bool()> FAllowed;
    std::function<void(int)> FDrop;
    QWidget* FDropMark;
    QTimer* FScroll;
    TState FState = TState::Idle;
    QPoint FStart;
    QPoint FAt;
    int FRow = -1;
};
