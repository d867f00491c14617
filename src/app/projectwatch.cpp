#include "projectwatch.h"

#include "projectcommands.h"
#include "ui/prompter.h"

#include "document/document.h"

#include <QFileInfo>

TProjectWatch::TProjectWatch(TDocument& document, std::function<TPrompter&()> prompter,
                             TProjectCommands& commands)
    : FDocument(document), FPrompter(std::move(prompter)), FCommands(commands)
{
    FSettle.setSingleShot(true);
    FSettle.setInterval(SettleMs);
    connect(&FSettle, &QTimer::timeout, this, &TProjectWatch::Check);
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        Follow();
        FSettle.start();
    });
    connect(&FDocument, &TDocument::ProjectReplaced, this, [this] {
        FDeclined = {};
        Follow();
    });
    connect(&FDocument, &TDocument::Saved, this, [this] {
        FDeclined = {};
        Follow();
    });
}

void TProjectWatch::Follow()
{
    const TProject* project = FDocument.Project();
    const QString name = project ? project->FileName() : QString();
    const QStringList watched = FWatcher.files();
    for (const QString& path : watched)
        if (path != name)
            FWatcher.removePath(path);
    // A file replaced by a rename is a new file: the old watch went with
    // the old one, and may still be listed for a moment.
    if (!name.isEmpty() && QFileInfo(name).isFile()) {
        FWatcher.removePath(name);
        FWatcher.addPath(name);
    }
}

void TProjectWatch::Check()
{
    // A question is open already; the answer to it covers this change too.
    if (FAsking)
        return;
    Follow();
    const TProject* project = FDocument.Project();
    if (!project || !FDocument.ChangedOnDisk())
        return;
    const QString name = project->FileName();
    const TFileStamp now = TFileStamp::Of(name);
    if (now == FDeclined)
        return;
    QString text = QStringLiteral("%1 was changed by another program. Reload it?").arg(QFileInfo(name).fileName());
    if (FDocument.Modified())
        text += QStringLiteral("\rThe changes made here since it was saved would be lost.");
    FAsking = true;
    const TPrompter::TAnswer answer = FPrompter().AskYesNoCancel(QMessageBox::Question, QStringLiteral("Attention!"), text);
    FAsking = false;
    if (answer == TPrompter::Yes && FDocument.Project() && FDocument.Project()->FileName() == name) {
        FCommands.OpenProjectFile(name);
        return;
    }
    FDeclined = now;
    // A write while the question was open went unheard: look once more.
    FSettle.start();
}
