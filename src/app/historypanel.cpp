/*
 * Shows the document's undo stack as a clickable list and renames its first row whenever the
 * project is replaced.
 */
#include "historypanel.h"

#include "document/document.h"
#include "project/project.h"

#include <QUndoView>

THistoryPanel::THistoryPanel(TPanelHost* main, TDocument& document)
    : TPanel(main, QStringLiteral("History"), QStringLiteral("History"), QStringLiteral("Changes of the project"))
{
    FView = new QUndoView(&document.UndoStack(), this);
    FView->setObjectName(QStringLiteral("HistoryView"));
    // The first row is where the history starts: the project as it came.
    const auto start = [this, &document] {
        // The file name is read only at this moment, so saving a new project later does not
        // relabel the row.
        const TProject* project = document.Project();
        if (!project)
            FView->setEmptyLabel(QString());
        else if (project->FileName().isEmpty())
            FView->setEmptyLabel(QStringLiteral("New project"));
        else
            FView->setEmptyLabel(QStringLiteral("Opened project"));
    };
    connect(&document, &TDocument::ProjectReplaced, this, start);
    // The signal tells only of later replacements; this call labels the present state.
    start();
    setWidget(FView);
    resize(220, 300);
}
