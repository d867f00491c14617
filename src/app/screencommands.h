#pragma once

#include "screen/tools.h"

class TActions;
class TDocument;
class TProject;

// The fill dialog as the fill tool asks it: loaded with the tool's values,
// centred on a point, shown modally.
class TFillDialogPrompt : public TFillPrompt {
public:
    bool Ask(QPoint centre, TFillValues& values) override;
    TFillValues Current() const override;
    void Keep(const TFillValues& values) override;
};

// The commands that edit the layout and the animation on the virtual
// screen: each action's handler, wired once when the windows exist. The
// frame list's own commands are FrameCommands.
class TScreenCommands {
public:
    void Wire(const TActions& actions);
    TFillPrompt& FillPrompt() { return FFillPrompt; }

    // Moves the selection back inside the bitmap after a rotation.
    static void FitSelectionToScreen(TProject& project);
    void ActCloneExecute();

private:
    TFillDialogPrompt FFillPrompt;
    static TProject* Project();
    static TDocument& Document();
};
