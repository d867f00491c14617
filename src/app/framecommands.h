#pragma once

class TActions;
class TAnimForm;
class TDocument;
class TLogSink;

// The frame list's commands on the chosen frames: up, down, delete, the
// clipboard, duplicate and insert. Each handler reads the chosen rows from
// the frame list and hands them to one operation of the document.
class TFrameCommands {
public:
    // What the handlers work with, handed by the windows' composition root.
    struct TUses {
        TDocument& Document;
        TAnimForm& FrameList;
        TLogSink& Log;
    };
    explicit TFrameCommands(const TUses& uses) : FUses(uses) {}

    void Wire(const TActions& actions);

    // Whether the system clipboard holds frames. The command states read it at
    // every idle moment, so the clipboard is asked once per change of it: a
    // clipboard that another program owns answers only through the display
    // server.
    static bool ClipboardHasFrames();

private:
    TUses FUses;
};
