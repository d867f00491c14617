#include "framecommands.h"

#include "ui/actiontable.h"
#include "ui/log.h"

#include "document/document.h"
#include "project/error.h"
#include "project/frameclipboard.h"
#include "project/project.h"
#include "screen/animform.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The clipboard takes ownership of the QMimeData, so it is not deleted here.
void Copy(const TProject& project, const TFrameSelection& chosen)
{
    auto* data = new QMimeData;
    data->setData(FrameClipboard::MimeType, FrameClipboard::Encode(project, chosen.Rows));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool ClipboardWatched = false;
// The answer as of the last check; it means nothing until ClipboardWatched is true.
bool FramesOnClipboard = false;

} // namespace

bool TFrameCommands::ClipboardHasFrames()
{
    if (!ClipboardWatched) {
        ClipboardWatched = true;
        QClipboard* clipboard = QGuiApplication::clipboard();
        const auto check = [clipboard] {
            const QMimeData* data = clipboard->mimeData();
            FramesOnClipboard = data && data->hasFormat(FrameClipboard::MimeType);
        };
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, check);
        check();
    }
    return FramesOnClipboard;
}

void TFrameCommands::Wire(const TActions& a)
{
    TLogSink& log = FUses.Log;
    auto on = [&a, &log](const char* name, auto handler) { OnCommand(a[name], log, handler); };
    // Every handler finds the project and the chosen rows anew: commands are
    // disabled without them, but a key may still arrive in between.
    auto withChosen = [this](auto work) {
        return [this, work] {
            TProject* project = FUses.Document.Project();
            const TFrameSelection chosen = FUses.FrameList.Selection();
            if (project && !chosen.Rows.empty())
                work(*project, chosen);
        };
    };
    on("ActUpFrame",
       withChosen([this](TProject&, const TFrameSelection& chosen) { FUses.Document.MoveFrames(chosen, -1); }));
    on("ActDnFrame",
       withChosen([this](TProject&, const TFrameSelection& chosen) { FUses.Document.MoveFrames(chosen, 1); }));
    // The row that took the first deleted one's place is chosen.
    on("ActDelFrame",
       withChosen([this](TProject&, const TFrameSelection& chosen) { FUses.Document.DeleteFrames(chosen); }));
    on("ActCopyFrames", withChosen([](TProject& p, const TFrameSelection& chosen) { Copy(p, chosen); }));
    on("ActCutFrames", withChosen([this](TProject& p, const TFrameSelection& chosen) {
           Copy(p, chosen);
           FUses.Document.DeleteFrames(chosen, QStringLiteral("Cut frames"));
       }));
    // The new rows become the current frame, which the screen shows: painting
    // not stored is offered to the frame it was made on first.
    on("ActDuplicateFrames", withChosen([this](TProject&, const TFrameSelection&) {
           if (FUses.FrameList.ConfirmColourChanges())
               FUses.Document.DuplicateFrames(FUses.FrameList.Selection());
       }));
    // Without a chosen row the new frame goes at the end with the painting.
    on("ActInsertFrame", [this] {
        if (FUses.Document.Project() && FUses.FrameList.ConfirmColourChanges(true))
            FUses.Document.InsertFrame(FUses.FrameList.Selection());
    });
    on("ActPasteFrames", [this] {
        TProject* project = FUses.Document.Project();
        if (!project)
            return;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(FrameClipboard::MimeType))
            throw EError(QStringLiteral("Cannot paste frames: the clipboard holds none"));
        // Refused frames change nothing and ask nothing.
        std::vector<std::unique_ptr<TFrame>> frames = FrameClipboard::Decode(data->data(FrameClipboard::MimeType), *project);
        if (FUses.FrameList.ConfirmColourChanges())
            FUses.Document.PasteFrames(FUses.FrameList.Selection(), std::move(frames));
    });
}
