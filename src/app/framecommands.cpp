#include "framecommands.h"

#include "ui/actiontable.h"
#include "ui/log.h"
#include "windows.h"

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

TDocument& Document()
{
    return Windows().Document();
}

TAnimForm& FrameList()
{
    return *Windows().AnimForm;
}

void Copy(const TProject& project, const TFrameSelection& chosen)
{
    auto* data = new QMimeData;
    data->setData(FrameClipboard::MimeType, FrameClipboard::Encode(project, chosen.Rows));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool ClipboardWatched = false;
bool FramesOnClipboard = false;

} // namespace

bool FrameCommands::ClipboardHasFrames()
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

void FrameCommands::Wire(const TActions& a)
{
    TLogSink& log = *Windows().Log;
    auto on = [&a, &log](const char* name, auto handler) { OnCommand(a[name], log, handler); };
    // Every handler finds the project and the chosen rows anew: commands are
    // disabled without them, but a key may still arrive in between.
    auto withChosen = [](auto work) {
        return [work] {
            TProject* project = Document().Project();
            const TFrameSelection chosen = FrameList().Selection();
            if (project && !chosen.Rows.empty())
                work(*project, chosen);
        };
    };
    on("ActUpFrame", withChosen([](TProject&, const TFrameSelection& chosen) { Document().MoveFrames(chosen, -1); }));
    on("ActDnFrame", withChosen([](TProject&, const TFrameSelection& chosen) { Document().MoveFrames(chosen, 1); }));
    // The row that took the first deleted one's place is chosen.
    on("ActDelFrame", withChosen([](TProject&, const TFrameSelection& chosen) { Document().DeleteFrames(chosen); }));
    on("ActCopyFrames", withChosen([](TProject& p, const TFrameSelection& chosen) { Copy(p, chosen); }));
    on("ActCutFrames", withChosen([](TProject& p, const TFrameSelection& chosen) {
           Copy(p, chosen);
           Document().DeleteFrames(chosen, QStringLiteral("Cut frames"));
       }));
    // The new rows become the current frame, which the screen shows: painting
    // not stored is offered to the frame it was made on first.
    on("ActDuplicateFrames", withChosen([](TProject&, const TFrameSelection&) {
           if (FrameList().ConfirmColourChanges())
               Document().DuplicateFrames(FrameList().Selection());
       }));
    // Without a chosen row the new frame goes at the end with the painting.
    on("ActInsertFrame", [] {
        if (Document().Project() && FrameList().ConfirmColourChanges(true))
            Document().InsertFrame(FrameList().Selection());
    });
    on("ActPasteFrames", [] {
        TProject* project = Document().Project();
        if (!project)
            return;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(FrameClipboard::MimeType))
            throw EError(QStringLiteral("Cannot paste frames: the clipboard holds none"));
        // Refused frames change nothing and ask nothing.
        std::vector<std::unique_ptr<TFrame>> frames = FrameClipboard::Decode(data->data(FrameClipboard::MimeType), *project);
        if (FrameList().ConfirmColourChanges())
            Document().PasteFrames(FrameList().Selection(), std::move(frames));
    });
}
