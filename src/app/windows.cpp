#include "windows.h"

#include "filldlg.h"
#include "info.h"
#include "lcw.h"
#include "log.h"
#include "newprjdlg.h"
#include "opt.h"
#include "prompter.h"
#include "propform.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/scriptpanel.h"

#include <cassert>

namespace {
TWindows* CurrentWindows = nullptr;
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

TWindows::TWindows()
{
    assert(!CurrentWindows);
    CurrentWindows = this;
    FMain = std::make_unique<TLCW>();
    LCW = FMain.get();
    FPrompter = std::make_unique<TDialogPrompter>(LCW);
    Opt = new TOpt(LCW);
    FillDlg = new TFillDlg(LCW);
    NewPrjDlg = new TNewPrjDlg(LCW);
    Log = new TLog(LCW);
    AnimForm = new TAnimForm(LCW);
    Info = new TInfo(LCW);
    WorkScreen = new TWorkScreen(LCW);
    PropForm = new TPropForm(LCW);
    Script = new TScript(LCW);

    // The windows exist: connect what works across them.
    LCW->WireCommands();
}

TWindows::~TWindows()
{
    // Later windows may still log while they go, so they go first and the
    // log goes after them; every pointer is cleared as its window is freed.
    // The project goes before the windows that it reports to.
    AnimForm->SetProject(nullptr);
    WorkScreen->DestroyProject();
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
    delete NewPrjDlg;
    NewPrjDlg = nullptr;
    delete FillDlg;
    FillDlg = nullptr;
    delete Opt;
    Opt = nullptr;
    FMain.reset();
    LCW = nullptr;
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
