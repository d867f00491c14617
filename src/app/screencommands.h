#pragma once

#include "screen/tools.h"

class TActions;
class TAnimForm;
class TDocument;
class TFillDlg;
class TLogSink;
class TOptions;
class TProject;
class TWorkScreen;

// The fill dialog as the fill tool asks it: loaded with the tool's values,
// centred on a point, shown modally.
class TFillDialogPrompt : public TFillPrompt {
public:
    explicit TFillDialogPrompt(TFillDlg& dialog) : FDialog(dialog) {}
    bool Ask(QPoint centre, TFillValues& values) override;
    TFillValues Current() const override;
    void Keep(const TFillValues& values) override;

private:
    TFillDlg& FDialog;
};

// The commands that edit the layout and the animation on the virtual
// screen: each action's handler, wired once when the windows exist. The
// frame list's own commands are FrameCommands.
class TScreenCommands {
public:
    // What the handlers work with, handed by the windows' composition root.
    struct TUses {
        TDocument& Document;
        TLogSink& Log;
        const TOptions& Options;
        TWorkScreen& Screen;
        TAnimForm& FrameList;
        TFillDlg& FillDialog;
    };
    explicit TScreenCommands(const TUses& uses) : FUses(uses), FFillPrompt(uses.FillDialog) {}

    void Wire(const TActions& actions);
    TFillPrompt& FillPrompt() { return FFillPrompt; }

    // Moves the selection back inside the bitmap after a rotation.
    static void FitSelectionToScreen(TProject& project);
    void ActCloneExecute();

private:
    TUses FUses;
    TFillDialogPrompt FFillPrompt;
    TProject* Project() const;
    TDocument& Document() const;
};
