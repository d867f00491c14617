#pragma once

#include "ui/panel.h"

class QUndoView;
class TDocument;

// The project's changes in order, the current one marked: a click goes back
// (or forward) to any of them.
class THistoryPanel : public TPanel {
    Q_OBJECT
public:
    THistoryPanel(TPanelHost* main, TDocument& document);

    QUndoView* View() const { return FView; }

private:
    QUndoView* FView;
};
