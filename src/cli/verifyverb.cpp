/*
 * Checks that the scripts generated from a project show the same pictures as its animation. For
 * each chosen controller RunVerifyVerb exports the script, lets CheckExport compare it with the
 * project and prints one JSON line per differing pixel, then a summary line. The exit status
 * follows from the sum of the differences.
 */
#include "verifyverb.h"

#include "arguments.h"
#include "json.h"
#include "tool.h"

#include "project/project.h"
#include "scriptgen/exportcheck.h"

#include <ostream>

const char* const VerifyVerbUsage = "FILE [--optimize] [--comment] [--all]";

namespace {

// Writes only the array; the caller must have written the key, "want" or "got", just before.
void WriteLook(TJsonWriter& json, const TPixelLook& look)
{
    json.BeginArray().Value(look.R).Value(look.G).Value(look.B).Value(look.Bright).Value(look.Fade).EndArray();
}

void WriteLine(std::ostream& out, const TJsonWriter& json)
{
    out.write(json.View().data(), std::streamsize(json.View().size())) << '\n';
}

} // namespace

int RunVerifyVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    bool optimize = false;
    bool comment = false;
    bool all = false;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddFlag(QStringLiteral("optimize"), optimize);
    arguments.AddFlag(QStringLiteral("comment"), comment);
    arguments.AddFlag(QStringLiteral("all"), all);
    arguments.Parse(args);

    // The export options travel with the host, as ExportToScript is given only the project, the
    // list for the lines and the controller.
    TOptionValues options;
    options.Optimize = optimize;
    options.Comment = comment;
    TBasicProjectHost host(io.Log, options);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    // The result object keeps ownership, so it must live as long as this reference. Its being
    // const doesn't make the project const.
    TProject& project = *opened.Project;

    // Without --all the first controller's script is checked, as it is the
    // only one of a project that never had controllers set.
    const int controllers = all ? project.Controllers().Count() : 1;
    int frameCount = 0;
    qint64 differing = 0;
    for (int c = 0; c < controllers; ++c) {
        QStringList lines;
        // Every frame is exported, so there is always a range.
        const std::optional<TExportedFrames> frames = ExportToScript(project, lines, c);
        const TExportCheck check = CheckExport(project, c, lines, frames.value_or(TExportedFrames{}));
        // The frame count is replaced and the differences are added up: two controllers with 10
        // frames each and 2 and 3 differences give "frames" 10 and "differing" 5.
        frameCount = check.Frames;
        differing += qint64(check.Differences.size());
        for (const TExportDifference& difference : check.Differences) {
            TJsonWriter json;
            json.BeginObject();
            // Counted from 1, while the loop counts from 0.
            if (all)
                json.Member(QStringLiteral("controller"), c + 1);
            json.Member(QStringLiteral("frame"), difference.Frame);
            json.Member(QStringLiteral("pixel"), difference.Pixel).Key(QStringLiteral("want"));
            WriteLook(json, difference.Want);
            json.Key(QStringLiteral("got"));
            // Without a look to compare, "got" is written as null, so the key is present in each
            // difference line.
            if (difference.Got)
                WriteLook(json, *difference.Got);
            else
                json.NullValue();
            json.EndObject();
            WriteLine(io.Out, json);
        }
    }
    TJsonWriter summary;
    summary.BeginObject().Member(QStringLiteral("frames"), frameCount);
    if (all)
        summary.Member(QStringLiteral("controllers"), controllers);
    summary.Member(QStringLiteral("differing"), differing).EndObject();
    WriteLine(io.Out, summary);
    io.Out.flush();
    // Status 1 also stands for a project that could not be opened, but in that case no summary
    // line is printed.
    return differing == 0 ? 0 : 1;
}
