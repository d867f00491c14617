#include "verifyverb.h"

#include "arguments.h"
#include "json.h"
#include "tool.h"

#include "project/project.h"
#include "scriptgen/exportcheck.h"

#include <ostream>

const char* const VerifyVerbUsage = "FILE [--optimize] [--comment]";

namespace {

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
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddFlag(QStringLiteral("optimize"), optimize);
    arguments.AddFlag(QStringLiteral("comment"), comment);
    arguments.Parse(args);

    TOptionValues options;
    options.Optimize = optimize;
    options.Comment = comment;
    TBasicProjectHost host(io.Log, options);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;

    QStringList lines;
    // Every frame is exported, so there is always a range.
    const std::optional<TExportedFrames> frames = ExportToScript(project, lines);
    const TExportCheck check = CheckExport(project, lines, frames.value_or(TExportedFrames{}));
    for (const TExportDifference& difference : check.Differences) {
        TJsonWriter json;
        json.BeginObject().Member(QStringLiteral("frame"), difference.Frame);
        json.Member(QStringLiteral("pixel"), difference.Pixel).Key(QStringLiteral("want"));
        WriteLook(json, difference.Want);
        json.Key(QStringLiteral("got"));
        if (difference.Got)
            WriteLook(json, *difference.Got);
        else
            json.NullValue();
        json.EndObject();
        WriteLine(io.Out, json);
    }
    TJsonWriter summary;
    summary.BeginObject()
        .Member(QStringLiteral("frames"), check.Frames)
        .Member(QStringLiteral("differing"), qint64(check.Differences.size()))
        .EndObject();
    WriteLine(io.Out, summary);
    io.Out.flush();
    return check.Passed() ? 0 : 1;
}
