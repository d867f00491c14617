/*
 * Turns the layout and animation actions into calls on the document, the screen and the project's
 * selection. Wire binds the handlers; those that need a project look it up each time they run and
 * do nothing without one. Edits of colours and positions go to the document as a caption, the
 * items concerned and a callback that makes the change. The fill prompt is separate from this: it
 * moves fill values between a tool and one shared dialog, which also holds them between calls.
 */
#include "screencommands.h"

#include "ui/actiontable.h"
#include "filldlg.h"
#include "appsettings.h"
#include "ui/log.h"
#include "ui/placement.h"

#include "grid/grid.h"
#include "document/document.h"
#include "project/project.h"
#include "screen/animform.h"
#include "screen/workscreen.h"

#include <QAction>
#include <limits>
#include <numbers>

// The values go both ways: they fill the dialog before it is shown and are overwritten only when
// it is accepted. On false the caller's values are as they were.
bool TFillDialogPrompt::Ask(QPoint centre, TFillValues& values)
{
    TFillDlg* dialog = &FDialog;
    // Half the size is taken off the centre to get the top left corner: a dialog 300 wide around x
    // = 500 starts at 350.
    dialog->move(centre.x() - dialog->width() / 2, centre.y() - dialog->height() / 2);
    // Near a screen's edge the centred dialog would reach past it.
    PullOntoScreen(*dialog, centre);
    // Has to come before exec, or the dialog would show what the previous use left in it.
    Keep(values);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    values.Color = dialog->DlgColor();
    // Fade is signed and brightness unsigned, each in 8 bits, so only -128 to 127 and 0 to 255
    // pass through these casts unchanged.
    values.Fade = static_cast<qint8>(dialog->FadeValue());
    values.Bright = static_cast<quint8>(dialog->BrightValue());
    return true;
}

// Reads the dialog's fields without showing it, with the same narrowing as Ask.
TFillValues TFillDialogPrompt::Current() const
{
    const TFillDlg* dialog = &FDialog;
    return {dialog->DlgColor(), static_cast<qint8>(dialog->FadeValue()), static_cast<quint8>(dialog->BrightValue())};
}

void TFillDialogPrompt::Keep(const TFillValues& values)
{
    TFillDlg* dialog = &FDialog;
    dialog->SetDlgColor(values.Color);
    dialog->SetFadeValue(values.Fade);
    dialog->SetBrightValue(values.Bright);
}

// Null while the document holds no project; the callers test for that.
TProject* TScreenCommands::Project() const
{
    return FUses.Document.Project();
}

TDocument& TScreenCommands::Document() const
{
    return FUses.Document;
}

// Works out one shift per axis and moves the whole selection by it, so the items keep their places
// relative to each other. The right and bottom edges are tested last and decide when both sides
// stick out.
void TScreenCommands::FitSelectionToScreen(TProject& project)
{
    // Part of the step of the transform that took the selection out.
    const TRect r = project.Selection().Rect();
    // In a bitmap 100 wide, Left = -5 gives dx = 5, and Right = 108 gives dx = 100 - 108 = -8. A
    // selection that fits gives 0.
    qint32 dx = r.Left < 0 ? -r.Left : 0;
    if (project.Width() < r.Right)
        dx = project.Width() - r.Right;
    qint32 dy = r.Top < 0 ? -r.Top : 0;
    if (project.Height() < r.Bottom)
        dy = project.Height() - r.Bottom;
    project.Selection().Move(dx, dy);
}

// Without the free space option both offsets stay 0 and CloneSelection gets only the direction
// flag.
void TScreenCommands::ActCloneExecute()
{
    TProject* project = Project();
    if (!project)
        return;
    const TOptionValues options = FUses.Options.Values();
    qint32 dx = 0;
    qint32 dy = 0;
    if (options.CloneToFreeSpace) {
        // Beside (or below) everything on the screen, not just the selection.
        constexpr qint32 Max = std::numeric_limits<qint32>::max();
        TSelection& selection = project->Selection();
        // Kept by value, since the same selection object is used next to measure everything else.
        const TRect s = selection.Rect();
        project->SelectRect(0, 0, Max, Max);
        const TRect t = selection.Rect();
        // The distance between the right edges: with the selection ending at 20 and the whole
        // layout at 50, dx is 30. The bottom edges give dy in the same way.
        dx = t.Right - s.Right;
        dy = t.Bottom - s.Bottom;
        // The selection made for measuring has to go before cloning, or everything on the screen
        // would be cloned.
        selection.Clear();
        project->SelectRect(s);
    }
    Document().CloneSelection(dx, dy, options.CloneToRight);
}

void TScreenCommands::Wire(const TActions& a)
{
    TLogSink& log = FUses.Log;
    // Holds references to the table and the log, so it is for use inside Wire only. The handlers
    // themselves outlive this call and therefore capture pointers and values, not locals by
    // reference.
    auto on = [&a, &log](const char* name, auto handler) { OnCommand(a[name], log, handler); };
    // Every handler finds the project anew: commands are disabled without one,
    // but a shortcut may still arrive in between.
    auto withProject = [this](auto work) {
        return [this, work] {
            if (TProject* project = Project())
                work(*project);
        };
    };
    TWorkScreen* screen = &FUses.Screen;
    on("ActAddPix", withProject([this, screen](TProject&) { Document().AddPixel(screen->LastDownX(), screen->LastDownY()); }));
    // Acts as a right button press at 0,0 on whichever tool is current; with no tool selected
    // nothing happens.
    on("ActToolFill", [screen] {
        if (screen->Tool())
            screen->Tool()->MouseDown(Qt::RightButton, Qt::NoModifier, 0, 0);
    });
    on("ActToolSel", [screen] { screen->SelectTool(TWorkScreen::tkSelection); });
    // The selection is changed directly on the project, so the document has to be told afterwards.
    on("ActSelAll", withProject([this](TProject& p) {
           p.SelectAll();
           Document().SelectionEdited();
       }));
    on("ActDelSel", withProject([this](TProject&) { Document().DeleteSelected(); }));
    // Adding a frame or starting the preview moves on from the selected
    // frame: painting not stored there is offered to it first. Painting made
    // without a selected frame is what the new frame takes.
    on("ActAddFrame", withProject([this](TProject&) {
           if (FUses.FrameList.ConfirmColourChanges(true))
               Document().AddFrame();
       }));
    on("ActShowGrid", withProject([this](TProject& p) { Document().SetGridVisible(!p.Grid().Visibled()); }));
    on("ActSnapGrid", withProject([this](TProject& p) { Document().SetGridSnap(!p.Grid().Enabled()); }));
    // Every pixel of the template is listed before the reset, because ChangeColors takes the
    // affected pixels along with the change.
    on("ActOffAll", withProject([this](TProject& p) {
           std::vector<TPixel*> pixels(p.Template().Pixels().begin(), p.Template().Pixels().end());
           Document().ChangeColors(QStringLiteral("Off all pixels"), pixels, [&p] { p.ResetColors(); });
       }));
    on("ActUpdateFrame", withProject([this](TProject&) { Document().UpdateFrame(); }));
    // Takes its values from the fill tool, so it does nothing while another tool is current.
    on("ActFillSel", withProject([this, screen](TProject& p) {
           const auto* fill = dynamic_cast<const TToolFill*>(screen->Tool());
           if (!fill)
               return;
           std::vector<TPixel*> pixels;
           // A selection can hold clones that are not pixels. The IsPixel test is what makes the
           // static_cast valid.
           for (TClone* item : p.Selection())
               if (item->IsPixel())
                   pixels.push_back(static_cast<TPixel*>(item));
           const TFillValues values = fill->Values();
           // The list is captured by reference and lives only as long as this handler: the
           // callback has to run before ChangeColors returns.
           Document().ChangeColors(QStringLiteral("Fill selection"), pixels, [&pixels, values] {
               for (TPixel* pixel : pixels) {
                   pixel->SetColor(values.Color);
                   pixel->SetBright(values.Bright);
                   pixel->SetFade(values.Fade);
               }
           });
       }));
    on("ActDelAllFrames", withProject([this](TProject&) { Document().ClearFrames(); }));
    on("ActClone", [this] { ActCloneExecute(); });
    on("ActCloneErase", withProject([this](TProject&) { Document().EraseClones(); }));
    // The frame count is tested first, so nobody is asked about unsaved painting when there is
    // nothing to play.
    on("ActAniStart", [this, screen] {
        if (screen->Project() && screen->Project()->FrameCount() > 0 && FUses.FrameList.ConfirmColourChanges())
            screen->StartAnimation();
    });
    // Needs a selected frame, an index of 0 or more. The index is read again after the question,
    // so the start uses the value that holds then.
    on("ActAniFromHere", [this, screen] {
        TProject* project = screen->Project();
        if (project && project->FrameIndex() >= 0 && FUses.FrameList.ConfirmColourChanges())
            screen->StartAnimation(project->FrameIndex());
    });
    on("ActAniStop", [screen] { screen->StopAnimation(); });
    // A transform and the move that keeps its result on the screen are one step.
    const auto transform = [this, &withProject](const char* caption, auto change) {
        return withProject([this, caption, change](TProject& p) {
            // Lists the selected items before the change runs, so that ChangePositions receives
            // them in their old places.
            const std::vector<TClone*> items(p.Selection().begin(), p.Selection().end());
            Document().ChangePositions(QLatin1String(caption), items, [&p, change] { change(p); });
        });
    };
    // A quarter turn swaps width and height: a selection 60 by 10 becomes 10 by 60 and may cross
    // the bottom edge. Hence the fit after both rotations, inside the same callback; the mirrors
    // go without it.
    on("ActRotateR", transform("Rotate right", [](TProject& p) {
           p.Selection().Rotate(std::numbers::pi / 2);
           FitSelectionToScreen(p);
       }));
    on("ActRotateL", transform("Rotate left", [](TProject& p) {
           p.Selection().Rotate(-std::numbers::pi / 2);
           FitSelectionToScreen(p);
       }));
    on("ActMirrorH", transform("Horizontal mirror", [](TProject& p) { p.Selection().MirrorH(); }));
    on("ActMirrorV", transform("Vertical mirror", [](TProject& p) { p.Selection().MirrorV(); }));
}
