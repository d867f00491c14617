#include "handover.h"

#include "commandline.h"
#include "lcw.h"
#include "scriptcommands.h"
#include "ui/log.h"
#include "windows.h"

#include "script/ui/scriptpanel.h"
#include "project/nativename.h"

#include <QAction>
#include <QApplication>

#include <exception>

namespace {

// Whether the file may be opened now with the given Open command. A name
// that leads nowhere is refused before any question, so that the open
// project is not dropped for nothing.
bool Openable(const QString& fileName, const QAction* open)
{
    TLog* log = Windows().Log;
    if (!open->isEnabled()) {
        log->AddError(QStringLiteral("File \"%1\" not opened: files cannot be opened while debugging").arg(fileName));
        return false;
    }
    if (!NativeName::Exists(fileName)) {
        log->AddError(QStringLiteral("Unable to open file \"%1\"").arg(fileName));
        return false;
    }
    return true;
}

} // namespace

THandOver::THandOver()
{
    FRetry.setSingleShot(true);
    FRetry.setInterval(RetryInterval);
    QObject::connect(&FRetry, &QTimer::timeout, [this] { TakeWaiting(); });
}

void THandOver::Receive(const QStringList& arguments)
{
    FWaiting << arguments;
    TakeWaiting();
}

void THandOver::TakeWaiting()
{
    // The loop below takes this one when the current one is done.
    if (FTaking)
        return;
    if (QApplication::activeModalWidget()) {
        FRetry.start();
        return;
    }
    FTaking = true;
    while (!FWaiting.isEmpty()) {
        try {
            Take(FWaiting.takeFirst());
        } catch (const std::exception& error) {
            Windows().Log->AddError(QString::fromUtf8(error.what()));
        }
    }
    FTaking = false;
}

void THandOver::Take(const QStringList& arguments)
{
    TLCW* window = Windows().LCW;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();

    const TNamedFiles files = NamedFiles(arguments);
    if (files.IsEmpty()) {
        // A line, not a box: every further start would stack one more box
        // that has to be clicked away, and the window in front says enough.
        Windows().Log->AddWarning(QStringLiteral("Running more than one application do not allowed!"));
        return;
    }
    // The commands' states as they are now, not as they were at the last
    // idle moment.
    window->ActListUpdate();
    const TActions& actions = window->Actions();
    // In the command line's order: the scripts, then the project.
    bool scriptTaken = false;
    for (const QString& script : files.Scripts) {
        if (!Openable(script, actions["ActScriptOpen"]))
            continue;
        // The user keeps the current script: the further ones would only
        // ask again.
        if (!window->ScriptCommands().OpenScriptAsked(script))
            break;
        scriptTaken = true;
    }
    if (scriptTaken && !Windows().Script->InSight())
        window->ShowPanel(Windows().Script);
    if (!files.Project.isEmpty() && Openable(files.Project, actions["ActOpen"]))
        window->ProjectCommands().OpenProjectAsked(files.Project);
}
