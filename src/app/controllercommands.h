#pragma once

#include <functional>
#include <vector>

#include <QtGlobal>

class QAction;
class QWidget;
class TActions;
class TDocument;
class TLogSink;
class TPixel;
class TProject;
struct TControllerPlan;
class TPrompter;
class TSplitControllersDlg;

// The commands that put lamps on controllers in template design: assigning
// the selection, splitting the layout (shown on the screen before it is
// made) and tinting the outlines by controller.
class TControllerCommands {
public:
    struct TUses {
        TDocument& Document;
        std::function<TPrompter&()> Prompter;
        TLogSink& Log;
        // Where the dialogs open.
        QWidget& Main;
    };
    explicit TControllerCommands(const TUses& uses) : FUses(uses) {}

    void Wire(const TActions& actions);

    void ActAssignControllerExecute();
    void ActSplitControllersExecute();
    void ActOutputsExecute();

    // The lamps the selection reaches, in template order: a selected clone
    // stands for its lamp.
    static std::vector<TPixel*> SelectedLamps(const TProject& project);
    // The controllers the dialog's choice gives.
    static TControllerPlan SplitOf(const TProject& project, const TSplitControllersDlg& dialog);

private:
    TUses FUses;
    QAction* FTint = nullptr;
};
