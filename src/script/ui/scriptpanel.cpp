#include "scriptpanel.h"

#include "ui/actiontable.h"
#include "ui/prompter.h"
#include "project/logsink.h"
#include "findbar.h"
#include "scripteditor.h"
#include "script/core/scriptfile.h"
#include "project/nativename.h"
#include "project/project.h"
#include "scriptgen/exportcheck.h"

#include <QAction>
#include <QComboBox>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TScript::TScript(TPanelHost* main, TScriptPanelHost& host)
    : TPanel(main, QStringLiteral("Script"), QStringLiteral("Script"), QStringLiteral("Script editor panel")),
      FHost(host)
{
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FToolBar = new QToolBar(client);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setFixedHeight(40);
    FToolBar->setIconSize(QSize(32, 32));
    FToolBar->setMovable(false);
    FToolBar->setFloatable(false);
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(FToolBar);

    FRunSpeed = new QSlider(Qt::Horizontal);
    FRunSpeed->setObjectName(QStringLiteral("RunSpeed"));
    FRunSpeed->setFixedWidth(100);
    FRunSpeed->setRange(0, TDebugRun::MaxRunSpeed);
    FRunSpeed->setValue(0);
    FRunSpeed->setPageStep(1);
    FRunSpeed->setTickPosition(QSlider::TicksBelow);
    FRunSpeed->setStatusTip(QStringLiteral("Auto-execute speed"));
    // Keys belong to the editor; the speed is set with the mouse.
    FRunSpeed->setFocusPolicy(Qt::NoFocus);
    FRunSpeedAction = FToolBar->addWidget(FRunSpeed);

    FControllerBox = new QComboBox;
    FControllerBox->setObjectName(QStringLiteral("Controller"));
    FControllerBox->setStatusTip(QStringLiteral("The controller this script drives"));
    FControllerBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FControllerBox->setFocusPolicy(Qt::NoFocus);
    FControllerAction = FToolBar->addWidget(FControllerBox);
    FControllerAction->setVisible(false);
    connect(FControllerBox, &QComboBox::activated, this, &TScript::SetController);
    // A script that ends by itself frees the chooser again.
    connect(this, &TScript::InterpreterChanged, this, [this] { FControllerBox->setEnabled(!FInterpreter->Debug()); });

    FEditor = new TScriptEditor(client);
    FEditor->setObjectName(QStringLiteral("Editor"));
    FEditor->setStatusTip(QStringLiteral("Script commands"));
    layout->addWidget(FEditor, 1);
    FFindBar = new TFindBar(*FEditor, client);
    layout->addWidget(FFindBar);
    setWidget(client);
    setFocusProxy(FEditor);

    FRunTimer = new QTimer(this);
    FRunTimer->setObjectName(QStringLiteral("RunTimer"));
    FRunTimer->setInterval(1);
    // At the top speed every millisecond counts: a coarse timer may fire late.
    FRunTimer->setTimerType(Qt::PreciseTimer);
    FInterpreter = std::make_unique<TInterpreter>(static_cast<TInterpreterHost&>(*this));
    FRun = std::make_unique<TDebugRun>(*FInterpreter, static_cast<TInterpreterHost&>(*this),
                                       static_cast<TRunTimerHost&>(*this));
    connect(FRunTimer, &QTimer::timeout, this, &TScript::RunTimerTimer);
    connect(FRunSpeed, &QSlider::valueChanged, this, &TScript::RunSpeedChange);

    FLintTimer = new QTimer(this);
    FLintTimer->setSingleShot(true);
    FLintTimer->setInterval(LintDelay);
    connect(FLintTimer, &QTimer::timeout, this, &TScript::LintNow);
    connect(FEditor, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT))
            ScheduleLint();
    });

    resize(500, 400);
    UpdateCaption();
}

TScript::~TScript()
{
    // The interpreter and its run call back into the panel; they must go first.
    FRunTimer->stop();
    FRun.reset();
    FInterpreter.reset();
}

void TScript::SetActions(const TActions& actions)
{
    for (QAction* action : FToolActions)
        FToolBar->removeAction(action);
    FToolActions.clear();
    const auto add = [this](QAction* action) {
        FToolBar->insertAction(FRunSpeedAction, action);
        FToolActions << action;
        if (QWidget* button = FToolBar->widgetForAction(action))
            button->setFixedSize(40, 40);
    };
    for (const char* name : BarCommands(TBar::ScriptToolBar)) {
        if (name)
            add(actions[name]);
        else
            FToolActions << FToolBar->insertSeparator(FRunSpeedAction);
    }
    FFindBar->SetKeyActions({actions["ActFind"], actions["ActFindNext"], actions["ActFindPrev"],
                             actions["ActReplace"], actions["ActGotoLine"]});
}

bool TScript::Modified() const
{
    return FEditor->isModified();
}

void TScript::UpdateCaption()
{
    QString name = FFileName;
    if (name.size() > 25) {
        const qsizetype slash = std::max(FFileName.lastIndexOf(QLatin1Char('/')),
                                         FFileName.lastIndexOf(QLatin1Char('\\')));
        const QString directory = FFileName.left(slash + 1);
        name = directory.left(10) + QStringLiteral(" ... ") + directory.right(5) + FFileName.mid(slash + 1);
    }
    QString caption =
        QStringLiteral("Script [%1]").arg(name.isEmpty() ? QStringLiteral("noname") : NativeName::Display(name));
    // Which controller, once there is more than one to mix up.
    const TProject* project = Project();
    if (project && project->Controllers().Count() > 1 && FController < project->Controllers().Count())
        caption += QStringLiteral(" - ") + project->Controllers().Controller(FController).Name();
    SetCaption(caption);
}

void TScript::SetController(int index)
{
    const TProject* project = Project();
    const int count = project ? project->Controllers().Count() : 1;
    index = std::clamp(index, 0, count - 1);
    // The debugger's lamps are the controller's: a run goes on with the
    // controller it started on.
    if (index == FController || FInterpreter->Debug()) {
        ControllersMayHaveChanged();
        return;
    }
    FController = index;
    ControllersMayHaveChanged();
    ScheduleLint();
}

void TScript::ControllersMayHaveChanged()
{
    const TProject* project = Project();
    const int count = project ? project->Controllers().Count() : 1;
    if (FController >= count && !FInterpreter->Debug())
        FController = count - 1;
    const QSignalBlocker blocker(FControllerBox);
    FControllerBox->clear();
    if (project) {
        for (const TController& controller : project->Controllers().List())
            FControllerBox->addItem(controller.Name());
    }
    FControllerBox->setCurrentIndex(FController);
    FControllerAction->setVisible(count > 1);
    FControllerBox->setEnabled(!FInterpreter->Debug());
    UpdateCaption();
    PixelsMayHaveChanged();
}

void TScript::ProjectReplaced()
{
    if (!FInterpreter->Debug())
        FController = 0;
    ControllersMayHaveChanged();
}

void TScript::TControllerDebugger::StartDebug(const TOwningList<TPixel>& pixels)
{
    TScript& s = FScript;
    s.FShown.reset();
    s.FShownAt.clear();
    const TProject* project = s.Project();
    if (!project || project->Controllers().Count() <= 1 || s.FController >= project->Controllers().Count()) {
        s.FInterpreter->StartDebug(pixels);
        s.FControllerBox->setEnabled(false);
        return;
    }
    // The other controllers' lamps keep what they showed when the run
    // started; the script lights its own.
    s.FShown = std::make_unique<TOwningList<TPixel>>();
    for (const TPixel* pixel : pixels) {
        auto copy = std::make_unique<TPixel>(nullptr);
        copy->SetWorkingCopy();
        copy->CopyFrom(*pixel, false);
        s.FShown->Add(std::move(copy));
    }
    for (const qint32 at : project->Controllers().PixelsOf(s.FController))
        if (at < pixels.Count())
            s.FShownAt.push_back(at);
    s.FInterpreter->StartDebug(ControllerLamps(*project, s.FController));
    s.FControllerBox->setEnabled(false);
}

void TScript::TControllerDebugger::StopDebug()
{
    FScript.FInterpreter->StopDebug();
    FScript.FShown.reset();
    FScript.FShownAt.clear();
    FScript.FControllerBox->setEnabled(true);
}

void TScript::NewScript()
{
    FFileName.clear();
    FFormat = {};
    UpdateCaption();
    FEditor->SetLines({QString()});
    Log().AddInfo(QStringLiteral("New script created"));
}

bool TScript::OpenScript(const QString& fileName)
{
    ScriptFile::TContent content;
    if (const QString error = ScriptFile::Read(fileName, content); !error.isEmpty()) {
        Log().AddError(error);
        return false;
    }
    FEditor->SetLines(content.Lines);
    FFormat = content.Format;
    FFileName = fileName;
    UpdateCaption();
    Log().AddInfo(QStringLiteral("Open script file \"%1\"").arg(fileName));
    emit FileOpenedOrSaved(fileName);
    return true;
}

bool TScript::SaveScript(const QString& fileName)
{
    QString name = fileName.isEmpty() ? FFileName : fileName;
    if (name.isEmpty())
        name = FHost.Prompter().SaveFileName(TFileKind::Script);
    if (name.isEmpty()) {
        Log().AddError(QStringLiteral("Script not saved: no file name"));
        return false;
    }
    const QString error = ScriptFile::Write(name, FEditor->Lines(), FFormat);
    if (!error.isEmpty()) {
        Log().AddError(error);
        return false;
    }
    FFileName = name;
    UpdateCaption();
    FEditor->setModified(false);
    FEditor->MarkSaved();
    Log().AddInfo(QStringLiteral("Script saved to file \"%1\"").arg(name));
    emit FileOpenedOrSaved(name);
    return true;
}

bool TScript::CanCloseScript()
{
    if (!Modified())
        return true;
    const QString suffix = FFileName.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(FFileName);
    const QString message = QStringLiteral("Current script%1 not saved!\rDo you want to save it?").arg(suffix);
    switch (FHost.Prompter().AskYesNoCancel(QMessageBox::Question, QStringLiteral("Attention!"), message)) {
    case TPrompter::Yes:
        return SaveScript();
    case TPrompter::No:
        return true;
    case TPrompter::Cancel:
        break;
    }
    return false;
}

int TScript::LineCount() const
{
    return FEditor->LineCount();
}

std::optional<QString> TScript::LineText(int line) const
{
    if (line < 1 || line > FEditor->LineCount())
        return std::nullopt;
    return FEditor->LineText(line - 1);
}

bool TScript::Breakpoint(int line) const
{
    return FEditor->HasBreakpoint(line - 1);
}

void TScript::ToggleBreakpointAtCaret()
{
    FEditor->ToggleBreakpoint(CaretLine() - 1);
}

void TScript::ScheduleLint()
{
    FLintTimer->start();
}

void TScript::LintNow()
{
    FLintTimer->stop();
    FLintedPixels = LintedPixels();
    FLintedOwner = LintedOwner();
    FEditor->SetFindings(ScriptLint::Lint(FEditor->Lines(), FLintedPixels, FLintedOwner));
    emit FindingsChanged();
}

void TScript::PixelsMayHaveChanged()
{
    if (LintedPixels() != FLintedPixels || LintedOwner() != FLintedOwner)
        ScheduleLint();
}

int TScript::CaretLine() const
{
    int line = 0;
    int index = 0;
    FEditor->getCursorPosition(&line, &index);
    return line + 1;
}

void TScript::SetCaretLine(int line)
{
    // Moves the caret without scrolling to it: ShowCaret does that, except
    // at the top speed.
    const long position = FEditor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                                 long(std::clamp(line, 1, FEditor->LineCount()) - 1));
    FEditor->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, position);
    // Every step ends by moving the caret to the next line. The ticks of a
    // run report once per batch instead (see RunTimerTimer).
    if (!FRunTimer->isActive())
        emit InterpreterChanged();
}

void TScript::SetReadOnly(bool value)
{
    FEditor->setReadOnly(value);
    FFindBar->UpdateReadOnly();
    // Debugging started or ended.
    emit InterpreterChanged();
}

void TScript::ShowCaret()
{
    FEditor->ensureCursorVisible();
    RepaintEditor();
}

void TScript::RepaintEditor()
{
    // Only the next line and the run-to target can have colours of their own.
    FEditor->ApplyLineColors({FInterpreter->NextLine(), FRun->RunToLine()},
                             [this](int line, TColor& foreground, TColor& background) {
                                 return FInterpreter->Debug() &&
                                        FRun->SpecialLineColors(line, foreground, background);
                             });
    FEditor->viewport()->update();
}

void TScript::RunTimerTimer()
{
    if (!AtTopSpeed()) {
        Tick();
        emit InterpreterChanged();
        return;
    }
    // The system wakes a 1 ms timer late now and then, and Qt starts the
    // period afresh after a late tick: about one tick in ten would be lost.
    // The ticks due since the run began at this speed are caught up instead,
    // a few per event so that the window stays responsive; a backlog beyond
    // that (a machine too slow for the speed) is dropped.
    const qint64 due = FRunClock.nsecsElapsed() / 1000000;
    int budget = MaxCatchUpTicks;
    do
        Tick();
    while (--budget > 0 && AtTopSpeed() && FTicksAtSpeed < due);
    FTicksAtSpeed = std::max(FTicksAtSpeed, due);
    emit InterpreterChanged();
}

void TScript::Tick()
{
    ++FTicksAtSpeed;
    ++FTickCount;
    FRun->RunTimerTimer();
}

void TScript::StartRunTimer(int interval)
{
    FRunTimer->start(interval);
    FRunClock.start();
    FTicksAtSpeed = 0;
    // At the top speed the editor is left unpainted until the run ends or
    // slows down: painting the moving caret would cost more than the steps.
    FreezeEditor(AtTopSpeed());
}

void TScript::StopRunTimer()
{
    FRunTimer->stop();
    FreezeEditor(false);
    // A stopped run leaves its wait to be shown afresh.
    emit InterpreterChanged();
    // The run's last state is on the screen when it stops, also when it
    // stops by leaving debug mode.
    FHost.FinishPendingShow();
}

bool TScript::AtTopSpeed() const
{
    return FRunTimer->isActive() && FRunTimer->interval() == TDebugRun::RunIntervalOf(TDebugRun::MaxRunSpeed);
}

void TScript::FreezeEditor(bool frozen)
{
    QWidget* viewport = FEditor->viewport();
    if (viewport->updatesEnabled() != frozen)
        return;
    viewport->setUpdatesEnabled(!frozen);
    if (!frozen)
        ShowCaret();
}

void TScript::ShowPixels(const TOwningList<TPixel>& pixels)
{
    if (!FShown) {
        FHost.ShowPixels(pixels, AtTopSpeed());
        return;
    }
    const size_t count = std::min(FShownAt.size(), size_t(pixels.Count()));
    for (size_t place = 0; place < count; ++place)
        (*FShown)[FShownAt[place]]->CopyFrom(*pixels[int(place)], false);
    FHost.ShowPixels(*FShown, AtTopSpeed());
}

int TScript::LintedPixels() const
{
    const TProject* project = Project();
    if (!project)
        return -1;
    // A script drives one controller: its numbers are places on it.
    const TControllers& controllers = project->Controllers();
    return controllers.LampCount(std::min(FController, controllers.Count() - 1));
}

QString TScript::LintedOwner() const
{
    const TProject* project = Project();
    if (!project)
        return {};
    const TControllers& controllers = project->Controllers();
    return controllers.LampOwner(std::min(FController, controllers.Count() - 1));
}

TLogSink& TScript::Log()
{
    return FHost.Log();
}

TProject* TScript::Project() const
{
    return FHost.Project();
}

void TScript::RunSpeedChange(int position)
{
    FRun->RunSpeedChange(position);
    FRunSpeed->setStatusTip(FRun->RunSpeedHint());
}

void TScript::SetRunSpeedVisible(bool visible)
{
    FRunSpeedAction->setVisible(visible);
}
