#include "renderverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "export/animationexport.h"
#include "export/screenpicture.h"
#include "project/project.h"
#include "project/savefile.h"

#include <QBuffer>
#include <QImage>
#include <ostream>
#include <limits>

const char* const RenderVerbName = "render";
const char* const RenderVerbUsage = "FILE -o OUT [--mode template|design|show] [--frame N] [--animate [--replace]] [--scale S]";

namespace {

// As the frame list does when the user picks a row: the frame becomes the
// current one and its colours go into the template, whatever the mode.
void SelectFrame(TProject& project, int index)
{
    project.SetFrameIndex(index);
    project.ApplyPixels(project.Frame(index));
}

QString WritePng(const QImage& image, const QString& fileName, std::ostream& out)
{
    // The picture is opaque; without the alpha channel the file is smaller
    // and every viewer shows the same colours.
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    if (ToolOutput::IsStandardOutput(fileName)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!opaque.save(&buffer, "PNG"))
            return QStringLiteral("Unable to encode the picture as PNG");
        return ToolOutput::Write(out, buffer.data());
    }
    TSaveFile file(fileName);
    if (QString error = file.Open(); !error.isEmpty())
        return error;
    if (!opaque.save(&file, "PNG") && !file.Failed()) {
        file.Cancel();
        return QStringLiteral("Unable to encode the picture as PNG");
    }
    return file.Commit();
}

// Every frame as the preview shows it: a GIF when the name says so, a
// folder of PNGs otherwise.
bool IsGifName(const QString& out)
{
    return out.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive);
}

int RenderAnimation(TProject& project, const QString& out, double scale, bool replace, TVerbIo& io)
{
    const bool gif = IsGifName(out);
    // An export stopped half-way leaves its pictures behind. Only such a
    // folder is ever emptied, and only when asked, as the window asks; with
    // nothing to draw the old pictures stay.
    if (!gif && project.FrameCount() > 0 && AnimationExport::HoldsOnlyEarlierFrames(out)) {
        if (!replace) {
            io.Log.AddError(
                QStringLiteral("The folder \"%1\" holds the pictures of an earlier export: --replace replaces them")
                    .arg(out));
            return 1;
        }
        if (const QString error = AnimationExport::RemoveEarlierFrames(out); !error.isEmpty()) {
            io.Log.AddError(error);
            return 1;
        }
    }
    const TExportResult result = gif ? AnimationExport::WriteGif(project, out, scale)
                                     : AnimationExport::WritePngs(project, out, scale);
    if (!result.Ok()) {
        io.Log.AddError(result.Error);
        return 1;
    }
    return 0;
}

} // namespace

int RunRenderVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    QString out;
    constexpr int modeNotGiven = -1;
    int mode = modeNotGiven;
    qint32 frame = 0;
    bool animate = false;
    bool replace = false;
    double scale = 1;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddText(QStringLiteral("-o"), out);
    // The words are the virtual screen's three tabs, in their order.
    arguments.AddChoice(QStringLiteral("mode"),
                        {{QStringLiteral("template"), modeTemplateEdit},
                         {QStringLiteral("design"), modeAnimationEdit},
                         {QStringLiteral("show"), modeAnimationShow}},
                        mode);
    arguments.AddInteger(QStringLiteral("frame"), 1, std::numeric_limits<qint32>::max(), frame);
    arguments.AddFlag(QStringLiteral("animate"), animate);
    arguments.AddFlag(QStringLiteral("replace"), replace);
    arguments.AddNumber(QStringLiteral("scale"), TScreenPicture::MinScale, TScreenPicture::MaxScale, scale);
    arguments.Parse(args);
    // There is no sensible place to put a picture by default, and standard
    // output would pour binary into the terminal.
    if (out.isEmpty())
        throw EUsageError(QStringLiteral("missing option -o OUT"));
    if (animate && ToolOutput::IsStandardOutput(out))
        throw EUsageError(QStringLiteral("option -o: the animation goes to a GIF file or a folder, not to standard output"));
    // The animation is every frame, and only show mode plays it.
    if (animate && (mode != modeNotGiven || frame != 0))
        throw EUsageError(QStringLiteral("option --animate draws every frame in show mode: leave out --mode and --frame"));
    // A picture or a GIF replaces a file of its name anyway.
    if (replace && (!animate || IsGifName(out)))
        throw EUsageError(QStringLiteral("option --replace: only a folder of PNGs (--animate) is replaced"));
    if (mode == modeNotGiven)
        mode = modeTemplateEdit;

    TBasicProjectHost host(io.Log);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;
    if (animate)
        return RenderAnimation(project, out, scale, replace, io);
    if (frame > project.FrameCount())
        throw EUsageError(QStringLiteral("option --frame: the animation has %1 frames").arg(project.FrameCount()));

    // An opened project shows template design first. That picture is painted
    // even if the user switches tabs at once, and the outlines of the
    // animation modes keep the pen it leaves, so it is painted here too.
    project.Draw();
    // Show mode is the animation: with no frame chosen, the first one is
    // what the user means to see.
    if (frame == 0 && mode == modeAnimationShow && project.FrameCount() > 0)
        frame = 1;
    if (frame > 0)
        SelectFrame(project, frame - 1);
    project.SetMode(static_cast<TProjectMode>(mode));
    project.Draw();
    QImage picture = project.Bitmap();
    if (scale != 1) {
        if (const QString tooLarge = TScreenPicture::CheckSize(project, scale); !tooLarge.isEmpty()) {
            io.Log.AddError(tooLarge);
            return 1;
        }
        // The zoomed screen draws the picture again at its scale, crisp.
        picture = QImage(TScreenPicture::SizeAt(project, scale), QImage::Format_ARGB32_Premultiplied);
        const TView view{&picture, QPointF(0, 0), scale};
        project.DrawPicture(&view);
    }

    const QString error = WritePng(picture, out, io.Out);
    if (!error.isEmpty()) {
        io.Log.AddError(error);
        return 1;
    }
    return 0;
}
