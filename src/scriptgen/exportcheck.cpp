/*
 * Runs a generated script in an interpreter without a window and compares each picture it shows
 * with the animation's frame. CheckExport chooses the lamps and the source of the wanted pictures,
 * and Check does the run. While the script is stepped, the host passes each picture to a
 * comparison that counts them, so the n-th picture is held against the n-th exported frame. Frames
 * still without a picture at the end are reported as well.
 */
#include "exportcheck.h"

#include "pixgroups.h"
#include "project/logsink.h"
#include "project/project.h"
#include "script/core/texthost.h"

#include <algorithm>
#include <functional>

namespace {

// The script panel without a window, whose screen hands every picture on.
class TCheckHost : public TTextInterpreterHost {
public:
    using TShow = std::function<void(const TOwningList<TPixel>&)>;
    TCheckHost(QStringList lines, TShow show) : TTextInterpreterHost(std::move(lines), nullptr), FShow(std::move(show))
    {
    }
    void ShowPixels(const TOwningList<TPixel>& pixels) override { FShow(pixels); }
    TLogSink& Log() override { return FLog; }

private:
    TShow FShow;
    TNullLogSink FLog;
};

// Both overloads reduce a pixel to the same five values, so that a frame's entry and an
// interpreter's pixel can be compared and printed alike.
TPixelLook LookOf(const TFramePixel& pixel)
{
    return {pixel.R(), pixel.G(), pixel.B(), pixel.Bright(), pixel.Fade()};
}

TPixelLook LookOf(const TPixel& pixel)
{
    return {pixel.R(), pixel.G(), pixel.B(), pixel.Bright(), pixel.Fade()};
}

QString LookText(const TPixelLook& look)
{
    // The colour as a script writes it.
    const QString color = QString::asprintf("%02X%02X%02X", look.R, look.G, look.B);
    return QStringLiteral("colour %1, brightness %2, fade %3").arg(color).arg(look.Bright).arg(look.Fade);
}

} // namespace

QString TExportCheck::Summary() const
{
    if (Differences.empty())
        return {};
    // Only the first difference is described. The total counts a pixel once per frame, so one lamp
    // wrong in ten frames adds ten. NoLamp is tested before Got because such an entry has no Got
    // either.
    const TExportDifference& first = Differences.front();
    const QString what = first.NoLamp ? QStringLiteral("is no lamp of the project")
                         : first.Got  ? QStringLiteral("shows %1 instead of %2").arg(LookText(*first.Got), LookText(first.Want))
                                      : QStringLiteral("is never shown");
    return QStringLiteral("The generated script does not show the animation exactly: in frame %1, pixel %2 %3 "
                          "(differing pixels in all: %4)")
        .arg(first.Frame)
        .arg(first.Pixel)
        .arg(what)
        .arg(Differences.size());
}

namespace {

// What one check runs on: the lamps the interpreter starts from, the
// wanted picture of each frame, and how many lamps the controller has.
struct TCheckedLamps {
    // Held by reference, so the list has to outlive the check.
    const TOwningList<TPixel>& Lamps;
    std::function<const std::vector<TFramePixel>&(int frameIndex)> Wanted;
    qint32 LampCount = 0;
};

TExportCheck Check(const TCheckedLamps& checked, const QStringList& lines,
                   const TExportedFrames& frames, const QString& startLine)
{
    TExportCheck result;
    result.Frames = frames.Count();
    const qint32 lampCount = checked.LampCount;
    const auto IsLamp = [lampCount](const TFramePixel& entry) { return entry.Id() < lampCount; };
    int shown = 0;
    const auto compare = [&](const TOwningList<TPixel>& pixels) {
        // Pictures are matched by count alone: with First 4, the third picture is index 6,
        // reported as frame 7. Pictures after Last are ignored.
        const int index = frames.First + shown++;
        if (index > frames.Last)
            return;
        const auto& want = checked.Wanted(index);
        for (size_t p = 0; p < want.size(); ++p) {
            const TFramePixel& pixel = want[p];
            if (pixel.Id() < 0 || pixel.Id() > MaxScriptPixel)
                continue;
            // The script addresses the lamp all the same; on the controller
            // it lights one that is not in the layout, or nothing.
            if (!IsLamp(pixel)) {
                result.Differences.push_back({index + 1, pixel.Id(), LookOf(pixel), std::nullopt, true});
                continue;
            }
            // The pixel is found by its place in the list, not by its Id, so the lamps and the
            // wanted pixels must be in the same order. This test keeps the index within the
            // interpreter's list.
            if (p >= size_t(pixels.Count()))
                continue;
            const TPixelLook got = LookOf(*pixels[int(p)]);
            if (!ShowsLook(LookOf(pixel), got))
                result.Differences.push_back({index + 1, pixel.Id(), LookOf(pixel), got});
        }
    };

    QStringList script = lines;
    script << QString();
    TCheckHost host(script, compare);
    TInterpreter interpreter(host);
    // Generated scripts have no loops: every line runs once, and caching the
    // tokens of hundreds of thousands of lines would only fill memory.
    interpreter.SetLineCache(false);
    // Debugging has to be started before startLine runs, which then acts ahead of the script's
    // first line. A picture shown by startLine would be counted as a frame like the others.
    interpreter.StartDebug(checked.Lamps);
    if (!startLine.isEmpty())
        interpreter.ExecuteLine(startLine);
    // Each step takes a loop-free script one line further.
    for (qsizetype step = 0; interpreter.Debug() && step <= script.size(); ++step)
        interpreter.Step();

    // Covers the frames the script never reached: with First 0, Last 9 and seven pictures, indices
    // 7 to 9 are reported as frames 8 to 10. Got stays empty, which Summary words as never shown.
    // The range of pixel numbers is the one used during the run, so both parts count alike.
    for (int index = frames.First + shown; index <= frames.Last; ++index) {
        const auto& want = checked.Wanted(index);
        for (size_t p = 0; p < want.size(); ++p) {
            if (want[p].Id() >= 0 && want[p].Id() <= MaxScriptPixel && (p < size_t(lampCount) || !IsLamp(want[p])))
                result.Differences.push_back({index + 1, want[p].Id(), LookOf(want[p]), std::nullopt, !IsLamp(want[p])});
        }
    }
    return result;
}

} // namespace

TExportCheck CheckExport(const TProject& project, const QStringList& lines, const TExportedFrames& frames,
                         const QString& startLine)
{
    return CheckExport(project, 0, lines, frames, startLine);
}

// A lamp's place in the result is its number on the controller: if PixelsOf gives 5 and 2, lamp 0
// is a copy of template pixel 5 and lamp 1 of pixel 2.
TOwningList<TPixel> ControllerLamps(const TProject& project, int controller)
{
    TOwningList<TPixel> lamps;
    for (const qint32 index : project.Controllers().PixelsOf(controller)) {
        // Copies that belong to no project: the interpreter copies them again.
        auto lamp = std::make_unique<TPixel>(nullptr);
        lamp->CopyFrom(*project.Template().Pixels()[index], true);
        lamps.Add(std::move(lamp));
    }
    return lamps;
}

TExportCheck CheckExport(const TProject& project, int controller, const QStringList& lines,
                         const TExportedFrames& frames, const QString& startLine)
{
    // With the default controllers the template's pixels and the stored frames serve directly,
    // without copies, and the controller index is not used.
    if (project.Controllers().IsDefault()) {
        const TCheckedLamps whole{project.Template().Pixels(),
                                  [&project](int index) -> const std::vector<TFramePixel>& {
                                      return project.Frame(index)->Pixels();
                                  },
                                  project.PixelCount()};
        return Check(whole, lines, frames, startLine);
    }
    const TOwningList<TPixel> lamps = ControllerLamps(project, controller);
    // Kept outside the lambda because Wanted hands its pixels on by reference, which must not end
    // with the call. It is reused for each frame, so a wanted list should be read before the next
    // one is asked for, as Check does.
    TFrame scratch(nullptr);
    const TCheckedLamps own{lamps,
                            [&](int index) -> const std::vector<TFramePixel>& {
                                return ControllerFrame(project, controller, *project.Frame(index), scratch).Pixels();
                            },
                            project.Controllers().LampCount(controller)};
    return Check(own, lines, frames, startLine);
}
