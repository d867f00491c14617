/*
 * Turns a picture into frames and either appends them to a project's animation or replaces one
 * existing frame. The project is opened before the picture, since the import is checked against
 * its pixel count and the frames are made for it. Errors raised by the import steps are logged and
 * give status 1 before anything is saved.
 */
#include "importverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "project/error.h"
#include "project/imageimport.h"
#include "project/project.h"

#include <limits>

const char* const ImportVerbUsage = "FILE PICTURE -o OUT [--fit keep|stretch] [--frame N]";

int RunImportVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    QString picture;
    QString out;
    int fit = int(TImageFit::KeepAspect);
    // Zero means "not given", and the frames are then appended.
    qint32 frame = 0;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddPositional(QStringLiteral("PICTURE"), picture);
    arguments.AddText(QStringLiteral("-o"), out);
    arguments.AddChoice(QStringLiteral("fit"),
                        {{QStringLiteral("keep"), int(TImageFit::KeepAspect)},
                         {QStringLiteral("stretch"), int(TImageFit::Stretch)}},
                        fit);
    arguments.AddInteger(QStringLiteral("frame"), 1, std::numeric_limits<qint32>::max(), frame);
    arguments.Parse(args);
    if (out.isEmpty())
        throw EUsageError(QStringLiteral("missing option -o OUT"));

    TBasicProjectHost host(io.Log);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;
    if (frame > project.FrameCount())
        throw EUsageError(QStringLiteral("option --frame: the animation has %1 frames").arg(project.FrameCount()));
    int count = 0;
    try {
        TImageImport import(picture);
        import.CheckLimits(project.PixelCount());
        // Refused before the pictures are read, as a single frame can take only one of them.
        if (frame > 0 && import.Animated())
            throw EError(QStringLiteral("Unable to import picture \"%1\" into one frame: it holds %2 pictures")
                             .arg(picture)
                             .arg(import.PictureCount()));
        const std::vector<TImportedPicture> pictures = import.ReadPictures(project, TImageFit(fit));
        // Null when appending. With --frame 2 it is the frame at index 1, which MakeFrames gets to
        // see before its contents are replaced below.
        const TFrame* into = frame > 0 ? project.Frame(frame - 1) : nullptr;
        std::vector<std::unique_ptr<TFrame>> frames = TImageImport::MakeFrames(project, pictures, into);
        // Kept outside the try block, because the frames end with it and the message after the
        // save still needs their number.
        count = int(frames.size());
        if (into) {
            // The frame takes the picture's colours in its place.
            *project.Frame(frame - 1) = *frames.front();
        } else {
            for (std::unique_ptr<TFrame>& made : frames)
                project.AddFrame(std::move(made));
        }
    } catch (const EError& error) {
        io.Log.AddError(error.Message());
        return 1;
    }
    if (!ToolOutput::SaveProject(project, out, io))
        return 1;
    io.Log.AddInfo(QStringLiteral("Imported %1 %2 from picture \"%3\"")
                       .arg(count)
                       .arg(count == 1 ? QStringLiteral("frame") : QStringLiteral("frames"))
                       .arg(picture));
    return 0;
}
