/*
 * Generates the frames of an effect from command line options and appends them to a project's
 * animation. The effects' table supplies the words of the usage text, the limits of --width and
 * the descriptor that the EFFECT argument selects. Most options are parsed into local variables
 * first and then converted into the effect's parameters, with parsers of their own for colours and
 * pixel lists. Only after that is the project opened, its pixels turned into base colours and a
 * list of lamps, and the project saved with the new frames.
 */
#include "effectverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "project/effects.h"
#include "project/project.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

// "chase|wipe|...": the words of the effects, in the order of the menu.
QByteArray EffectWords()
{
    QByteArrayList words;
    for (const Effects::TDescriptor& effect : Effects::Descriptors())
        words << effect.Word;
    return words.join('|');
}

// The width's range over all effects that have one; each takes what it can.
std::pair<int, int> WidthRange()
{
    // The bounds start the wrong way round so that the first effect with a width sets both. Widths
    // of 1 to 5 and 3 to 20, say, give 1 to 20.
    int min = std::numeric_limits<int>::max();
    int max = std::numeric_limits<int>::min();
    for (const Effects::TDescriptor& effect : Effects::Descriptors())
        if (const Effects::TParamUse* width = effect.Use(Effects::TParam::Width)) {
            min = std::min(min, width->Min);
            max = std::max(max, width->Max);
        }
    return {min, max};
}


using Effects::TDirection;
using Effects::TFadeWay;

// Raises EUsageError unless the text has six characters that read as one number in base 16. The
// length is tested first, so a short form such as "F80" is refused and not read as a small number.
TColor ParseColour(const QString& option, const QString& text)
{
    bool ok = text.size() == 6;
    const uint rgb = ok ? text.toUInt(&ok, 16) : 0;
    if (!ok)
        throw EUsageError(QStringLiteral("option %1: \"%2\" is no colour RRGGBB").arg(option, text));
    // The casts keep the low byte of each shifted value: FF8000 gives FF after 16 bits, FF80 cut
    // to 80 after 8 bits, and 00 unshifted.
    return RGBToColor(quint8(rgb >> 16), quint8(rgb >> 8), quint8(rgb));
}

// "0-7,12": pixel numbers and ranges of them.
std::set<qint32> ParseIds(const QString& text)
{
    // A set, so repeated and overlapping parts merge: "0-2,2,5" gives 0, 1, 2 and 5. An empty
    // part, as after a trailing comma, is no number and raises the error.
    std::set<qint32> ids;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = ends.size() <= 2;
        const qint32 first = ends.value(0).toInt(&okFirst);
        const qint32 last = ends.size() == 2 ? ends[1].toInt(&okLast) : first;
        // The order matters: the difference is taken only when both ends are known to be numbers
        // with 0 <= first <= last, so it cannot overflow. The limit keeps one part from filling
        // the set with more than 1000001 ids.
        if (!okFirst || !okLast || first < 0 || last < first || last - first > 1000000)
            throw EUsageError(QStringLiteral("option --only: \"%1\" is no pixel number or range").arg(part));
        for (qint32 id = first; id <= last; ++id)
            ids.insert(id);
    }
    return ids;
}

} // namespace

// Made before main, from the effects' table: the table is made when first
// asked for and needs nothing of its own made before main.
const char* const EffectVerbUsage = [] {
    // Static because the pointer returned below refers to its bytes, which must outlive the
    // lambda.
    static const QByteArray usage =
        "FILE " + EffectWords() +
        " -o OUT [--frames N] [--time T] [--colour RRGGBB] "
        "[--background RRGGBB] [--width W] [--direction left-right|top-bottom|numbers|centre] [--reverse] "
        "[--bright B] [--fade F] [--way in|out|in-out] [--keep-colours] [--seed S] [--only IDS]";
    return usage.constData();
}();

int RunEffectVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    QString kindWord;
    QString out;
    QString colour;
    QString background;
    QString only;
    // The defaults come from here. The parser writes through pointers to qint32 and int, so
    // byte-sized and enum parameters go through local copies, while the two flags are filled in
    // place.
    Effects::TParams p;
    qint32 frames = p.Frames;
    qint32 time = p.Time;
    qint32 width = p.Width;
    int direction = int(p.Direction);
    qint32 bright = p.Bright;
    qint32 fade = p.Fade;
    int way = int(p.FadeWay);
    qint32 seed = qint32(p.Seed);
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddPositional(QStringLiteral("EFFECT"), kindWord);
    arguments.AddText(QStringLiteral("-o"), out);
    arguments.AddInteger(QStringLiteral("frames"), 1, Effects::MaxFrames, frames);
    arguments.AddInteger(QStringLiteral("time"), 0, 255, time);
    arguments.AddText(QStringLiteral("--colour"), colour);
    arguments.AddText(QStringLiteral("--background"), background);
    const auto [widthMin, widthMax] = WidthRange();
    arguments.AddInteger(QStringLiteral("width"), widthMin, widthMax, width);
    arguments.AddChoice(QStringLiteral("direction"),
                        {{QStringLiteral("left-right"), int(TDirection::LeftToRight)},
                         {QStringLiteral("top-bottom"), int(TDirection::TopToBottom)},
                         {QStringLiteral("numbers"), int(TDirection::PixelNumbers)},
                         {QStringLiteral("centre"), int(TDirection::FromCentre)}},
                        direction);
    arguments.AddFlag(QStringLiteral("reverse"), p.Reverse);
    arguments.AddInteger(QStringLiteral("bright"), 0, 255, bright);
    arguments.AddInteger(QStringLiteral("fade"), -128, 127, fade);
    arguments.AddChoice(QStringLiteral("way"),
                        {{QStringLiteral("in"), int(TFadeWay::In)},
                         {QStringLiteral("out"), int(TFadeWay::Out)},
                         {QStringLiteral("in-out"), int(TFadeWay::InOut)}},
                        way);
    arguments.AddFlag(QStringLiteral("keep-colours"), p.KeepColours);
    arguments.AddInteger(QStringLiteral("seed"), 0, std::numeric_limits<qint32>::max(), seed);
    arguments.AddText(QStringLiteral("--only"), only);
    arguments.Parse(args);

    const Effects::TDescriptor* effect = Effects::FindWord(kindWord);
    if (!effect)
        throw EUsageError(QStringLiteral("unknown effect \"%1\"").arg(kindWord));
    if (out.isEmpty())
        throw EUsageError(QStringLiteral("missing option -o OUT"));
    p.Kind = effect->Kind;
    p.Frames = frames;
    // The ranges given to the parser make the narrowing casts here exact: time and bright lie in 0
    // to 255, fade in -128 to 127.
    p.Time = quint8(time);
    p.Width = width;
    p.Direction = TDirection(direction);
    p.Bright = quint8(bright);
    p.Fade = qint8(fade);
    p.FadeWay = TFadeWay(way);
    p.Seed = quint32(seed);
    if (!colour.isEmpty())
        p.Colour = ParseColour(QStringLiteral("--colour"), colour);
    if (!background.isEmpty())
        p.Background = ParseColour(QStringLiteral("--background"), background);
    // An empty set means that all lamps take part. ParseIds cannot return one by itself, since
    // each part adds at least one id or raises.
    const std::set<qint32> ids = only.isEmpty() ? std::set<qint32>{} : ParseIds(only);

    TBasicProjectHost host(io.Log);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;
    std::vector<TFramePixel> base;
    std::vector<Effects::TLamp> lamps;
    int index = 0;
    // The base takes every pixel, lamps only the chosen ones. The index counts skipped pixels too,
    // so it stays a position in the base: with ids 4, 5, 6 and --only 6, the single lamp has index
    // 2.
    for (const TPixel* pixel : project.Template().Pixels()) {
        base.push_back(TFramePixel::Of(*pixel));
        if (ids.empty() || ids.count(pixel->Id()))
            lamps.push_back({index, pixel->X(), pixel->Y(), pixel->Id()});
        ++index;
    }
    for (TFrame& frame : Effects::Generate(base, lamps, p, &project))
        project.AddFrame(std::make_unique<TFrame>(std::move(frame)));
    return ToolOutput::SaveProject(project, out, io) ? 0 : 1;
}
