#include "generator.h"

#include "project.h"

#include <cmath>
#include <limits>

qint32 SquareMatrixColumns(qint32 count)
{
    auto columns = qint32(std::sqrt(double(count)));
    while (qint64(columns) * columns < count)
        ++columns;
    return columns;
}

void GenerateTemplate(TProject& project, const TNewProjectValues& values)
{
    constexpr qint32 P = PixelRadius;
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    const bool matrix = values.PixelPlace == TNewProjectValues::ppMatrix;
    qint32 sx = 2 * P;
    qint32 sy = 2 * P;
    if (values.PixelPlace == TNewProjectValues::ppHorizontalLine)
        sy = 0;
    else if (values.PixelPlace == TNewProjectValues::ppVerticalLine)
        sx = 0;

    qint32 x = 2 * P;
    qint32 y = 2 * P;
    for (qint32 k = 1; k <= values.PixelCount; ++k) {
        project.AddPixel(x, y);
        x += sx;
        if (matrix) {
            if (values.MatrixX > 0 && k % values.MatrixX == 0) {
                y += sy;
                x = sx;
            }
        } else {
            y += sy;
        }
    }

    TSelection& selection = project.Selection();
    project.SelectRect(0, 0, Max, Max);
    const qint32 w = selection.Rect().Width();
    const qint32 h = selection.Rect().Height();

    const bool right = values.ClonePlace == TNewProjectValues::cpRight;
    qint32 dx = 0;
    qint32 dy = 0;
    for (qint32 j = 1; j <= values.CloneCount; ++j) {
        project.CloneSelection(dx, dy, right);
        if (right)
            dx = w * j;
        else
            dy = h * j;
    }

    selection.Clear();
    // From the asked size, the screen grows as an opened layout's does; many
    // pixels with many clone sets reach further than any screen.
    project.SetScreenSize(values.Width, values.Height);
    project.FitScreenToLayout();

    // A layout that fits one controller keeps the default one, so its file
    // is what it always was.
    if (values.ControllerLamps > 0 && values.PixelCount > values.ControllerLamps)
        project.Controllers().SetPlan(TControllers::SplitByCount(project.Template(), values.ControllerLamps));
}
