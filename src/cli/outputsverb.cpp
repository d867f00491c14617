/*
 * Changes the output settings of one controller in a project and writes the project to OUT. The
 * options are parsed and checked for clashes before the project is opened; the given ones are then
 * laid over the controller's present settings, and the result is checked as a whole, stored and
 * saved. Mistakes in the values raise EUsageError, while a project that cannot be opened, lacks
 * the controller or cannot be saved gives status 1.
 */
#include "outputsverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "project/project.h"

const char* const OutputsVerbName = "outputs";
const char* const OutputsVerbUsage =
    "FILE --controller N [--sacn HOST|--artnet HOST|--ddp HOST|--none] [--universe U] [--channel C] "
    "[--lamps-per-universe L] [--order GRB] [--limit P] [--priority P] -o OUT";

int RunOutputsVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    QString out;
    // Zero lies below the accepted range, which starts at 1, so it marks a missing --controller.
    qint32 controller = 0;
    // Null until given: "--sacn ''" asks for the multicast groups.
    QString sacn;
    QString artNet;
    QString ddp;
    bool none = false;
    // Wide ranges here, so that a value out of its protocol's range is told
    // with the message the dialog shows.
    constexpr qint32 Unset = -1;
    qint32 universe = Unset;
    qint32 channel = Unset;
    qint32 lampsPerUniverse = Unset;
    qint32 limit = Unset;
    qint32 priority = Unset;
    QString order;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddText(QStringLiteral("-o"), out);
    arguments.AddInteger(QStringLiteral("controller"), 1, TControllers::MaxControllers, controller);
    arguments.AddText(QStringLiteral("--sacn"), sacn);
    arguments.AddText(QStringLiteral("--artnet"), artNet);
    arguments.AddText(QStringLiteral("--ddp"), ddp);
    arguments.AddFlag(QStringLiteral("none"), none);
    arguments.AddInteger(QStringLiteral("universe"), 0, 65535, universe);
    arguments.AddInteger(QStringLiteral("channel"), 0, 65535, channel);
    arguments.AddInteger(QStringLiteral("lamps-per-universe"), 0, 65535, lampsPerUniverse);
    arguments.AddInteger(QStringLiteral("limit"), 0, 65535, limit);
    arguments.AddInteger(QStringLiteral("priority"), 0, 65535, priority);
    arguments.AddText(QStringLiteral("--order"), order);
    arguments.Parse(args);
    if (out.isEmpty())
        throw EUsageError(QStringLiteral("missing option -o OUT"));
    if (controller == 0)
        throw EUsageError(QStringLiteral("missing option --controller N"));
    // Each test counts as 0 or 1 and the sum is taken before the comparison: --artnet with --none
    // makes 2 and is refused, while none of the four makes 0 and leaves the protocol alone.
    if (!sacn.isNull() + !artNet.isNull() + !ddp.isNull() + none > 1)
        throw EUsageError(QStringLiteral("give only one of --sacn, --artnet, --ddp and --none"));
    std::optional<TColourOrder> colourOrder;
    if (!order.isNull()) {
        colourOrder = TOutputSettings::OrderFromName(order);
        if (!colourOrder)
            throw EUsageError(
                QStringLiteral("--order \"%1\" is none of RGB, RBG, GRB, GBR, BRG and BGR").arg(order));
    }

    TBasicProjectHost host(io.Log);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    TProject& project = *opened.Project;
    TControllers& controllers = project.Controllers();
    if (controller > controllers.Count()) {
        io.Log.AddError(QStringLiteral("\"%1\" has no controller %3 (it has %2)")
                            .arg(file)
                            .arg(controllers.Count())
                            .arg(controller));
        return 1;
    }
    const int index = controller - 1;
    // What is not given stays as it was, so one field can be changed alone.
    TOutputSettings output = none ? TOutputSettings() : controllers.Controller(index).Output();
    const auto protocol = [&output](TOutputProtocol value, const QString& destination) {
        output.Protocol = value;
        output.Destination = destination;
    };
    if (!sacn.isNull())
        protocol(TOutputProtocol::Sacn, sacn);
    if (!artNet.isNull())
        protocol(TOutputProtocol::ArtNet, artNet);
    if (!ddp.isNull())
        protocol(TOutputProtocol::Ddp, ddp);
    // Compared with Unset and not with 0, since the parser accepts 0: --universe 0 is stored and
    // left to Check.
    if (universe != Unset)
        output.FirstUniverse = universe;
    if (channel != Unset)
        output.FirstChannel = channel;
    if (lampsPerUniverse != Unset)
        output.LampsPerUniverse = lampsPerUniverse;
    if (limit != Unset)
        output.BrightnessLimit = limit;
    if (priority != Unset)
        output.Priority = priority;
    if (colourOrder)
        output.Order = *colourOrder;
    // Checked after merging, so that Check sees kept and new values together, and before
    // SetOutput, so that refused settings are not saved.
    if (const QString problem = output.Check(); !problem.isEmpty())
        throw EUsageError(problem);

    controllers.SetOutput(index, output);
    if (!ToolOutput::SaveProject(project, out, io))
        return 1;
    // Logged after the save, so the summary tells of settings that were written to OUT.
    io.Log.AddInfo(output.Summary(controllers.Controller(index).Name(), controllers.LampCount(index)));
    return 0;
}
