/*
 * Runs the controller commands: each takes the current project, opens a dialog through the
 * prompter and hands an accepted choice to TDocument, which makes the change. The dialogs run
 * while other events go on, so the project can be replaced meanwhile; a flag set by
 * ProjectAboutToBeReplaced tells the command to leave the old one alone. The split also shows its
 * plan through the project's ControllerLook while its dialog is open. Wire connects the actions
 * and keeps the tint of a newly opened project equal to its action.
 */
#include "controllercommands.h"

#include "assigncontrollerdlg.h"
#include "outputsdlg.h"
#include "splitcontrollersdlg.h"
#include "ui/actiontable.h"
#include "ui/prompter.h"

#include "document/document.h"
#include "project/controllers.h"
#include "project/project.h"

#include <QAction>

#include <algorithm>
#include <unordered_set>

// Gathers the lamps in a set first, so a lamp selected together with two of its clones counts
// once. The second walk, over the template, then gives the order, which the selection does not
// promise.
std::vector<TPixel*> TControllerCommands::SelectedLamps(const TProject& project)
{
    std::unordered_set<const TPixel*> lamps;
    for (const TClone* item : project.Selection()) {
        // IsPixel is what makes the cast valid. An item that is neither a lamp nor has a parent is
        // passed over.
        if (item->IsPixel())
            lamps.insert(static_cast<const TPixel*>(item));
        else if (item->Parent())
            lamps.insert(item->Parent());
    }
    std::vector<TPixel*> result;
    for (TPixel* pixel : project.Template().Pixels())
        if (lamps.count(pixel))
            result.push_back(pixel);
    return result;
}

TControllerPlan TControllerCommands::SplitOf(const TProject& project, const TSplitControllersDlg& dialog)
{
    switch (dialog.Way()) {
    case TSplitControllersDlg::ByColumns: return TControllers::SplitByColumns(project.Template(), dialog.Amount());
    case TSplitControllersDlg::ByRows: return TControllers::SplitByRows(project.Template(), dialog.Amount());
    // Leaves the switch for the return below it, so the function has a result for any value of
    // Way.
    case TSplitControllersDlg::ByCount: break;
    }
    return TControllers::SplitByCount(project.Template(), dialog.Amount());
}

void TControllerCommands::Wire(const TActions& actions)
{
    OnCommand(actions["ActAssignController"], FUses.Log, [this] { ActAssignControllerExecute(); });
    OnCommand(actions["ActSplitControllers"], FUses.Log, [this] { ActSplitControllersExecute(); });
    OnCommand(actions["ActOutputs"], FUses.Log, [this] { ActOutputsExecute(); });
    FTint = actions["ActShowControllers"];
    TDocument& document = FUses.Document;
    // The action is the context of both tint connections, so they end with it. The lambda holds
    // the document and not this object.
    QObject::connect(FTint, &QAction::toggled, FTint, [&document](bool on) {
        if (TProject* project = document.Project()) {
            project->ControllerLook().Tint = on;
            document.ViewPropertiesEdited();
        }
    });
    // The tint is the view's, not the project's: a project opened next is
    // shown as the command says.
    QObject::connect(&document, &TDocument::ProjectReplaced, FTint, [&document, tint = FTint] {
        if (TProject* project = document.Project())
            project->ControllerLook().Tint = tint->isChecked();
    });
}

void TControllerCommands::ActAssignControllerExecute()
{
    TDocument& document = FUses.Document;
    TProject* project = document.Project();
    if (!project)
        return;
    const std::vector<TPixel*> lamps = SelectedLamps(*project);
    if (lamps.empty())
        return;
    const TControllers& controllers = project->Controllers();
    QStringList names;
    for (const TController& controller : controllers.List())
        names << controller.Name();
    TAssignControllerDlg dialog(&FUses.Main);
    // The lamps, the controllers reference and the project pointer all belong to the project of
    // this moment and must not be used once it is replaced.
    bool gone = false;
    QObject::connect(&document, &TDocument::ProjectAboutToBeReplaced, &dialog, [&gone] { gone = true; });
    // The controller of the first selected lamp is where the choice starts.
    dialog.SetControllers(names, controllers.ControllerOf(project->Template().Pixels().IndexOf(lamps.front())));
    // Execute has to stand first: the flag can change while the dialog runs.
    if (!FUses.Prompter().Execute(dialog) || gone)
        return;
    // A new controller is asked for by the index one past the last, together with its name.
    if (dialog.Choice() >= 0)
        document.AssignToController(lamps, dialog.Choice());
    else if (!dialog.NewName().isEmpty())
        document.AssignToController(lamps, controllers.Count(), dialog.NewName());
}

void TControllerCommands::ActSplitControllersExecute()
{
    TDocument& document = FUses.Document;
    TProject* project = document.Project();
    if (!project || project->PixelCount() == 0)
        return;
    TSplitControllersDlg dialog(&FUses.Main);
    TControllerPlan plan;
    // A project handed over by a later start may replace this one while the
    // dialog is open: the preview and the split are then for nobody.
    bool gone = false;
    QObject::connect(&document, &TDocument::ProjectAboutToBeReplaced, &dialog, [&gone] { gone = true; });
    // Run once by hand and then on each change in the dialog. It leaves its result in plan, so the
    // plan carried out on OK is the one last shown.
    const auto preview = [&] {
        if (gone)
            return;
        plan = SplitOf(*project, dialog);
        std::vector<qint32> sizes(plan.Controllers.size(), 0);
        // Assignment gives a controller index for each lamp, and each index has to be below the
        // number of controllers in the plan. Assignment 0, 0, 1, 1, 1 gives the sizes 2 and 3, and
        // the summary reads "2 controllers, at most 3 lamps on one".
        for (const qint32 c : plan.Assignment)
            ++sizes[size_t(c)];
        // max_element of an empty vector returns its end, which must not be read.
        const qint32 most = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
        dialog.SetSummary(QStringLiteral("%1 controllers, at most %2 lamps on one").arg(sizes.size()).arg(most));
        project->ControllerLook().Preview = plan.Assignment;
        document.ViewPropertiesEdited();
    };
    QObject::connect(&dialog, &TSplitControllersDlg::Changed, &dialog, preview);
    preview();
    const bool accepted = FUses.Prompter().Execute(dialog);
    if (gone)
        return;
    // Taken away after OK and Cancel alike, and before the plan is made, since otherwise the
    // project would go on showing the preview.
    project->ControllerLook().Preview.clear();
    document.ViewPropertiesEdited();
    if (accepted)
        document.SetControllerPlan(QStringLiteral("Split into controllers"), plan);
}

// Needs a project but no lamps, unlike the split. The rows are made in the order of the
// controllers' indexes, and the dialog's outputs go back to the document as one set.
void TControllerCommands::ActOutputsExecute()
{
    TDocument& document = FUses.Document;
    TProject* project = document.Project();
    if (!project)
        return;
    const TControllers& controllers = project->Controllers();
    std::vector<TOutputsDlg::TController> rows;
    for (int c = 0; c < controllers.Count(); ++c)
        rows.push_back({controllers.Controller(c).Name(), controllers.LampCount(c), controllers.Controller(c).Output()});
    TOutputsDlg dialog(std::move(rows), &FUses.Main);
    bool gone = false;
    QObject::connect(&document, &TDocument::ProjectAboutToBeReplaced, &dialog, [&gone] { gone = true; });
    if (!FUses.Prompter().Execute(dialog) || gone)
        return;
    document.SetControllerOutputs(dialog.Outputs());
}
