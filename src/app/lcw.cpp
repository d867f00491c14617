#include "lcw.h"

#include "actionupdate.h"
#include "commandline.h"
#include "info.h"
#include "layoutfile.h"
#include "ui/log.h"
#include "newprjdlg.h"
#include "appsettings.h"
#include "opt.h"
#include "ui/panel.h"
#include "ui/prompter.h"
#include "propform.h"
#include "recovery.h"
#include "settings.h"
#include "controllerspanel.h"
#include "historypanel.h"
#include "windows.h"

#include "document/document.h"

#include "project/error.h"
#include "project/nativename.h"
#include "project/project.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/ui/problemspanel.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "script/ui/watchpanel.h"

#include <QScopedValueRollback>
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMoveEvent>
#include <QMessageBox>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <csignal>

namespace {
const QString ProgramTitle = QStringLiteral("Lumaweave Cuewright");

// The main window's side of the command line.
class TMainCommandLineHost : public TCommandLineHost {
public:
    explicit TMainCommandLineHost(TProjectCommands& projects) : FProjects(projects) {}
    TLogSink& Log() override { return *Windows().Log; }
    bool HasProject() const override { return Windows().Document().Project() != nullptr; }
    // The main window is not visible yet: the dialog's stored values are used.
    void NewProject() override { FProjects.NewProject(Windows().NewPrjDlg->Values()); }
    void OpenProjectFile(const QString& fileName) override { FProjects.OpenProjectFile(fileName); }
    // A script that cannot be read is logged and the start goes on; one
    // that opens is shown, wherever the stored layout had its panel.
    void OpenScript(const QString& fileName) override
    {
        if (Windows().Script->OpenScript(fileName))
            Windows().LCW->ShowPanel(Windows().Script);
    }
    QString DefaultLayoutFileName() const override { return TLCW::DefaultLayoutFileName(); }

private:
    TProjectCommands& FProjects;
};
} // namespace

TLCW::TLCW()
{
    setObjectName(QStringLiteral("LCW"));
    SetOwnTitle(ProgramTitle);
    FApplicationTitle = ProgramTitle;
    setStatusTip(QStringLiteral("Main window"));
    setMinimumHeight(62);
    resize(760, 62);
    setDockNestingEnabled(true);
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    // A shortcut works only for an action that belongs to a widget: the main
    // window holds them all, so they work in it and its floating panels.
    addActions(FActions.All());
    FMenus = BuildMainMenus(*this, FActions);
    FAutoSaveTimer = new QTimer(this);
    FAutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    // Autosave saves when the user could: under the rule that enables the
    // Save command, so not while debugging, decided afresh at each tick.
    connect(FAutoSaveTimer, &QTimer::timeout, this, [this] {
        if (::ActListUpdate(TakeAppSnapshot(FActions))["ActSave"].Enabled.value_or(false))
            FProjectCommands->ActSaveExecute();
    });
    // Keypad shortcuts never match on X11: the program dispatches them itself
    // (see eventFilter).
    qApp->installEventFilter(this);
    // From here on only UpdateCaptions may change the title.
    FTitleGuard = true;
}

bool TLCW::eventFilter(QObject* watched, QEvent* event)
{
    // A keypad key ("Num +" adds a pixel) runs its command from any of the
    // program's windows, unless the keyboard is in a field that takes text,
    // where it types its character.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QWidget* focus = QApplication::focusWidget();
        if ((key->modifiers() & Qt::KeypadModifier) && watched == focus
            && !focus->testAttribute(Qt::WA_InputMethodEnabled)) {
            QAction* command = FActions.KeypadCommand(key->keyCombination());
            if (command && command->isVisible() && command->isEnabled()) {
                command->trigger();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TLCW::SetOwnTitle(const QString& title)
{
    FOwnCaptionUpdate = true;
    setWindowTitle(title);
    FOwnCaptionUpdate = false;
}

void TLCW::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (FArrangeWhenFramed && isVisible() && frameGeometry() != geometry()) {
        FArrangeWhenFramed = false;
        const QScopedValueRollback<bool> arranging(FArranging, true);
        ArrangeDefaultLayout();
        FArrangeWhenFramed = false;
    }
}

void TLCW::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange && FTitleGuard && !FRestoringTitle) {
        TLog* log = Windows().Log;
        if (FOwnCaptionUpdate) {
            FOwnTitle = windowTitle();
            if (log)
                log->AddInfo(QStringLiteral("SET_TEXT ") + FOwnTitle);
        } else {
            // Somebody else tried to rename the window: put our title back.
            const QString refused = windowTitle();
            FRestoringTitle = true;
            setWindowTitle(FOwnTitle);
            FRestoringTitle = false;
            if (log)
                log->AddDebug(QStringLiteral("WM_SETTEXT: \"%1\"").arg(refused));
        }
    } else if (event->type() == QEvent::WindowTitleChange && !FTitleGuard) {
        FOwnTitle = windowTitle();
    }
    QMainWindow::changeEvent(event);
}

void TLCW::SetCommands(TProjectCommands& projects, TScriptCommands& scripts)
{
    FProjectCommands = &projects;
    FScriptCommands = &scripts;
}

Workspace::TPanels TLCW::WorkspacePanels(const TWindows& w)
{
    Workspace::TPanels panels;
    panels.Screen = w.WorkScreen;
    panels.Frames = w.AnimForm;
    panels.Properties = w.PropForm;
    panels.BesideProperties = {w.History, w.Watch, w.Controllers};
    panels.Script = w.Script;
    panels.Log = w.Log;
    panels.BesideLog = {w.Info, w.Problems};
    return panels;
}

void TLCW::WireWorkspace(const TWindows& windows)
{
    const Workspace::TPanels panels = WorkspacePanels(windows);
    connect(FActions["ActDockAll"], &QAction::triggered, this, [this, panels] {
        const QScopedValueRollback<bool> arranging(FArranging, true);
        Workspace::DockAll(*this, panels);
    });
    connect(FActions["ActFloatAll"], &QAction::triggered, this, [this, panels] {
        const QScopedValueRollback<bool> arranging(FArranging, true);
        Workspace::FloatAll(*this, panels);
        ArrangeDefaultLayout();
    });
    // Docked by hand (its float button, or dragged in), a panel would have
    // only the strip of menus and buttons to live in.
    for (TPanel* panel : panels.All()) {
        connect(panel, &QDockWidget::topLevelChanged, this, [this, panel](bool floating) {
            if (floating || FArranging)
                return;
            QTimer::singleShot(0, this, [this, panel] { Workspace::MakeRoomFor(*this, *panel); });
        });
    }
}

void TLCW::WireProblems(const TWindows& windows)
{
    TScript* script = windows.Script;
    TProblemsPanel* problems = windows.Problems;
    connect(script, &TScript::FindingsChanged, problems,
            [script, problems] { problems->SetFindings(script->Editor()->Findings()); });
    problems->SetOnGoTo([this, script](int line, int column) {
        ShowPanel(script);
        script->Editor()->GoTo(line, column);
        script->Editor()->setFocus();
    });
    // Pixel numbers are checked against the project's pixels.
    TDocument& document = windows.Document();
    connect(&document, &TDocument::ItemsChanged, script, &TScript::PixelsMayHaveChanged);
    // The script drives one of the project's controllers.
    connect(&document, &TDocument::ProjectReplaced, script, &TScript::ProjectReplaced);
    connect(&document, &TDocument::ControllersChanged, script, &TScript::ControllersMayHaveChanged);
}

void TLCW::WireHistory(TDocument& document)
{
    QUndoStack& stack = document.UndoStack();
    QAction* undo = FActions["ActUndo"];
    QAction* redo = FActions["ActRedo"];
    connect(undo, &QAction::triggered, &stack, &QUndoStack::undo);
    connect(redo, &QAction::triggered, &stack, &QUndoStack::redo);
    // The captions name the step: "Undo Rotate right".
    const auto caption = [](QAction* action, const QString& verb, const QString& step) {
        action->setText(step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
    };
    connect(&stack, &QUndoStack::undoTextChanged, undo,
            [undo, caption](const QString& step) { caption(undo, QStringLiteral("Undo"), step); });
    connect(&stack, &QUndoStack::redoTextChanged, redo,
            [redo, caption](const QString& step) { caption(redo, QStringLiteral("Redo"), step); });
    // The captions name the file and tell whether it is modified.
    connect(&document, &TDocument::FileNameChanged, this, &TLCW::UpdateCaptions);
    connect(&document, &TDocument::ModifiedChanged, this, &TLCW::UpdateCaptions);
}

void TLCW::ActListUpdate()
{
    if (WindowsExist()) {
        // A change of the modified flag that was no step (a new file name)
        // reaches the title here.
        Windows().Document().CheckModified();
        ApplyActionStates(::ActListUpdate(TakeAppSnapshot(FActions)), FActions);
    }
}

void TLCW::UpdateCaptions()
{
    const TProject* project = Windows().Document().Project();
    if (!project)
        return;
    QString name = NativeName::Display(QFileInfo(project->FileName()).fileName());
    // A modified project shows a star after its name, as desktop programs do;
    // one without a file goes by the script panel's word for an unnamed file.
    const QString star = project->Modyfied() ? QStringLiteral("*") : QString();
    if (!name.isEmpty())
        name += star + QStringLiteral(" - ");
    const QString titled = name.isEmpty() && project->Modyfied() ? QStringLiteral("noname* - ") : name;
    FApplicationTitle = titled + ProgramTitle;
    Windows().WorkScreen->SetCaption(name + QStringLiteral("Virtual Screen"));
    SetOwnTitle(FApplicationTitle);
}

void TLCW::ProcessCommandLine(const QStringList& arguments)
{
    TMainCommandLineHost host(*FProjectCommands);
    FShownByCommandLine.clear();
    FRecordShown = true;
    FLayoutFileName = ::ProcessCommandLine(arguments, host);
    FRecordShown = false;
    LoadLayout();
    // What the command line opened stays in sight, whatever the stored
    // layout had hidden: the log has said it is shown. It is shown only
    // now, once: shown before the layout and hidden by it, then shown again
    // at once, a floating panel could reach a window manager as map, unmap,
    // map, and it then often stayed unmapped while the program took it for
    // shown.
    for (TPanel* panel : std::as_const(FShownByCommandLine))
        panel->BringUp();
    FShownByCommandLine.clear();
}

void TLCW::ShowPanel(TPanel* panel)
{
    Windows().Log->AddInfo(QStringLiteral("Show %1 panel").arg(panel->Caption()));
    if (FRecordShown) {
        if (!FShownByCommandLine.contains(panel))
            FShownByCommandLine << panel;
        return;
    }
    panel->BringUp();
}

void TLCW::SetActiveForm(QWidget* site)
{
    if (site == FActiveForm)
        return;
    FActiveForm = site;
    if (site)
        Windows().Log->AddDebug(QStringLiteral("Activate %1 H=%2").arg(site->objectName()).arg(site->winId()));
}

void TLCW::PanelCloseQuery(TPanel* panel)
{
    panel->hide();
    // The program closing its windows is not the user hiding a panel.
    if (!FClosing)
        Windows().Log->AddInfo(QStringLiteral("Hide %1 panel").arg(panel->Caption()));
}

QString TLCW::DefaultLayoutFileName()
{
    return ProgramFiles::SettingsFile(QStringLiteral(".layout"));
}

void TLCW::ArrangeDefaultLayout()
{
    // Without a stored layout the floating panels would all open on top of
    // the main window. Tile them below it instead: the virtual screen and
    // the frame list side by side, the script editor on the right, the log
    // and the information under the screen.
    const QRect free = screen() ? screen()->availableGeometry() : QRect(0, 0, 1600, 1000);
    const TWindows& w = Windows();
    const int left = free.left();
    // Before the window is shown its frame is not known: the panels would
    // go under its lower edge.
    FArrangeWhenFramed = !isVisible();
    const int top = free.top() + frameGeometry().height() + 8;
    const int screenWidth = std::min(820, free.width() / 2);
    const int screenHeight = std::max(200, std::min(640, free.bottom() - top - 260));
    move(free.topLeft());
    w.WorkScreen->setGeometry(left, top, screenWidth, screenHeight);
    w.AnimForm->setGeometry(left + screenWidth + 8, top, 200, screenHeight);
    w.Script->setGeometry(left + screenWidth + 216, top, std::max(300, free.right() - left - screenWidth - 216),
                          screenHeight);
    w.Info->setGeometry(left, top + screenHeight + 8, screenWidth, 100);
    w.Log->setGeometry(left, top + screenHeight + 116, screenWidth, 140);
    w.PropForm->setGeometry(left + screenWidth + 8, top + screenHeight + 8, 260, 248);
    w.History->setGeometry(left + screenWidth + 276, top + screenHeight + 8, 220, 248);
    // Shown on demand: where the history is, whose room it shares.
    w.Controllers->setGeometry(left + screenWidth + 276, top + screenHeight + 8, 320, 248);
    // The debugger's watch beside the history, the lint's problems beside
    // that, each as far right as the screen lets it go.
    const int watchWidth = 420;
    const int watchLeft = std::min(left + screenWidth + 504, free.right() + 1 - watchWidth);
    w.Watch->setGeometry(watchLeft, top + screenHeight + 8, watchWidth, 248);
    const int problemsWidth = std::max(320, free.right() - watchLeft - watchWidth - 8);
    w.Problems->setGeometry(std::min(watchLeft + watchWidth + 8, free.right() + 1 - problemsWidth),
                            top + screenHeight + 8, problemsWidth, 248);
}

void TLCW::LoadLayout()
{
    const QScopedValueRollback<bool> arranging(FArranging, true);
    TLog* log = Windows().Log;
    const QString loading = QStringLiteral("Loading layout from \"%1\"").arg(FLayoutFileName);
    const QString failed = QStringLiteral("Error loading, file deleted");
    // The last start died while restoring this layout: it is not tried
    // again, and the user learns why it is gone.
    if (LayoutFile::DropInterrupted(FLayoutFileName) && !QFile::exists(FLayoutFileName)) {
        log->AddInfo(loading);
        log->AddError(failed);
    }
    if (!QFile::exists(FLayoutFileName)) {
        ArrangeDefaultLayout();
        return;
    }
    log->AddInfo(loading);
    // A name the user gave may be a device or a FIFO: that is told as it
    // is, and nothing is deleted.
    if (const QString refused = LayoutFile::CheckFile(FLayoutFileName); !refused.isEmpty()) {
        log->AddError(refused);
        ArrangeDefaultLayout();
        return;
    }
    if (!LayoutFile::Load(*this, FLayoutFileName)) {
        log->AddError(failed);
        LayoutFile::Discard(FLayoutFileName);
        ArrangeDefaultLayout();
    }
}

void TLCW::SaveChangedLayout()
{
    // Not while a layout is restored or arranged, nor once the end has
    // written the last one.
    if (!FShown || FArranging || FClosing)
        return;
    const QByteArray text = LayoutFile::Text(*this);
    // An error is told once, by the write at the end.
    if (text != FLayoutWritten && LayoutFile::Write(text, FLayoutFileName).isEmpty())
        FLayoutWritten = text;
}

void TLCW::SaveLayout(bool ask)
{
    const QString error = LayoutFile::Save(*this, FLayoutFileName);
    // The log tells a save that happened, never one that failed.
    if (error.isEmpty()) {
        Windows().Log->AddInfo(QStringLiteral("Save layout to \"%1\"").arg(FLayoutFileName));
        return;
    }
    Windows().Log->AddError(QStringLiteral("Error saving layout to file %1: %2").arg(FLayoutFileName, error));
    if (ask) {
        Windows().Prompter().Inform(QMessageBox::Critical, QStringLiteral("Error"),
                                    QStringLiteral("Error saving layout to file %1:\r%2").arg(FLayoutFileName, error),
                                    QMessageBox::Cancel);
    }
}

void TLCW::setVisible(bool visible)
{
    // The stay-on-top flag must be set before the native window appears.
    if (visible && !FShown) {
        FShown = true;
        FormShow();
    }
    QMainWindow::setVisible(visible);
}

void TLCW::FormShow()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, Windows().Settings().OnTop());
    ApplyAutosave();
}

void TLCW::UniqueInstanceOtherInstance(int, const QStringList& parameters)
{
    FHandOver.Receive(parameters);
}

void TLCW::ApplyAutosave()
{
    const TSettings& settings = Windows().Settings();
    constexpr int minute = 60000;
    FAutoSaveTimer->setInterval(settings.Interval() * minute);
    if (settings.Autosave() && settings.Interval() > 0)
        FAutoSaveTimer->start();
    else
        FAutoSaveTimer->stop();
}

bool TLCW::FormCloseQuery()
{
    // The script is asked about only once the project may go.
    return FProjectCommands->QuerySaveProject() && Windows().Script->CanCloseScript();
}

void TLCW::FormClose()
{
    SaveLayout();
    // The user has been asked about the project's changes.
    if (TRecovery* recovery = Windows().Recovery())
        recovery->Finish();
    FClosing = true;
}

void TLCW::EndBySignal(int signal)
{
    if (FEndingBySignal || FClosing)
        return;
    FEndingBySignal = true;
    const char* name = signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : nullptr;
    Windows().Log->AddWarning(QStringLiteral("Ending on signal %1").arg(name ? QString::fromLatin1(name)
                                                                              : QString::number(signal)));
    if (TRecovery* recovery = Windows().Recovery())
        recovery->WriteNow();
    SaveLayout(false);
    FClosing = true;
    // Every event loop ends, those of open dialogs too; the settings are
    // written as the windows go.
    QCoreApplication::exit(0);
}

void TLCW::closeEvent(QCloseEvent* event)
{
    // A question left open by the signal must not close the program as
    // normally, which would drop the recovery copy.
    if (FEndingBySignal) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}
