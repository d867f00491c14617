#pragma once

#include <functional>

class TActions;
class TDocument;
class TLogSink;
class TPrompter;

// "Export animation as GIF..." and "Export animation as PNG sequence...":
// the animation as the preview plays it, written from a copy of the open
// project, so that the project keeps its colours, picture, mode, modified
// flag and history.
class TExportCommands {
public:
    // What the handlers work with, handed by the windows' composition root.
    struct TUses {
        TDocument& Document;
        std::function<TPrompter&()> Prompter;
        TLogSink& Log;
    };
    explicit TExportCommands(const TUses& uses) : FUses(uses) {}

    void Wire(const TActions& actions);

private:
    TUses FUses;
};
