#include "showruncommands.h"

#include "appsettings.h"
#include "showrundlg.h"
#include "ui/placement.h"

#include "ui/actiontable.h"
#include "ui/log.h"
#include "ui/prompter.h"

#include "document/document.h"
#include "project/controllers.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/core/showscripts.h"
#include "script/ui/debugrun.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

namespace {
// As the script panel's run: a few late ticks of the 1 ms timer are caught
// up per event, so the window stays responsive.
constexpr int MaxCatchUpTicks = 8;
constexpr int ShowAnimationTab = 2;
} // namespace

TShowRunCommands::TShowRunCommands(const TUses& uses) : FUses(uses), FTimer(new QTimer(this))
{
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, &TShowRunCommands::TimerTick);
}

TShowRunCommands::~TShowRunCommands() = default;

void TShowRunCommands::Wire(const TActions& actions)
{
    TLogSink& log = FUses.Log;
    OnCommand(actions["ActShowRun"], log, [this] { ActShowRunExecute(); });
    // Stop ends the show run as it ends the debugger's.
    OnCommand(actions["ActDebugStop"], log, [this] {
        if (Running())
            Stop();
    });
}

void TShowRunCommands::ActShowRunExecute()
{
    TDocument& document = FUses.Document;
    TProject* project = document.Project();
    if (!project || Running() || project->DebugMode())
        return;
    const TControllers& controllers = project->Controllers();
    const QStringList files = ShowScripts::FileNames(controllers);
    std::vector<TShowRunDlg::TController> rows;
    for (int c = 0; c < controllers.Count(); ++c)
        rows.push_back({controllers.Controller(c).Name(), controllers.LampCount(c), files[c]});
    TShowRunDlg dialog(&FUses.Main, FUses.Prompter());
    dialog.SetControllers(rows);
    // What the export wrote last is what the installation would run.
    if (const QString folder = FUses.Settings.ControllersFolder(); !folder.isEmpty() && QDir(folder).exists())
        dialog.FillFromFolder(folder);
    // The script being worked on is what the designer wants to see among
    // the others, saved or not.
    const QStringList lines = FUses.Script.Editor()->Lines();
    const bool blank = std::all_of(lines.begin(), lines.end(), [](const QString& line) { return line.trimmed().isEmpty(); });
    if (!blank && FUses.Script.Controller() >= 0 && FUses.Script.Controller() < controllers.Count())
        dialog.SetPanelScript(FUses.Script.Controller(), lines);
    // Centred on the main window; below it where the main window is the
    // bar of menus and tools, so that the dialog leaves them uncovered.
    const QRect main = FUses.Main.frameGeometry();
    const QSize size = dialog.frameGeometry().size();
    int top = main.center().y() - size.height() / 2;
    if (top <= main.top())
        top = main.bottom() + 25;
    dialog.move(main.center().x() - size.width() / 2, top);
    PullOntoScreen(dialog, main.center());
    // A project handed over by a later start may replace this one while the
    // dialog is open: its scripts are then for nobody.
    bool gone = false;
    QObject::connect(&document, &TDocument::ProjectAboutToBeReplaced, &dialog, [&gone] { gone = true; });
    if (!FUses.Prompter().Execute(dialog) || gone)
        return;
    Start(dialog.Scripts());
}

void TShowRunCommands::Start(std::vector<QStringList> scripts)
{
    TProject* project = FUses.Document.Project();
    if (!project || Running())
        return;
    FRun = std::make_unique<TShowRun>(*project, std::move(scripts),
                                      quint32(QDateTime::currentMSecsSinceEpoch()));
    FRun->SetView(this);
    FScreen = TOwningList<TPixel>();
    for (const TPixel* pixel : project->Template().Pixels()) {
        auto copy = std::make_unique<TPixel>(nullptr);
        copy->CopyFrom(*pixel, false);
        FScreen.Add(std::move(copy));
    }
    // Debug mode locks editing as the debugger does; the screen shows the
    // animation as the lamps light it.
    FTabBefore = FUses.Screen.Tabs()->currentIndex();
    FUses.Document.SetDebugMode(true);
    if (FUses.Screen.Tabs()->currentIndex() != ShowAnimationTab)
        FUses.Screen.Tabs()->setCurrentIndex(ShowAnimationTab);
    else
        FUses.Screen.TabsChange(ShowAnimationTab);
    FUses.Screen.Tabs()->setEnabled(false);
    FUses.Log.AddInfo(QStringLiteral("Start show run: %1 controllers").arg(FRun->Count()));
    FTicksAtSpeed = 0;
    FClock.start();
    FTimer->start(Interval());
    // What the lamps show before the first tick.
    FRun->FillTemplateOrder(FScreen);
    FUses.Screen.ShowPixels(FScreen);
}

void TShowRunCommands::Stop()
{
    if (!Running())
        return;
    FTimer->stop();
    FUses.Screen.DebugDisplay().Drop();
    FRun.reset();
    FScreen = TOwningList<TPixel>();
    FUses.Log.AddInfo(QStringLiteral("Stop show run"));
    if (FUses.Document.Project()) {
        FUses.Document.SetDebugMode(false);
        // Back to the tab the user was on, which shows the project again.
        FUses.Screen.Tabs()->setEnabled(true);
        if (FUses.Screen.Tabs()->currentIndex() != FTabBefore)
            FUses.Screen.Tabs()->setCurrentIndex(FTabBefore);
        else
            FUses.Screen.TabsChange(FTabBefore);
    }
}

int TShowRunCommands::Interval() const
{
    return TDebugRun::RunIntervalOf(FUses.Script.RunSpeed()->value());
}

void TShowRunCommands::ShowPictures(const TShowRun&)
{
    FPictureDue = true;
}

void TShowRunCommands::TimerTick()
{
    if (!Running())
        return;
    // The project went (closed or replaced) under the run.
    if (!FUses.Document.Project() || !FUses.Document.Project()->DebugMode()) {
        FTimer->stop();
        FRun.reset();
        FUses.Screen.Tabs()->setEnabled(true);
        return;
    }
    const int interval = Interval();
    const bool top = interval == 1;
    if (FTimer->interval() != interval) {
        FTimer->start(interval);
        FTicksAtSpeed = 0;
        FClock.start();
    }
    if (top) {
        const qint64 due = FClock.nsecsElapsed() / 1000000;
        int budget = MaxCatchUpTicks;
        do {
            FRun->Tick();
            ++FTicksAtSpeed;
        } while (--budget > 0 && !FRun->Ended() && FTicksAtSpeed < due);
        FTicksAtSpeed = std::max(FTicksAtSpeed, due);
    } else {
        FRun->Tick();
    }
    if (FPictureDue) {
        FPictureDue = false;
        FRun->FillTemplateOrder(FScreen);
        // At the top speed the screen would limit the run: it takes the
        // picture with its next refresh.
        if (top)
            FUses.Screen.ShowPixelsAtRefresh(FScreen);
        else
            FUses.Screen.ShowPixels(FScreen);
    }
    if (FRun->Ended()) {
        FUses.Screen.FinishPendingShow();
        Stop();
    }
}
