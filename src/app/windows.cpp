/*
 * Builds the program's windows around one document and one settings object, connects them, and
 * takes them down again. The constructor makes the shared objects first, then the windows, filling
 * those that have a section in the ini file from it, and lets WireCommands give the command
 * handlers references to what was built. From then on actions drive the handlers, and changes in
 * the document, script or settings poke a writer that calls StoreSettings. The destructor runs
 * this backwards: what watches the windows stops first, then the windows go, and the document is
 * freed near the end. Both orders matter, because the objects hold plain references and pointers
 * to one another.
 */
#include "windows.h"

#include "controllerspanel.h"
#include "effectdlg.h"
#include "filldlg.h"
#include "historypanel.h"
#include "importimagedlg.h"
#include "info.h"
#include "lcw.h"
#include "mainmenu.h"
#include "ui/log.h"
#include "newprjdlg.h"
#include "opt.h"
#include "ui/prompter.h"
#include "propform.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/ui/problemspanel.h"
#include "script/ui/scriptpanel.h"
#include "script/ui/watchpanel.h"

#include "controllercommands.h"
#include "venuecommands.h"
#include "effectcommands.h"
#include "exportcommands.h"
#include "framecommands.h"
#include "helpcommands.h"
#include "imagecommands.h"
#include "layoutcommands.h"
#include "projectcommands.h"
#include "screencommands.h"
#include "scriptcommands.h"
#include "showruncommands.h"
#include "outputcommands.h"
#include "listencommands.h"

#include "appsettings.h"
#include "recovery.h"
#include "settings.h"
#include "settingseffects.h"
#include "settingswriter.h"

#include "document/document.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractEventDispatcher>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTextEdit>

#include <cassert>

namespace {
// Set at the start of the constructor and cleared as the destructor's last statement, so Windows()
// also answers while the set is being built or taken down. In those phases some of its window
// pointers are null.
TWindows* CurrentWindows = nullptr;

// One list serves both Restore in the constructor and Save in StoreSettings, so a value added here
// is read and written alike. The same holds for the two lists below.
const std::initializer_list<TStoredProperty> FillDlgProperties = {
    {"EB", "Value"}, {"EG", "Value"}, {"ER", "Value"}, {"Fade", "Value"}, {"Bright", "Value"}};
const std::initializer_list<TStoredProperty> ScriptProperties = {
    {"Script", "Height"}, {"Script", "Left"}, {"RunSpeed", "Position"}, {"Script", "Top"}, {"Script", "Width"}};
const std::initializer_list<TStoredProperty> WorkScreenProperties = {{"WorkScreen", "Zoom"}};

// Runs the body with the settings' section of one window open.
template <class Body>
void InSection(QSettings* settings, const char* section, Body body)
{
    // Without a settings file the body does not run at all, so whatever it would have loaded keeps
    // the value it was made with.
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(section));
    body(*settings);
    // QSettings groups nest, so a group left open would shift every later section: after "Opt",
    // the values of "FillDlg" would be looked up under "Opt/FillDlg".
    settings->endGroup();
}
// The script panel's view of the program: the current prompter (tests put in
// their own), the log, the document's project and the virtual screen.
class TWindowsScriptHost : public TScriptPanelHost {
public:
    // Looked up at each call instead of kept, so a prompter put in later through SetPrompter is
    // used from the next question on. The other methods also go through Windows() and so need the
    // set, and the window they name, to exist.
    TPrompter& Prompter() override { return Windows().Prompter(); }
    TLogSink& Log() override { return *Windows().Log; }
    TProject* Project() const override { return Windows().Document().Project(); }
    void ShowPixels(const TOwningList<TPixel>& pixels, bool atRefresh) override
    {
        if (atRefresh)
            Windows().WorkScreen->ShowPixelsAtRefresh(pixels);
        else
            Windows().WorkScreen->ShowPixels(pixels);
    }
    void FinishPendingShow() override { Windows().WorkScreen->FinishPendingShow(); }
};

enum class TTextEdit { Cut, Copy, Paste };

// The clipboard commands act on whichever text field has the keyboard.
void EditFocusedText(TTextEdit edit)
{
    // This is null when no widget of the program has the keyboard. qobject_cast passes null on, so
    // every test below fails and the command does nothing. The same happens for a combo box that
    // is not editable, whose lineEdit() is null.
    QWidget* focused = QApplication::focusWidget();
    // Spin boxes and editable combo boxes keep their text in a line edit.
    if (qobject_cast<QAbstractSpinBox*>(focused))
        focused = focused->findChild<QLineEdit*>();
    else if (auto* combo = qobject_cast<QComboBox*>(focused))
        focused = combo->lineEdit();
    // The four field classes share no base class that declares cut, copy and paste, so a generic
    // lambda is compiled once for each of them.
    const auto apply = [edit](auto* field) {
        switch (edit) {
        case TTextEdit::Cut: field->cut(); break;
        case TTextEdit::Copy: field->copy(); break;
        case TTextEdit::Paste: field->paste(); break;
        }
    };
    // Tests the widget found above, which for a spin box or a combo box is by now its inner line
    // edit. At most one branch runs; a focused widget of another kind is left alone.
    if (auto* line = qobject_cast<QLineEdit*>(focused))
        apply(line);
    else if (auto* text = qobject_cast<QTextEdit*>(focused))
        apply(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        apply(plain);
    else if (auto* script = qobject_cast<QsciScintilla*>(focused))
        apply(script);
}
} // namespace

// WireCommands fills this with designated initializers, which C++ requires in the order of
// declaration: a member moved here must be moved there too. Freeing the struct destroys the
// members from the last to the first.
struct TWindows::TCommands {
    TProjectCommands Project;
    TScreenCommands Screen;
    TFrameCommands Frames;
    TEffectCommands Effects;
    TImageCommands Image;
    TExportCommands Export;
    TScriptCommands Script;
    THelpCommands Help;
    TLayoutCommands Layout;
    TControllerCommands Controllers;
    TVenueCommands Venue;
    std::unique_ptr<TShowRunCommands> ShowRun;
    // Held by pointer, which lets the destructor of TWindows end the output early while the other
    // handlers stay in place.
    std::unique_ptr<TOutputCommands> Output;
    std::unique_ptr<TListenCommands> Listen;
};

TLayoutCommands& TWindows::LayoutCommands() const
{
    // FCommands is filled by WireCommands near the end of the constructor, so this accessor and
    // the three below must not be called by a window while it is being made.
    return FCommands->Layout;
}

TOutputCommands& TWindows::Output() const
{
    // The destructor frees this handler before it closes the document and deletes the windows, so
    // code that runs during those steps must not ask for it.
    return *FCommands->Output;
}

TShowRunCommands& TWindows::ShowRun() const
{
    return *FCommands->ShowRun;
}

TListenCommands& TWindows::Listen() const
{
    return *FCommands->Listen;
}

bool WindowsExist()
{
    return CurrentWindows != nullptr;
}

TWindows& Windows()
{
    // The set must exist. The assert checks this only in builds that keep asserts; code that may
    // run without a set can ask WindowsExist() first.
    assert(CurrentWindows);
    return *CurrentWindows;
}

// The order of the steps is a chain of dependencies: each object is passed references to earlier
// ones, so a line can move up only as far as the last thing it uses. Stored values are read after
// the object that takes them is made and before WireCommands connects the windows.
TWindows::TWindows(const QString& settingsFile)
{
    assert(!CurrentWindows);
    // Set before anything is built, so that code called while the windows are made can already use
    // Windows(). It finds only the members assigned so far.
    CurrentWindows = this;
    // With an empty name FSettings stays null: each InSection call below then does nothing, and no
    // settings writer is made at the end.
    if (!settingsFile.isEmpty())
        FSettings = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
    FDocument = std::make_unique<TDocument>();
    FOptions = std::make_unique<TSettings>();
    // Loaded before the main window and the dialogs are made, so they start with the user's stored
    // options and not the defaults.
    InSection(FSettings.get(), "Opt", [this](QSettings& s) { FOptions->Load(s); });
    InSection(FSettings.get(), "Output", [this](QSettings& s) {
        // A missing or unreadable value gives a null QUuid. StoreSettings leaves a null one out,
        // so it never writes an empty identifier to the file.
        FOptions->SetOutputCid(QUuid::fromString(s.value(QStringLiteral("Cid")).toString()));
    });
    InSection(FSettings.get(), "ShowRun", [this](QSettings& s) {
        FOptions->SetControllersFolder(s.value(QStringLiteral("ControllersFolder")).toString());
    });
    FMain = std::make_unique<TLCW>();
    LCW = FMain.get();
    // Kept as the concrete type until its folders are filled in, then moved into FPrompter, which
    // knows it only as a TPrompter. StoreSettings has to cast back to reach the folders.
    auto prompter = std::make_unique<TDialogPrompter>(LCW);
    InSection(FSettings.get(), "FileDialogs", [&prompter](QSettings& s) {
        prompter->SetFolder(TFileKind::Project, s.value(QStringLiteral("ProjectFolder")).toString());
        prompter->SetFolder(TFileKind::Script, s.value(QStringLiteral("ScriptFolder")).toString());
        prompter->SetFolder(TFileKind::Image, s.value(QStringLiteral("ImageFolder")).toString());
        prompter->SetFolder(TFileKind::Gif, s.value(QStringLiteral("GifFolder")).toString());
        prompter->SetFolder(TFileKind::PngSequence, s.value(QStringLiteral("PngSequenceFolder")).toString());
    });
    FPrompter = std::move(prompter);
    Opt = new TOpt(LCW, *FOptions);
    // The autosave settings count from the moment the dialog closes.
    QObject::connect(Opt, &TOpt::Hidden, LCW, &TLCW::ApplyAutosave);
    FillDlg = new TFillDlg(LCW);
    // RestoreProperties comes second because it has to see the values that Restore has just put
    // into the dialog.
    InSection(FSettings.get(), "FillDlg", [this](QSettings& s) {
        StoredProperty::Restore(s, *FillDlg, FillDlgProperties);
        FillDlg->RestoreProperties();
    });
    NewPrjDlg = new TNewPrjDlg(LCW);
    InSection(FSettings.get(), "NewPrjDlg", [this](QSettings& s) { NewPrjDlg->RestoreSettings(s); });
    EffectDlg = new TEffectDlg(LCW);
    InSection(FSettings.get(), "EffectDlg", [this](QSettings& s) { EffectDlg->RestoreSettings(s); });
    Log = new TLog(LCW);
    // The form gets a function instead of a reference to the prompter, since SetPrompter frees the
    // old one and a kept reference would dangle.
    AnimForm = new TAnimForm(LCW, *FDocument, [this]() -> TPrompter& { return Prompter(); });
    Info = new TInfo(LCW);
    // Takes the log by reference, so Log must be made before it and, in the destructor, freed
    // after it.
    WorkScreen = new TWorkScreen(LCW, *FDocument, *Log);
    // Visibility is asked through a function because it changes later. That function reads LCW, so
    // the destructor drops this object before the main window goes.
    FOptionEffects = std::make_unique<TSettingsEffects>(
        *FOptions, *FDocument, [this] { return LCW->isVisible(); });
    InSection(FSettings.get(), "WorkScreen",
              [this](QSettings& s) { StoredProperty::Restore(s, *WorkScreen, WorkScreenProperties); });
    PropForm = new TPropForm(LCW, *FDocument);
    // The panel made next keeps working through this host, so the host has to come first and
    // outlive it. The destructor deletes Script itself, while the host is a member and goes after
    // the destructor's body has ended.
    FScriptHost = std::make_unique<TWindowsScriptHost>();
    Script = new TScript(LCW, *FScriptHost);
    InSection(FSettings.get(), "Script", [this](QSettings& s) { StoredProperty::Restore(s, *Script, ScriptProperties); });
    History = new THistoryPanel(LCW, *FDocument);
    Problems = new TProblemsPanel(LCW);
    // Handed the script panel's present interpreter, so Script must exist by now. The
    // InterpreterChanged connection below marks the panel dirty when that interpreter is
    // exchanged.
    Watch = new TWatchPanel(LCW, Script->Interpreter());
    ImportImageDlg = new TImportImageDlg(LCW);
    Controllers = new TControllersPanel(LCW, *FDocument);
    InSection(FSettings.get(), "ImportImageDlg", [this](QSettings& s) { ImportImageDlg->RestoreSettings(s); });
    QObject::connect(Script, &TScript::InterpreterChanged, Watch, &TWatchPanel::MarkDirty);

    // Read before WireCommands, which ties the list to its actions and menus and so finds the
    // stored entries already in place.
    InSection(FSettings.get(), "RecentFiles", [this](QSettings& s) { LCW->RecentFiles().Restore(s); });

    // The windows exist: connect what works across them.
    WireCommands();

    // Comes after all the restoring and wiring, so the signals connected here cannot poke the
    // writer for values that were only just read from the file.
    if (FSettings) {
        // Both functions reach into the windows: one collects their values, the other reports a
        // failed write in the log. The writer must therefore be gone before the first window is
        // deleted.
        FSettingsWriter = std::make_unique<TSettingsWriter>(
            *FSettings, [this](QSettings& s) { StoreSettings(s); },
            [this](const QString& error) { Log->AddError(error); });
        // The recent files change also when a later start hands files over.
        TSettingsWriter* writer = FSettingsWriter.get();
        QObject::connect(FDocument.get(), &TDocument::ProjectReplaced, writer, &TSettingsWriter::Poke);
        QObject::connect(FDocument.get(), &TDocument::Saved, writer, &TSettingsWriter::Poke);
        QObject::connect(Script, &TScript::FileOpenedOrSaved, writer, &TSettingsWriter::Poke);
        // The settings may also change where no input is seen.
        QObject::connect(FOptions.get(), &TSettings::Changed, writer, &TSettingsWriter::Poke);
        // The layout of the main window is not among the values StoreSettings collects, so it is
        // handed to the writer as a job of its own.
        writer->Also([this] { LCW->SaveChangedLayout(); });
    }
}

void TWindows::StartRecovery(const QString& folder, const QString& identifier, int interval)
{
    // Holds a reference to the document, so it has to be dropped before the document is freed; the
    // destructor does that first of all. A second call replaces the earlier recovery object.
    FRecovery = std::make_unique<TRecovery>(*FDocument, folder, identifier, interval);
}

// The counterpart of the reads in the constructor: section and key names must match those there,
// or a value is written that no start reads back. It reads from the windows, so it may run only
// while all of them exist.
void TWindows::StoreSettings(QSettings& settings) const
{
    QSettings* target = &settings;
    // A prompter put in through SetPrompter may be of another class and have no folders. The cast
    // then gives null, and the section keeps what the file already holds.
    if (const auto* dialogs = dynamic_cast<const TDialogPrompter*>(FPrompter.get())) {
        InSection(target, "FileDialogs", [dialogs](QSettings& s) {
            s.setValue(QStringLiteral("ProjectFolder"), dialogs->Folder(TFileKind::Project));
            s.setValue(QStringLiteral("ScriptFolder"), dialogs->Folder(TFileKind::Script));
            s.setValue(QStringLiteral("ImageFolder"), dialogs->Folder(TFileKind::Image));
            s.setValue(QStringLiteral("GifFolder"), dialogs->Folder(TFileKind::Gif));
            s.setValue(QStringLiteral("PngSequenceFolder"), dialogs->Folder(TFileKind::PngSequence));
        });
    }
    InSection(target, "Opt", [this](QSettings& s) { FOptions->Save(s); });
    // Until the first export there is nothing to remember, and the file
    // stays as it was.
    if (const QUuid cid = FOptions->OutputCid(); !cid.isNull())
        InSection(target, "Output", [cid](QSettings& s) { s.setValue(QStringLiteral("Cid"), cid.toString()); });
    // An empty folder is not written, so a folder stored earlier stays in the file.
    if (!FOptions->ControllersFolder().isEmpty())
        InSection(target, "ShowRun", [this](QSettings& s) {
            s.setValue(QStringLiteral("ControllersFolder"), FOptions->ControllersFolder());
        });
    InSection(target, "FillDlg", [this](QSettings& s) { StoredProperty::Save(s, *FillDlg, FillDlgProperties); });
    InSection(target, "NewPrjDlg", [this](QSettings& s) { NewPrjDlg->SaveSettings(s); });
    InSection(target, "EffectDlg", [this](QSettings& s) { EffectDlg->SaveSettings(s); });
    InSection(target, "ImportImageDlg", [this](QSettings& s) { ImportImageDlg->SaveSettings(s); });
    InSection(target, "Script", [this](QSettings& s) { StoredProperty::Save(s, *Script, ScriptProperties); });
    InSection(target, "WorkScreen", [this](QSettings& s) { StoredProperty::Save(s, *WorkScreen, WorkScreenProperties); });
    InSection(target, "RecentFiles", [this](QSettings& s) { LCW->RecentFiles().Save(s); });
}

// Works from the observers inwards: first the objects that react to the windows, then the output
// and the project, then the windows in nearly the reverse order of their making, and last what
// they refer to. A new window needs its delete placed before those of the windows it uses.
TWindows::~TWindows()
{
    // Whatever the windows do as they go is no reason to drop or rewrite the
    // copy of the project: only a normal close removes it.
    FRecovery.reset();
    // The windows it acts on are about to go.
    FOptionEffects.reset();
    if (FSettingsWriter) {
        // The last chance to store anything: StoreSettings still finds every window here. The
        // writer is freed straight after, so signals sent while the windows go can no longer start
        // a write.
        FSettingsWriter->WriteAll();
        FSettingsWriter.reset();
    }
    // Later windows may still log while they go, so they go first and the
    // log goes after them; every pointer is cleared as its window is freed.
    // The project goes before the windows that it reports to.
    // The lamps go black while the screen and the panels the output
    // reports to are still there.
    if (FCommands)
        FCommands->Output.reset();
    // Closes the project but keeps the document object, which the windows still refer to. The
    // object itself is freed near the end.
    FDocument->Close();
    // The windows are deleted one by one to fix their order. Clearing each pointer lets code that
    // still looks through Windows() see null instead of a freed window.
    delete Controllers;
    Controllers = nullptr;
    delete ImportImageDlg;
    ImportImageDlg = nullptr;
    delete Problems;
    Problems = nullptr;
    // It reads the script panel's interpreter.
    delete Watch;
    Watch = nullptr;
    delete History;
    History = nullptr;
    delete Script;
    Script = nullptr;
    delete PropForm;
    PropForm = nullptr;
    delete WorkScreen;
    WorkScreen = nullptr;
    delete Info;
    Info = nullptr;
    delete AnimForm;
    AnimForm = nullptr;
    // By now the work screen, which was given a reference to the log, is gone, and so is the
    // settings writer that reported its errors here.
    delete Log;
    Log = nullptr;
    delete EffectDlg;
    EffectDlg = nullptr;
    delete NewPrjDlg;
    NewPrjDlg = nullptr;
    delete FillDlg;
    FillDlg = nullptr;
    delete Opt;
    Opt = nullptr;
    // The handlers go with the main window whose commands they serve.
    FCommands.reset();
    FMain.reset();
    LCW = nullptr;
    // The options and the document outlive the main window and every panel and dialog, as many of
    // these were made with references to them.
    FOptions.reset();
    FDocument.reset();
    CurrentWindows = nullptr;
}

void TWindows::SetPrompter(std::unique_ptr<TPrompter> prompter)
{
    // Frees the previous prompter, so a reference taken earlier from Prompter() is no longer
    // valid. The handlers are not affected: they hold a function that asks anew.
    FPrompter = std::move(prompter);
}

QList<QWidget*> TWindows::All() const
{
    // Holds the main window and nine others, not every window there is: EffectDlg, for one, is
    // made between NewPrjDlg and Log but is left out, as are the history, problems, watch and
    // controllers panels.
    return {LCW, Opt, FillDlg, NewPrjDlg, Log, AnimForm, Info, WorkScreen, PropForm, Script};
}

// Needs every window and the options to exist, since it dereferences their pointers to fill the
// handlers. The handlers are all made first and wired afterwards, because some connections below
// need several of them.
void TWindows::WireCommands()
{
    const TActions& actions = LCW->Actions();
    const TMainMenus& menus = LCW->Menus();
    // Tests put in a prompter of their own after the windows are made.
    const auto prompter = [this]() -> TPrompter& { return Prompter(); };
    TDocument& document = Document();
    // Each handler is given just the objects it works with, so a new dependency is added to its
    // own struct and here. These are references into this set, and the handlers must not be used
    // once the windows are deleted.
    FCommands.reset(new TCommands{
        .Project = TProjectCommands({.Document = document,
                                     .Prompter = prompter,
                                     .Log = *Log,
                                     .Options = *FOptions,
                                     .NewProjectDialog = *NewPrjDlg,
                                     .Main = *LCW,
                                     .Screen = *WorkScreen,
                                     .Script = *Script}),
        .Screen = TScreenCommands({.Document = document,
                                   .Log = *Log,
                                   .Options = *FOptions,
                                   .Screen = *WorkScreen,
                                   .FrameList = *AnimForm,
                                   .FillDialog = *FillDlg}),
        .Frames = TFrameCommands({.Document = document, .FrameList = *AnimForm, .Log = *Log}),
        .Effects = TEffectCommands(
            {.Document = document, .FrameList = *AnimForm, .Dialog = *EffectDlg, .Screen = *WorkScreen, .Log = *Log}),
        .Image = TImageCommands({.Document = document,
                                 .Prompter = prompter,
                                 .Log = *Log,
                                 .FrameList = *AnimForm,
                                 .Dialog = *ImportImageDlg,
                                 .Main = *LCW}),
        .Export = TExportCommands({.Document = document, .Prompter = prompter, .Log = *Log}),
        .Script = TScriptCommands({.Document = document,
                                   .Prompter = prompter,
                                   .Log = *Log,
                                   .Options = *FOptions,
                                   .Settings = *FOptions,
                                   .Script = *Script,
                                   .Screen = *WorkScreen}),
        .Help = THelpCommands({.Main = *LCW}),
        .Layout = TLayoutCommands({.Document = document, .Screen = *WorkScreen, .Log = *Log, .Main = *LCW}),
        .Controllers = TControllerCommands({.Document = document, .Prompter = prompter, .Log = *Log, .Main = *LCW}),
        .Venue = TVenueCommands({.Document = document, .Prompter = prompter, .Log = *Log, .Main = *LCW}),
        .ShowRun = std::make_unique<TShowRunCommands>(TShowRunCommands::TUses{.Document = document,
                                                                             .Prompter = prompter,
                                                                             .Log = *Log,
                                                                             .Settings = *FOptions,
                                                                             .Main = *LCW,
                                                                             .Script = *Script,
                                                                             .Screen = *WorkScreen}),
        .Output = std::make_unique<TOutputCommands>(TOutputCommands::TUses{.Document = document,
                                                                           .Log = *Log,
                                                                           .Settings = *FOptions,
                                                                           .Screen = *WorkScreen,
                                                                           .Controllers = *Controllers,
                                                                           .Info = Info->Line()}),
        .Listen = std::make_unique<TListenCommands>(TListenCommands::TUses{
            .Document = document, .Log = *Log, .Screen = *WorkScreen, .Info = Info->Line()}),
    });
    // The main window gets the project and script handlers before any action is wired, so it can
    // already reach them when the first command fires.
    LCW->SetCommands(FCommands->Project, FCommands->Script);
    FCommands->Screen.Wire(actions);
    FCommands->Frames.Wire(actions);
    FCommands->Effects.Wire(actions);
    FCommands->Image.Wire(actions);
    FCommands->Export.Wire(actions);
    FCommands->Script.Wire(actions);
    FCommands->Help.Wire(actions);
    FCommands->Layout.Wire(actions);
    FCommands->Venue.Wire(actions);
    FCommands->Controllers.Wire(actions);
    // The panel is given the same action object that the handlers are wired to, so its state is
    // shared and not copied.
    Controllers->SetOutputsCommand(actions["ActOutputs"]);
    FCommands->ShowRun->Wire(actions);
    FCommands->Output->Wire(actions);
    FCommands->Listen->Wire(actions);
    // The address points into the TCommands object on the heap, which stays in place until
    // FCommands is reset. The screen is deleted before that, so the pointer never outlives its
    // target.
    WorkScreen->SetActions(&LCW->Actions(), &FCommands->Screen.FillPrompt());
    // The same line was given to the output and listen handlers above, so three objects share it.
    WorkScreen->SetInfoLine(&Info->Line());
    AnimForm->SetToolActions(BarActions(TBar::FrameToolBar, actions, menus));
    AnimForm->SetPopupActions(BarActions(TBar::FramePopup, actions, menus));
    // Keeps the frame list in step with the frame that the screen shows during a preview.
    QObject::connect(WorkScreen, &TWorkScreen::PreviewFrameShown, AnimForm, &TAnimForm::ShowPlayingFrame);
    AnimForm->SetKeyActions({actions["ActCutFrames"], actions["ActDuplicateFrames"], actions["ActInsertFrame"],
                                     actions["ActDelFrame"]});
    // The pop-up opens right after the press that chose its rows, before the
    // program went idle again.
    QObject::connect(AnimForm->PopupMenu(), &QMenu::aboutToShow, LCW, &TLCW::ActListUpdate);
    LCW->WireHistory(Document());
    // Every project is debugged by the script panel's interpreter, on the
    // lamps of the panel's controller.
    Document().SetDebugger(&Script->Debugger());
    LCW->WireProblems(*this);
    LCW->WireWorkspace(*this);
    WorkScreen->SetFrameListWidget(AnimForm->FrameList());
    FCommands->Project.Wire(actions);
    // Comes after the project and script handlers exist, as entries of the recent files are tied
    // to both.
    LCW->RecentFiles().Wire(actions, menus, FCommands->Project, FCommands->Script);
    // The element type is spelled out because the three pointers have different classes, from
    // which a plain braced list could not deduce a common type.
    for (TPanel* panel : std::initializer_list<TPanel*>{Log, WorkScreen, PropForm})
        panel->SetReportsActivation(true);
    // A new panel that is opened by an action needs a line here. The names are keys into the main
    // window's actions.
    const std::pair<const char*, TPanel*> panels[] = {
        {"ActInfo", Info},          {"ActLog", Log},           {"ActScriptEditor", Script},
        {"ActScreen", WorkScreen}, {"ActAnimation", AnimForm}, {"ActProp", PropForm},
        {"ActHistory", History},    {"ActWatch", Watch},       {"ActProblems", Problems},
        {"ActControllers", Controllers}};
    // Each lambda copies its panel pointer, since the table is local and gone by the time the
    // action fires.
    for (const auto& [name, panel] : panels)
        QObject::connect(actions[name], &QAction::triggered, LCW, [main = LCW, panel = panel] { main->ShowPanel(panel); });
    QObject::connect(actions["ActExit"], &QAction::triggered, LCW, &QWidget::close);
    QObject::connect(actions["ActOpt"], &QAction::triggered, LCW, [opt = Opt] { opt->exec(); });
    // While the frame list has the keyboard the clipboard commands act on frames.
    // So do copy and paste on lamps while the virtual screen has it.
    const auto orFrames = [main = LCW, list = AnimForm->FrameList(), screen = WorkScreen->PB()](
                              TTextEdit edit, const char* frames, const char* lamps = nullptr) {
        // The returned slot keeps the command names as bare pointers, so they must be string
        // literals. Focus is tested when the command runs, not here.
        return [main, list, screen, edit, frames, lamps] {
            // Cut passes no lamps command, so with the screen focused it skips this branch, fails
            // the frame list test as well and ends in EditFocusedText.
            if (lamps && QApplication::focusWidget() == screen) {
                // Brings the enabled states up to date first, because a command can arrive before
                // the program has gone idle since the last change, and the next line relies on
                // them.
                main->ActListUpdate();
                if (QAction* command = main->Actions()[lamps]; command->isEnabled())
                    command->trigger();
                // Returns even if the lamp command was disabled, so a copy on the screen never
                // turns into a text or frame command.
                return;
            }
            if (QApplication::focusWidget() != list) {
                EditFocusedText(edit);
                return;
            }
            // Refreshed for the same reason as above, before the frame command is looked up and
            // triggered.
            main->ActListUpdate();
            main->Actions()[frames]->trigger();
        };
    };
    QObject::connect(actions["ActEditCut"], &QAction::triggered, LCW, orFrames(TTextEdit::Cut, "ActCutFrames"));
    QObject::connect(actions["ActEditCopy"], &QAction::triggered, LCW, orFrames(TTextEdit::Copy, "ActCopyFrames", "ActCopyLamps"));
    QObject::connect(actions["ActEditPaste"], &QAction::triggered, LCW, orFrames(TTextEdit::Paste, "ActPasteFrames", "ActPasteLamps"));
    // The signal is sent each time the event loop is about to wait, so the states of the actions
    // follow once the pending events are handled, without each change having to announce itself.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, LCW,
                     &TLCW::ActListUpdate);
    // Sets the states once now, since the event loop may not have run yet when the windows are
    // first shown or used.
    LCW->ActListUpdate();
}
