#include "newverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "project/project.h"

const char* const NewVerbUsage = "OUT [--pixels N] [--place line|column|matrix] [--mx X] [--my Y] [--clones C] "
                                 "[--clone-place right|below] [--width W] [--height H]";

TNewVerbArguments ParseNewVerbArguments(const QStringList& args)
{
    using V = TNewProjectValues;
    TNewVerbArguments result;
    V& values = result.Values;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("OUT"), result.Out);
    arguments.AddInteger(QStringLiteral("pixels"), 1, 4096, values.PixelCount);
    arguments.AddChoice(QStringLiteral("place"),
                        {{QStringLiteral("line"), V::ppHorizontalLine},
                         {QStringLiteral("column"), V::ppVerticalLine},
                         {QStringLiteral("matrix"), V::ppMatrix}},
                        values.PixelPlace);
    arguments.AddInteger(QStringLiteral("mx"), 1, 64, values.MatrixX);
    arguments.AddInteger(QStringLiteral("my"), 1, 64, values.MatrixY);
    arguments.AddInteger(QStringLiteral("clones"), 0, 16, values.CloneCount);
    arguments.AddChoice(QStringLiteral("clone-place"),
                        {{QStringLiteral("right"), V::cpRight}, {QStringLiteral("below"), V::cpBelow}},
                        values.ClonePlace);
    arguments.AddInteger(QStringLiteral("width"), 100, 20000, values.Width);
    arguments.AddInteger(QStringLiteral("height"), 100, 20000, values.Height);
    arguments.Parse(args);
    return result;
}

std::unique_ptr<TProject> CreateNewProject(TProjectHost& host, const TNewProjectValues& values)
{
    auto project = std::make_unique<TProject>(host);
    GenerateTemplate(*project, values);
    host.Log().AddInfo(QStringLiteral("Created new project"));
    return project;
}

int RunNewVerb(const QStringList& args, TVerbIo& io)
{
    const TNewVerbArguments arguments = ParseNewVerbArguments(args);
    TBasicProjectHost host(io.Log);
    const std::unique_ptr<TProject> project = CreateNewProject(host, arguments.Values);
    return ToolOutput::SaveProject(*project, arguments.Out, io) ? 0 : 1;
}
