#include "newverb.h"

#include "arguments.h"
#include "output.h"
#include "tool.h"

#include "project/project.h"

const char* const NewVerbUsage = "OUT [--pixels N] [--place line|column|matrix] [--mx X] [--my Y] [--clones C] "
                                 "[--clone-place right|below] [--width W] [--height H] [--split N]";

namespace {

// As in the dialog, X and Y are the matrix that is made: rows of X, as many
// as the count needs. A Y that no row width makes of the count would be a
// layout other than the one asked for, so it is refused rather than ignored.
void FitMatrix(TNewProjectValues& values)
{
    const qint32 count = values.PixelCount;
    const qint32 wanted = values.MatrixY;
    if (values.MatrixX == 0 && wanted > 0) {
        values.MatrixX = (count + wanted - 1) / wanted;
    } else if (values.MatrixX == 0) {
        // The dialog's 4 x 4 until the count outgrows it, then a square.
        const TNewProjectValues defaults;
        values.MatrixX = defaults.MatrixX;
        if (defaults.MatrixX * defaults.MatrixY < count)
            values.MatrixX = SquareMatrixColumns(count);
    }
    const qint32 rows = MatrixRows(count, values.MatrixX);
    if (values.PixelPlace == TNewProjectValues::ppMatrix) {
        if (values.MatrixX > MaxMatrixSide || rows > MaxMatrixSide)
            throw EUsageError(QStringLiteral("%1 pixels in rows of %2 make %3 rows, more than %4")
                                  .arg(count)
                                  .arg(values.MatrixX)
                                  .arg(rows)
                                  .arg(MaxMatrixSide));
        if (wanted > 0 && wanted != rows)
            throw EUsageError(QStringLiteral("option --my: %1 pixels in rows of %2 make %3 rows, not %4")
                                  .arg(count)
                                  .arg(values.MatrixX)
                                  .arg(rows)
                                  .arg(wanted));
    }
    values.MatrixY = rows;
}

} // namespace

TNewVerbArguments ParseNewVerbArguments(const QStringList& args)
{
    using V = TNewProjectValues;
    TNewVerbArguments result;
    V& values = result.Values;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("OUT"), result.Out);
    arguments.AddInteger(QStringLiteral("pixels"), 1, MaxNewPixelCount, values.PixelCount);
    arguments.AddChoice(QStringLiteral("place"),
                        {{QStringLiteral("line"), V::ppHorizontalLine},
                         {QStringLiteral("column"), V::ppVerticalLine},
                         {QStringLiteral("matrix"), V::ppMatrix}},
                        values.PixelPlace);
    // Zero until given: Y alone asks for rows that wide.
    values.MatrixX = 0;
    values.MatrixY = 0;
    arguments.AddInteger(QStringLiteral("mx"), 1, MaxMatrixSide, values.MatrixX);
    arguments.AddInteger(QStringLiteral("my"), 1, MaxMatrixSide, values.MatrixY);
    arguments.AddInteger(QStringLiteral("clones"), 0, 16, values.CloneCount);
    arguments.AddChoice(QStringLiteral("clone-place"),
                        {{QStringLiteral("right"), V::cpRight}, {QStringLiteral("below"), V::cpBelow}},
                        values.ClonePlace);
    arguments.AddInteger(QStringLiteral("width"), 100, 20000, values.Width);
    arguments.AddInteger(QStringLiteral("height"), 100, 20000, values.Height);
    // As "controllers --split N" cuts a layout: controllers of at most N
    // lamps in wiring order. Not given, the layout has one controller.
    arguments.AddInteger(QStringLiteral("split"), 1, TControllers::MaxLamps, values.ControllerLamps);
    arguments.Parse(args);
    FitMatrix(values);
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
