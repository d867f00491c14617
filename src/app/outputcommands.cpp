/*
 * Turns the output to lamps on and off and feeds it with pictures. Start builds the sender from
 * the project's controllers and makes this object the screen's picture observer; from then on each
 * picture shown is converted and handed to the sender. The sender's signals come back as faults in
 * the log and the controllers panel and as the rate in the info line. FSender is the one state
 * behind it all: non-null means on, and the command's check mark follows it.
 */
#include "outputcommands.h"

#include "appsettings.h"
#include "controllerspanel.h"

#include "document/document.h"
#include "live/lampframe.h"
#include "live/livetargets.h"
#include "live/sender.h"
#include "project/logsink.h"
#include "project/project.h"
#include "ui/actiontable.h"
#include "ui/infoline.h"

#include <QAction>

#include <cmath>

TOutputCommands::TOutputCommands(const TUses& uses) : FUses(uses)
{
    // A project that goes takes its lamps' output with it.
    QObject::connect(&FUses.Document, &TDocument::ProjectAboutToBeReplaced, &FReceiver, [this] { Stop(); });
    QObject::connect(&FUses.Document, &TDocument::ProjectReplaced, &FReceiver, [this] { ShowState(); });
    QObject::connect(&FUses.Document, &TDocument::ControllersChanged, &FReceiver, [this] { TakeTargets(); });
}

TOutputCommands::~TOutputCommands()
{
    // While output is on the screen holds a pointer to this object, so it has to be taken back
    // before the members go. What FUses refers to must therefore still be alive here.
    Stop();
}

void TOutputCommands::Wire(const TActions& actions)
{
    FCommand = actions["ActOutput"];
    OnCommand(FCommand, FUses.Log, [this] {
        if (FCommand->isChecked())
            Start();
        else
            Stop();
    });
    ShowState();
}

bool TOutputCommands::Start()
{
    if (FSender)
        return true;
    const TProject* project = FUses.Document.Project();
    std::vector<TLampSender::TTarget> targets;
    if (project)
        targets = TargetsOf(project->Controllers());
    if (!AnyOutput(targets)) {
        FUses.Log.AddWarning(QStringLiteral("Output to lamps: no controller has an output"));
        // When the command led here it is already checked; this unchecks it, as FSender is still
        // null.
        ShowState();
        return false;
    }
    FSender = std::make_unique<TLampSender>(FUses.Settings.OutputCidOrNew());
    QObject::connect(FSender.get(), &TLampSender::ControllerFailed, &FReceiver,
                     [this](int controller, const QString& message) { Failed(controller, message); });
    QObject::connect(FSender.get(), &TLampSender::ControllerRecovered, &FReceiver,
                     [this](int controller) { Recovered(controller); });
    QObject::connect(FSender.get(), &TLampSender::Statistics, &FReceiver,
                     [this](double picturesPerSecond, int universes) { ShowRate(picturesPerSecond, universes); });
    // The targets have to be in place before the observer is set below, because that already
    // brings the first picture through PictureShown.
    FSender->SetTargets(std::move(targets));
    ShowRate(0, FSender->Universes());
    // The screen paints at once and tells the observer what it shows.
    FUses.Screen.SetPictureObserver(this);
    ShowState();
    return true;
}

void TOutputCommands::ShowRate(double picturesPerSecond, int universes)
{
    FUses.Info.Set(TInfoPart::Output,
                   QStringLiteral("Output: %1 pictures/s, %2 %3")
                       .arg(std::lround(picturesPerSecond))
                       .arg(universes)
                       .arg(universes == 1 ? QStringLiteral("universe") : QStringLiteral("universes")));
}

void TOutputCommands::Stop()
{
    if (!FSender)
        return;
    // The observer goes first, so that no picture follows the black one. ShowState comes last
    // because it reads FSender, which must be null by then.
    FUses.Screen.SetPictureObserver(nullptr);
    // Black lamps and ended streams before the sender goes.
    FSender->Stop();
    FSender.reset();
    ClearFaults();
    FUses.Info.Set(TInfoPart::Output, QString());
    ShowState();
}

void TOutputCommands::PictureShown(const TProject& project)
{
    if (FSender)
        FSender->Show(PictureOf(project.Controllers(), project.Template().Pixels()));
}

void TOutputCommands::TakeTargets()
{
    const TProject* project = FUses.Document.Project();
    if (!FSender || !project)
        return;
    // The rows may have moved: what was told of them no longer holds.
    ClearFaults();
    FSender->SetTargets(TargetsOf(project->Controllers()));
    // Asks for a picture at once, so that the new targets need not wait for the next change on the
    // screen.
    FUses.Screen.Repaint();
}

void TOutputCommands::Failed(int controller, const QString& message)
{
    const TProject* project = FUses.Document.Project();
    if (!FSender || !project || controller < 0 || controller >= project->Controllers().Count())
        return;
    // The list grows only as far as needed: if controller 3 is the first to fail, four entries are
    // made and the other three stay empty, which means no fault.
    if (size_t(controller) >= FFaults.size())
        FFaults.resize(size_t(controller) + 1);
    if (FFaults[size_t(controller)] == message)
        return;
    FFaults[size_t(controller)] = message;
    // The sender names the controller as a rule; a message that does not is
    // given the name, so that the line says whose lamps are dark.
    const QString& name = project->Controllers().Controller(controller).Name();
    FUses.Log.AddWarning(QStringLiteral("Output to lamps: ") +
                         (message.startsWith(name + QStringLiteral(": ")) ? message
                                                                           : QStringLiteral("%1: %2").arg(name, message)));
    FUses.Controllers.SetOutputFault(controller, message);
}

void TOutputCommands::Recovered(int controller)
{
    if (controller < 0 || size_t(controller) >= FFaults.size())
        return;
    // Forgetting the text lets the same failure be logged again if it returns.
    FFaults[size_t(controller)].clear();
    FUses.Controllers.SetOutputFault(controller, QString());
}

void TOutputCommands::ClearFaults()
{
    for (size_t c = 0; c < FFaults.size(); ++c)
        if (!FFaults[c].isEmpty())
            FUses.Controllers.SetOutputFault(int(c), QString());
    FFaults.clear();
}

void TOutputCommands::ShowState()
{
    if (!FCommand)
        return;
    // Start returns early when output is on and Stop when it is off, so a handler run by this call
    // changes nothing.
    FCommand->setChecked(FSender != nullptr);
}
