/*
 * Puts a view of the document's undo stack into a panel; the view follows the stack by itself.
 */
#include "historypanel.h"

#include "document/document.h"

#include <QUndoView>

THistoryPanel::THistoryPanel(TPanelHost* main, TDocument& document)
    : TPanel(main, QStringLiteral("History"), QStringLiteral("History"), QStringLiteral("Changes of the project"))
{
    FView = new QUndoView(&document.UndoStack(), this);
    FView->setObjectName(QStringLiteral("HistoryView"));
    // Names the row before the first change.
    FView->setEmptyLabel(QStringLiteral("Opened project"));
    setWidget(FView);
    resize(220, 300);
}
