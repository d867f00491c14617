/*
 * Splits the lamps of a project into controllers and saves the result. The command line is parsed
 * and checked in full before the project is opened, so a usage mistake is raised before the file
 * is read. The plan then replaces the project's controllers in memory, and the count is logged
 * only once the save has succeeded.
 */
#include "controllersverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "project/project.h"

const char* const ControllersVerbName = "controllers";
const char* const ControllersVerbUsage = "FILE [--split N | --columns K | --rows K] -o OUT";

int RunControllersVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    QString out;
    // Zero stands for "not given": the three options accept 1 at the least, so a value above zero
    // can only come from the command line.
    qint32 split = 0;
    qint32 columns = 0;
    qint32 rows = 0;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddText(QStringLiteral("-o"), out);
    arguments.AddInteger(QStringLiteral("split"), 1, TControllers::MaxLamps, split);
    arguments.AddInteger(QStringLiteral("columns"), 1, TControllers::MaxControllers, columns);
    arguments.AddInteger(QStringLiteral("rows"), 1, TControllers::MaxControllers, rows);
    arguments.Parse(args);
    if (out.isEmpty())
        throw EUsageError(QStringLiteral("missing option -o OUT"));
    // Each comparison counts as 0 or 1: --columns 4 with --rows 2 adds up to 2 and is refused,
    // while none of them gives 0 and leads to the split by count.
    if ((split > 0) + (columns > 0) + (rows > 0) > 1)
        throw EUsageError(QStringLiteral("give only one of --split, --columns and --rows"));

    TBasicProjectHost host(io.Log);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;
    // As the window's dialog: a pixel map's worth of lamps unless told otherwise.
    const TControllerPlan plan = columns > 0 ? TControllers::SplitByColumns(project.Template(), columns)
                                 : rows > 0  ? TControllers::SplitByRows(project.Template(), rows)
                                             : TControllers::SplitByCount(project.Template(),
                                                                          split > 0 ? split : TControllers::MaxLamps);
    project.Controllers().SetPlan(plan);
    if (!ToolOutput::SaveProject(project, out, io))
        return 1;
    io.Log.AddInfo(QStringLiteral("Split %1 lamps into %2 controllers")
                       .arg(project.PixelCount())
                       .arg(project.Controllers().Count()));
    return 0;
}
