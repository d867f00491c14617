#pragma once

#include "ui/panel.h"
#include "project/projecthost.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QItemSelection;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QTableView;
class QToolBar;
class TDocument;
class TFrameDrag;
class TPrompter;
class TProject;
struct TFrameSelection;

// The project's frames as rows: the row number the panel last wrote and the
// frame's time. The rows follow the document's frame signals.
class TFrameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colNumber = 0, colTime = 1 };

    using QAbstractTableModel::QAbstractTableModel;

    TProject* Project() const { return FProject; }
    void SetProject(TProject* project);
    // Writes every row's number: its 1-based position. False when every
    // row had its number already.
    bool Renumber();
    // True while rows are inserted or removed: the project has already
    // changed, the rows not yet.
    bool Restructuring() const { return FRestructuring; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row the preview shows now, marked while it plays; -1 for none.
    int PlayingRow() const { return FPlayingRow; }
    void SetPlayingRow(int row);

    void FramesReset();
    void FrameInserted(int index);
    void FrameRemoved(int index);
    void FramesChanged(int first, int last);
    void CurrentFrameChanged(int index);

signals:
    void CurrentRowChanged(int row);

private:
    TProject* FProject = nullptr;
    // A new row has no number until the panel renumbers; a deleted row takes
    // its number with it, so the others keep theirs until then.
    std::vector<QString> FCaptions;
    bool FRestructuring = false;
    int FPlayingRow = -1;
};

// The animation frame list: one row per frame of the project, an edit box
// for a frame's time. Several rows may be chosen; the one clicked last is
// the current frame, which the screen shows. Chosen rows can be dragged to
// another place.
class TAnimForm : public TPanel {
    Q_OBJECT
public:
    // The rows follow the document's project, whichever it is. The prompter
    // asks before colours the user painted are lost.
    TAnimForm(TPanelHost* main, TDocument& document, std::function<TPrompter&()> prompter);

    // Before the shown colours give way to another frame: when they hold
    // painting not stored in the selected frame, asks whether to store it
    // there; painting made while no frame is selected is offered as a new
    // frame, unless the command makes a frame of the colours shown itself
    // (newFrameTakesPainting). False when the user cancelled.
    bool ConfirmColourChanges(bool newFrameTakesPainting = false);

    TProject* Project() const { return FModel->Project(); }
    void Renumber();

    void SetToolActions(const QList<QAction*>& actions);
    void SetToolBarVisible(bool visible);
    // The list's pop-up menu; null stands for a separator.
    void SetPopupActions(const QList<QAction*>& actions);
    // Marks the row of the frame the preview shows and keeps it in view;
    // -1 when the preview stopped.
    void ShowPlayingFrame(int row);
    // Commands whose keys work while the list has the keyboard, before any
    // command of the window on the same key.
    void SetKeyActions(const QList<QAction*>& actions);

    // The chosen rows and the current one, for the commands.
    TFrameSelection Selection() const;
    // The first and the last chosen row; -1 for both when none is chosen.
    std::pair<int, int> ChosenSpan() const;

    QTableView* FrameList() const { return FFrameList; }
    QLineEdit* Edd() const { return FEdd; }
    QToolBar* ToolBar() const { return FToolBar; }
    QMenu* PopupMenu() const { return FPopup; }
    const TFrameDrag& Drag() const { return *FDrag; }
    const TFrameListModel& Model() const { return *FModel; }
    bool Editing() const { return FEditing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetProject(TProject* project);
    // The list's command on the event's key, or null.
    QAction* KeyCommand(const QKeyEvent& event) const;
    void FrameListSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void SelectRow(int row);
    void ChooseRows(const TFrameSelection& chosen, bool anotherFrame);
    void ShowFrame(int row);
    // The current frame's row while it is chosen; otherwise the row the
    // user chose last, while it is chosen; otherwise the first chosen row.
    int CurrentChosenRow() const;
    // The same with the row the user chose last first: the row that is to
    // become the current frame when the chosen rows change. The two differ
    // where the view moved its current row without choosing, as a press
    // that starts a drag does.
    int NewCurrentRow() const;
    void StartEdit();
    void EddChange(const QString& text);
    bool EddKeyDown(int key);
    void EndEdit();
    void CancelEdit();
    void CloseEditor(bool store);
    void FitNumberColumn();
    void FrameListResize();
    void LogError(const QString& text) const;

    TDocument& FDocument;
    std::function<TPrompter&()> FPrompter;
    // The selection goes back to its rows after a cancelled question.
    bool FReverting = false;
    // The list follows the project's choice of a current frame.
    bool FFollowing = false;
    // The list itself is making a row the current frame.
    bool FChoosing = false;
    // A frame step chose the rows.
    bool FApplying = false;
    TFrameDrag* FDrag;
    QMenu* FPopup;
    TFrameListModel* FModel;
    QToolBar* FToolBar;
    QTableView* FFrameList;
    QLineEdit* FEdd;
    QPersistentModelIndex FEditItem;
    bool FEditing = false;
};
