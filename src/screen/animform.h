#pragma once

#include "ui/panel.h"
#include "project/projecthost.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <functional>
#include <vector>

class QAction;
class QItemSelection;
class QLineEdit;
class QTableView;
class QToolBar;
class TDocument;
class TPrompter;
class TProject;

// The project's frames as rows: the row number the panel last wrote and the
// frame's time. The rows follow the document's frame signals.
class TFrameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colNumber = 0, colTime = 1 };

    using QAbstractTableModel::QAbstractTableModel;

    TProject* Project() const { return FProject; }
    void SetProject(TProject* project);
    // Writes every row's number: its 1-based position.
    void Renumber();
    // True while rows are inserted or removed: the project has already
    // changed, the rows not yet.
    bool Restructuring() const { return FRestructuring; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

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
};

// The animation frame list: one row per frame of the project, the selected
// row being the current frame, and an edit box for a frame's time.
class TAnimForm : public TPanel {
    Q_OBJECT
public:
    // The rows follow the document's project, whichever it is. The prompter
    // asks before colours the user painted are lost.
    TAnimForm(TPanelHost* main, TDocument& document, std::function<TPrompter&()> prompter);

    // Before the shown colours give way to another frame: when they hold
    // painting not stored in the selected frame, asks whether to store it
    // there. False when the user cancelled.
    bool ConfirmColourChanges();

    TProject* Project() const { return FModel->Project(); }
    void Renumber();

    // The virtual screen repaints its drawing area.
    void SetOnRepaint(std::function<void()> repaint) { FOnRepaint = std::move(repaint); }
    void SetToolActions(const QList<QAction*>& actions);
    void SetToolBarVisible(bool visible);

    QTableView* FrameList() const { return FFrameList; }
    QLineEdit* Edd() const { return FEdd; }
    QToolBar* ToolBar() const { return FToolBar; }
    const TFrameListModel& Model() const { return *FModel; }
    bool Editing() const { return FEditing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetProject(TProject* project);
    void FrameListSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void SelectRow(int row);
    void ShowFrame(int row);
    int SelectedRow() const;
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
    // The selection goes back to its row after a cancelled question.
    bool FReverting = false;
    TFrameListModel* FModel;
    QToolBar* FToolBar;
    QTableView* FFrameList;
    QLineEdit* FEdd;
    std::function<void()> FOnRepaint;
    QPersistentModelIndex FEditItem;
    bool FEditing = false;
};
