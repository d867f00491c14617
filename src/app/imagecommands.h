#pragma once

#include <functional>

class QWidget;
class TActions;
class TAnimForm;
class TDocument;
class TImportImageDlg;
class TLogSink;
class TPrompter;

// "Import image into frame...": a picture file's colours go into the
// selected frame, or become new frames, one per picture of an animation.
class TImageCommands {
public:
    // What the handler works with, handed by the windows' composition root.
    struct TUses {
        TDocument& Document;
        std::function<TPrompter&()> Prompter;
        TLogSink& Log;
        TAnimForm& FrameList;
        TImportImageDlg& Dialog;
        // Over which the progress of a long import is shown.
        QWidget& Main;
    };
    explicit TImageCommands(const TUses& uses) : FUses(uses) {}

    void Wire(const TActions& actions);

private:
    TUses FUses;
};
