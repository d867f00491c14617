/*
 * Shows on the virtual screen the lamp data that arrives over the network. Starting saves the
 * template's colours and the current tab, puts the project in debug mode and fixes the screen on
 * one tab; stopping undoes this. In between, the receiver's signals drive ShowPicture and
 * ShowSources, and both do nothing unless FListening is set. Arriving colours are written to
 * FScreen, a separate copy of the pixels, so the project's own stay out of it.
 */
#include "listencommands.h"

#include "ui/actiontable.h"
#include "ui/infoline.h"
#include "ui/log.h"

#include "document/document.h"
#include "live/livetargets.h"
#include "live/receiver.h"
#include "project/controllers.h"
#include "project/pixel.h"
#include "project/project.h"
#include "screen/workscreen.h"

#include <QAction>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

namespace {
// The screen shows the lamps as they light, as in a show run.
constexpr int ShowAnimationTab = 2;
// A source unheard for longer has left the info line.
constexpr qint64 SourceGoneMs = 2500;

// Drops what the target held and refills it in the source's order, so an index means the same
// pixel in both lists.
void CopyPixels(const TOwningList<TPixel>& from, TOwningList<TPixel>& to)
{
    to = TOwningList<TPixel>();
    for (const TPixel* pixel : from) {
        auto copy = std::make_unique<TPixel>(nullptr);
        copy->CopyFrom(*pixel, false);
        to.Add(std::move(copy));
    }
}
} // namespace

TListenCommands::TListenCommands(const TUses& uses)
    : FUses(uses), FReceiver(std::make_unique<TLampReceiver>()), FPorts{Sacn::Port, ArtNet::Port, Ddp::Port},
      FQuiet(new QTimer(this))
{
    connect(FReceiver.get(), &TLampReceiver::PictureChanged, this, &TListenCommands::ShowPicture);
    connect(FReceiver.get(), &TLampReceiver::SourceSeen, this, &TListenCommands::SourceSeen);
    // A silent source sends no signal, so this tick is what removes it: with a limit of 2500 ms it
    // goes at the latest about 3.5 s after its last report.
    FQuiet->setInterval(1000);
    connect(FQuiet, &QTimer::timeout, this, &TListenCommands::ShowSources);
    // A project that goes takes its screen with it.
    connect(&FUses.Document, &TDocument::ProjectAboutToBeReplaced, this, &TListenCommands::Stop);
}

// Defined here because the header only forward-declares TLampReceiver, and unique_ptr needs the
// complete type to delete it.
TListenCommands::~TListenCommands() = default;

void TListenCommands::Wire(const TActions& actions)
{
    OnCommand(actions["ActListen"], FUses.Log, [this] { ActListenExecute(); });
}

// Takes effect at the next Start, where the ports are read; a receiver already running keeps its
// own.
void TListenCommands::SetPortsForTests(quint16 sacn, quint16 artNet, quint16 ddp)
{
    FPorts[0] = sacn;
    FPorts[1] = artNet;
    FPorts[2] = ddp;
}

bool TListenCommands::Listening() const
{
    return FListening;
}

void TListenCommands::ActListenExecute()
{
    if (FListening)
        Stop();
    else
        Start();
}

bool TListenCommands::Start()
{
    TProject* project = FUses.Document.Project();
    // Returns true when it already listens, and false without a project or when something else
    // holds the project in debug mode.
    if (!project || FListening || project->DebugMode())
        return FListening;
    std::vector<TLampSender::TTarget> targets = TargetsOf(project->Controllers());
    if (!AnyOutput(targets)) {
        FUses.Log.AddWarning(QStringLiteral("No controller has an output to listen on"));
        return false;
    }
    QString problem;
    // The targets are moved away here. The problem text can also be filled on success, and is then
    // only a warning.
    if (!FReceiver->Start(std::move(targets), &problem, {FPorts[0], FPorts[1], FPorts[2]})) {
        FUses.Log.AddError(problem);
        return false;
    }
    if (!problem.isEmpty())
        FUses.Log.AddWarning(problem);
    // Set before the calls below, since ShowSources and ShowPicture return at once without it. The
    // colours and the tab are saved before debug mode and the tab switch can change them.
    FListening = true;
    CopyPixels(project->Template().Pixels(), FBefore);
    CopyPixels(project->Template().Pixels(), FScreen);
    FTabBefore = FUses.Screen.Tabs()->currentIndex();
    FUses.Document.SetDebugMode(true);
    // QTabBar signals only a real change of index, so when the tab is already current its handler
    // is called directly.
    if (FUses.Screen.Tabs()->currentIndex() != ShowAnimationTab)
        FUses.Screen.Tabs()->setCurrentIndex(ShowAnimationTab);
    else
        FUses.Screen.TabsChange(ShowAnimationTab);
    FUses.Screen.Tabs()->setEnabled(false);
    FSources.clear();
    FClock.start();
    FQuiet->start();
    FUses.Log.AddInfo(QStringLiteral("Listen for lamps"));
    ShowSources();
    // Black until something arrives: what the lamps would show unfed.
    ShowPicture();
    return true;
}

void TListenCommands::Stop()
{
    if (!FListening)
        return;
    // Cleared first, so that a nested Stop or a late signal finds nothing to do.
    FListening = false;
    FReceiver->Stop();
    FQuiet->stop();
    FSources.clear();
    FUses.Info.Set(TInfoPart::Listen, QString());
    FUses.Screen.DebugDisplay().Drop();
    FScreen = TOwningList<TPixel>();
    FUses.Log.AddInfo(QStringLiteral("Stop listening for lamps"));
    if (TProject* project = FUses.Document.Project(); project && project->DebugMode()) {
        // Debug mode must end before the colours go back. They are put back only if the template
        // still has as many pixels as were saved.
        FUses.Document.SetDebugMode(false);
        // The colours the template had, which leaving debug mode darkens,
        // and the tab the user was on.
        if (FBefore.Count() == project->Template().Pixels().Count())
            project->ApplyPixels(&FBefore, false);
        FUses.Screen.Tabs()->setEnabled(true);
        if (FUses.Screen.Tabs()->currentIndex() != FTabBefore)
            FUses.Screen.Tabs()->setCurrentIndex(FTabBefore);
        else
            FUses.Screen.TabsChange(FTabBefore);
    }
    FBefore = TOwningList<TPixel>();
}

void TListenCommands::ShowPicture()
{
    TProject* project = FUses.Document.Project();
    if (!FListening || !project)
        return;
    const TShowPicture picture = FReceiver->Picture();
    const TControllers& controllers = project->Controllers();
    for (int i = 0; i < FScreen.Count(); ++i) {
        // As size_t, a negative index such as -1 becomes huge and fails the bounds check like one
        // that is too large. With three lamps received, place 3 fails 3 < 3 and the pixel gets
        // TLampRgb's default.
        const size_t controller = size_t(controllers.ControllerOf(i));
        const size_t place = size_t(controllers.PlaceOnController(i));
        TLampRgb lamp;
        if (controller < picture.size() && place < picture[controller].size())
            lamp = picture[controller][place];
        // Full brightness: the colour is the lamp's as it arrived.
        FScreen[i]->StoreColor(lamp.R, lamp.G, lamp.B, 255, 0);
    }
    FUses.Screen.ShowPixelsAtRefresh(FScreen);
}

void TListenCommands::SourceSeen(const QString& description, double packetsPerSecond)
{
    FSources[description] = {packetsPerSecond, FClock.elapsed()};
    ShowSources();
}

void TListenCommands::ShowSources()
{
    if (!FListening)
        return;
    const qint64 now = FClock.elapsed();
    QStringList parts;
    // erase returns the next entry, so the iterator advances by hand only past entries that stay.
    // QMap sorts by description, which keeps the order in the line steady.
    for (auto it = FSources.begin(); it != FSources.end();) {
        if (now - it->At > SourceGoneMs) {
            it = FSources.erase(it);
            continue;
        }
        parts << QStringLiteral("%1, %2 packets/s").arg(it.key()).arg(qRound(it->Rate));
        ++it;
    }
    FUses.Info.Set(TInfoPart::Listen, parts.isEmpty() ? QStringLiteral("Listening: nothing received")
                                                       : QStringLiteral("Listening: %1").arg(parts.join(QStringLiteral("; "))));
}
