#pragma once

#include "ui/panel.h"

#include <QStringList>
#include <vector>

class QAction;
class QLabel;
class QTableWidget;
class QToolBar;
class QToolButton;
class TDocument;

// The project's controllers in order, each with its lamp count and its
// first and last lamp; one over the pixel map's 256 lamps is shown in red.
// A click selects the controller's lamps on the virtual screen; the panel
// renames (in place), moves and deletes controllers, each an undo step.
class TControllersPanel : public TPanel {
    Q_OBJECT
public:
    TControllersPanel(TPanelHost* main, TDocument& document);

    // Brings the list in line with the document; its signals call it.
    void Refresh();

    QTableWidget* List() const { return FList; }
    QLabel* Warning() const { return FWarning; }
    QAction* RenameCommand() const { return FRename; }
    QAction* UpCommand() const { return FUp; }
    QAction* DownCommand() const { return FDown; }
    QAction* DeleteCommand() const { return FDelete; }
    // The window's "Outputs..." command, offered on the panel's row too.
    void SetOutputsCommand(QAction* command);

    // A controller whose output fails is marked red, the message as its
    // tooltip; an empty message clears the mark. Marks last until cleared
    // or until another project comes.
    void SetOutputFault(int controller, const QString& message);
    QString OutputFault(int controller) const;

    // A pixel map names at most this many lamps.
    static constexpr int MaxLamps = 256;

private:
    int CurrentController() const;
    void SelectLamps(int controller);
    void FollowCurrent();
    void Move(int delta);
    void ShowFault(int controller);

    TDocument& FDocument;
    QTableWidget* FList;
    QLabel* FWarning;
    QAction* FRename;
    QAction* FUp;
    QAction* FDown;
    QAction* FDelete;
    QToolBar* FBar;
    // What the list shows, row by row: name, lamps, first, last.
    std::vector<QStringList> FShownRows;
    // The output's trouble per controller, empty where there is none.
    std::vector<QString> FFaults;
    // While the list is filled, its edits are the program's, not the user's.
    bool FFilling = false;
};
