#include "effectcommands.h"

#include "effectdlg.h"
#include "ui/actiontable.h"
#include "ui/log.h"
#include "ui/placement.h"

#include "document/document.h"
#include "project/effects.h"
#include "project/project.h"
#include "screen/animform.h"
#include "screen/workscreen.h"

#include <QAction>

#include <unordered_set>

namespace {

using Effects::TKind;

// The pixels a selection reaches: a selected clone stands for its lamp.
std::unordered_set<const TPixel*> SelectedLamps(const TProject& project)
{
    // A set, so a lamp selected together with its own clones counts once. A clone without a parent
    // adds nothing.
    std::unordered_set<const TPixel*> lamps;
    for (const TClone* item : project.Selection()) {
        if (item->IsPixel())
            lamps.insert(static_cast<const TPixel*>(item));
        else if (item->Parent())
            lamps.insert(item->Parent());
    }
    return lamps;
}

// What an effect starts from: the colours the template shows now, and the
// lamps it works on.
struct TStart {
    std::vector<TFramePixel> Base;
    std::vector<Effects::TLamp> All;
    std::vector<Effects::TLamp> Selected;
};

TStart StartOf(const TProject& project)
{
    const std::unordered_set<const TPixel*> selected = SelectedLamps(project);
    TStart start;
    // The index counts all pixels, selected or not, so a lamp in Selected still points at its own
    // colour in Base: if only the third pixel is selected, its lamp has index 2.
    int index = 0;
    for (const TPixel* pixel : project.Template().Pixels()) {
        start.Base.push_back(TFramePixel::Of(*pixel));
        const Effects::TLamp lamp{index++, pixel->X(), pixel->Y(), pixel->Id()};
        start.All.push_back(lamp);
        if (selected.count(pixel))
            start.Selected.push_back(lamp);
    }
    return start;
}

std::vector<TFrame> FramesOf(const TStart& start, const TEffectDlg& dialog, TProject* project)
{
    return Effects::Generate(start.Base, dialog.OnlySelected() ? start.Selected : start.All, dialog.Params(), project);
}

void RunEffect(const TEffectCommands::TUses& uses, TKind kind)
{
    TDocument& document = uses.Document;
    TProject* project = document.Project();
    if (!project || project->PixelCount() == 0)
        return;
    // The effect starts from the colours shown: painting not stored in the
    // current frame is offered to it first, as before any frame command.
    if (!uses.FrameList.ConfirmColourChanges())
        return;
    const TStart start = StartOf(*project);
    const TFrameSelection chosen = uses.FrameList.Selection();
    TEffectDlg& dialog = uses.Dialog;
    dialog.Prepare(kind, int(start.Selected.size()), int(chosen.Rows.size()),
                   chosen.Rows.empty() ? -1 : chosen.Rows.back());
    TWorkScreen& screen = uses.Screen;
    // The preview plays on the virtual screen: the dialog keeps off it.
    PlaceBeside(dialog, screen);
    const auto preview = [&] { screen.StartTrial(FramesOf(start, dialog, project)); };
    const QMetaObject::Connection following = QObject::connect(&dialog, &TEffectDlg::ParamsChanged, &screen, preview);
    preview();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    QObject::disconnect(following);
    screen.EndTrial();
    if (!accepted || document.Project() != project)
        return;
    std::vector<TFrame> made = FramesOf(start, dialog, project);
    std::vector<std::unique_ptr<TFrame>> frames;
    frames.reserve(made.size());
    for (TFrame& frame : made)
        frames.push_back(std::make_unique<TFrame>(std::move(frame)));
    document.WriteFrames(Effects::Name(kind), chosen, std::move(frames), dialog.ReplaceChosen());
}

} // namespace

void TEffectCommands::Wire(const TActions& actions)
{
    TLogSink& log = FUses.Log;
    for (const Effects::TDescriptor& effect : Effects::Descriptors())
        OnCommand(actions[effect.Command], log, [this, kind = effect.Kind] { RunEffect(FUses, kind); });
}
