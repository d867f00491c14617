#pragma once

class TActions;
class TAnimForm;
class TDocument;
class TEffectDlg;
class TLogSink;
class TWorkScreen;

// The effects that write frames: each command opens the effect dialog for
// its effect, plays what OK would write on the virtual screen while the
// dialog is open, and writes the frames as one step.
class TEffectCommands {
public:
    // What the handlers work with, handed by the windows' composition root.
    struct TUses {
        TDocument& Document;
        TAnimForm& FrameList;
        TEffectDlg& Dialog;
        TWorkScreen& Screen;
        TLogSink& Log;
    };
    explicit TEffectCommands(const TUses& uses) : FUses(uses) {}

    void Wire(const TActions& actions);

private:
    TUses FUses;
};
