#include "windows.h"

#include "effectdlg.h"
#include "filldlg.h"
#include "historypanel.h"
#include "importimagedlg.h"
#include "info.h"
#include "lcw.h"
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

#include "recovery.h"
#include "settings.h"
#include "settingswriter.h"

#include "document/document.h"

#include <QSettings>

#include <cassert>

namespace {
TWindows* CurrentWindows = nullptr;

const std::initializer_list<TStoredProperty> FillDlgProperties = {
    {"EB", "Value"}, {"EG", "Value"}, {"ER", "Value"}, {"Fade", "Value"}, {"Bright", "Value"}};
const std::initializer_list<TStoredProperty> ScriptProperties = {
    {"Script", "Height"}, {"Script", "Left"}, {"RunSpeed", "Position"}, {"Script", "Top"}, {"Script", "Width"}};
const std::initializer_list<TStoredProperty> WorkScreenProperties = {{"WorkScreen", "Zoom"}};

// Runs the body with the settings' section of one window open.
template <class Body>
void InSection(QSettings* settings, const char* section, Body body)
{
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(section));
    body(*settings);
    settings->endGroup();
}
// The script panel's view of the program: the current prompter (tests put in
// their own), the log, the document's project and the virtual screen.
class TWindowsScriptHost : public TScriptPanelHost {
public:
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
} // namespace

bool WindowsExist()
{
    return CurrentWindows != nullptr;
}

TWindows& Windows()
{
    assert(CurrentWindows);
    return *CurrentWindows;
}

TWindows::TWindows(const QString& settingsFile)
{
    assert(!CurrentWindows);
    CurrentWindows = this;
    if (!settingsFile.isEmpty())
        FSettings = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
    FDocument = std::make_unique<TDocument>();
    FMain = std::make_unique<TLCW>();
    LCW = FMain.get();
    auto prompter = std::make_unique<TDialogPrompter>(LCW);
    InSection(FSettings.get(), "FileDialogs", [&prompter](QSettings& s) {
        prompter->SetFolder(TFileKind::Project, s.value(QStringLiteral("ProjectFolder")).toString());
        prompter->SetFolder(TFileKind::Script, s.value(QStringLiteral("ScriptFolder")).toString());
        prompter->SetFolder(TFileKind::Image, s.value(QStringLiteral("ImageFolder")).toString());
        prompter->SetFolder(TFileKind::Gif, s.value(QStringLiteral("GifFolder")).toString());
        prompter->SetFolder(TFileKind::PngSequence, s.value(QStringLiteral("PngSequenceFolder")).toString());
    });
    FPrompter = std::move(prompter);
    Opt = new TOpt(LCW);
    InSection(FSettings.get(), "Opt", [this](QSettings& s) { Opt->RestoreSettings(s); });
    FillDlg = new TFillDlg(LCW);
    InSection(FSettings.get(), "FillDlg", [this](QSettings& s) {
        StoredProperty::Restore(s, *FillDlg, FillDlgProperties);
        FillDlg->RestoreProperties();
    });
    NewPrjDlg = new TNewPrjDlg(LCW);
    InSection(FSettings.get(), "NewPrjDlg", [this](QSettings& s) { NewPrjDlg->RestoreSettings(s); });
    EffectDlg = new TEffectDlg(LCW);
    InSection(FSettings.get(), "EffectDlg", [this](QSettings& s) { EffectDlg->RestoreSettings(s); });
    Log = new TLog(LCW);
    AnimForm = new TAnimForm(LCW, *FDocument, [this]() -> TPrompter& { return Prompter(); });
    Info = new TInfo(LCW);
    WorkScreen = new TWorkScreen(LCW, *FDocument, *Log);
    InSection(FSettings.get(), "WorkScreen",
              [this](QSettings& s) { StoredProperty::Restore(s, *WorkScreen, WorkScreenProperties); });
    PropForm = new TPropForm(LCW, *FDocument);
    FScriptHost = std::make_unique<TWindowsScriptHost>();
    Script = new TScript(LCW, *FScriptHost);
    InSection(FSettings.get(), "Script", [this](QSettings& s) { StoredProperty::Restore(s, *Script, ScriptProperties); });
    History = new THistoryPanel(LCW, *FDocument);
    Problems = new TProblemsPanel(LCW);
    Watch = new TWatchPanel(LCW, Script->Interpreter());
    ImportImageDlg = new TImportImageDlg(LCW);
    InSection(FSettings.get(), "ImportImageDlg", [this](QSettings& s) { ImportImageDlg->RestoreSettings(s); });
    QObject::connect(Script, &TScript::InterpreterChanged, Watch, &TWatchPanel::MarkDirty);

    InSection(FSettings.get(), "RecentFiles", [this](QSettings& s) { LCW->RecentFiles().Restore(s); });

    // The windows exist: connect what works across them.
    LCW->WireCommands();

    if (FSettings) {
        FSettingsWriter = std::make_unique<TSettingsWriter>(
            *FSettings, [this](QSettings& s) { StoreSettings(s); },
            [this](const QString& error) { Log->AddError(error); });
        // The recent files change also when a later start hands files over.
        TSettingsWriter* writer = FSettingsWriter.get();
        QObject::connect(FDocument.get(), &TDocument::ProjectReplaced, writer, &TSettingsWriter::Poke);
        QObject::connect(FDocument.get(), &TDocument::Saved, writer, &TSettingsWriter::Poke);
        QObject::connect(Script, &TScript::FileOpenedOrSaved, writer, &TSettingsWriter::Poke);
        writer->Also([this] { LCW->SaveChangedLayout(); });
    }
}

void TWindows::StartRecovery(const QString& folder, const QString& identifier, int interval)
{
    FRecovery = std::make_unique<TRecovery>(*FDocument, folder, identifier, interval);
}

void TWindows::StoreSettings(QSettings& settings) const
{
    QSettings* target = &settings;
    if (const auto* dialogs = dynamic_cast<const TDialogPrompter*>(FPrompter.get())) {
        InSection(target, "FileDialogs", [dialogs](QSettings& s) {
            s.setValue(QStringLiteral("ProjectFolder"), dialogs->Folder(TFileKind::Project));
            s.setValue(QStringLiteral("ScriptFolder"), dialogs->Folder(TFileKind::Script));
            s.setValue(QStringLiteral("ImageFolder"), dialogs->Folder(TFileKind::Image));
            s.setValue(QStringLiteral("GifFolder"), dialogs->Folder(TFileKind::Gif));
            s.setValue(QStringLiteral("PngSequenceFolder"), dialogs->Folder(TFileKind::PngSequence));
        });
    }
    InSection(target, "Opt", [this](QSettings& s) { Opt->SaveSettings(s); });
    InSection(target, "FillDlg", [this](QSettings& s) { StoredProperty::Save(s, *FillDlg, FillDlgProperties); });
    InSection(target, "NewPrjDlg", [this](QSettings& s) { NewPrjDlg->SaveSettings(s); });
    InSection(target, "EffectDlg", [this](QSettings& s) { EffectDlg->SaveSettings(s); });
    InSection(target, "ImportImageDlg", [this](QSettings& s) { ImportImageDlg->SaveSettings(s); });
    InSection(target, "Script", [this](QSettings& s) { StoredProperty::Save(s, *Script, ScriptProperties); });
    InSection(target, "WorkScreen", [this](QSettings& s) { StoredProperty::Save(s, *WorkScreen, WorkScreenProperties); });
    InSection(target, "RecentFiles", [this](QSettings& s) { LCW->RecentFiles().Save(s); });
}

TWindows::~TWindows()
{
    // Whatever the windows do as they go is no reason to drop or rewrite the
    // copy of the project: only a normal close removes it.
    FRecovery.reset();
    if (FSettingsWriter) {
        FSettingsWriter->WriteAll();
        FSettingsWriter.reset();
    }
    // Later windows may still log while they go, so they go first and the
    // log goes after them; every pointer is cleared as its window is freed.
    // The project goes before the windows that it reports to.
    FDocument->Close();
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
    FMain.reset();
    LCW = nullptr;
    FDocument.reset();
    CurrentWindows = nullptr;
}

void TWindows::SetPrompter(std::unique_ptr<TPrompter> prompter)
{
    FPrompter = std::move(prompter);
}

QList<QWidget*> TWindows::All() const
{
    return {LCW, Opt, FillDlg, NewPrjDlg, Log, AnimForm, Info, WorkScreen, PropForm, Script};
}
