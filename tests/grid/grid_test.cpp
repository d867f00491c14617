/*
 * Checks the square and the hexagon grid: snapping, the test for lying on a line, the link between
 * visible and enabled, and the painted pixels. The two switches are separate: enabled governs the
 * snapping and visible the drawing, but hiding a visible grid also disables it. Tables of cases
 * build their grids through MakeGrid, and the drawing tests compare images or look for pixels of
 * the exact line colour. The last two tests derive grids of their own to see which virtual methods
 * the base classes call.
 */
#include "grid/grid.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The ends of the coordinate range, where rounding to a multiple can leave 32 bits and negating
// the smallest value overflows.
constexpr qint32 MinInt = std::numeric_limits<qint32>::min();
constexpr qint32 MaxInt = std::numeric_limits<qint32>::max();
// Opaque, as QImage::pixel returns the pixels of an RGB32 image, so whole values can be compared
// without masking.
const QRgb Silver = qRgb(192, 192, 192);
const QRgb Background = qRgb(0, 0, 64);

enum class TKind { Square, Hexagon };
enum class TAxis { X, Y };

// The grid is only enabled or disabled here. It starts hidden, so a test that wants lines must
// call SetVisibled itself.
std::unique_ptr<TGrid> MakeGrid(TKind kind, qint32 step, bool enabled)
{
    std::unique_ptr<TGrid> grid;
    if (kind == TKind::Square)
        grid = std::make_unique<TSquareGrid>(step);
    else
        grid = std::make_unique<THexagonGrid>(step);
    grid->SetEnabled(enabled);
    return grid;
}

// Drawn the way the screen draws: antialiasing on, over a filled bitmap.
QImage Drawn(TGrid& grid, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    grid.Draw(p);
    // The painter has to let go of the image before it is returned.
    p.end();
    return image;
}

// Columns along row y (or rows along column x) that are exactly silver; any
// blur from a line between two pixels leaves none of them exact.
std::vector<int> SilverColumns(const QImage& image, int y)
{
    // The comparison is exact on purpose: a line blurred over two pixels mixes silver with the
    // background and is not found.
    std::vector<int> found;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == Silver)
            found.push_back(x);
    return found;
}

std::vector<int> SilverRows(const QImage& image, int x)
{
    std::vector<int> found;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == Silver)
            found.push_back(y);
    return found;
}

std::vector<int> Multiples(int step, int below)
{
    std::vector<int> result;
    // Starts at step because no line is drawn at zero, and leaves out below because that pixel is
    // outside the image. Multiples(13, 800) runs from 13 to 793.
    for (int v = step; v < below; v += step)
        result.push_back(v);
    return result;
}

} // namespace

// The value is divided by the step, rounded and multiplied back: 19 / 13 = 1.46 gives 13, while 20
// / 13 = 1.54 gives 26. With a step of 10, both 15 (1.5) and 25 (2.5) go to 20, the even quotient
// 2.
TEST(GridTest, SnapRoundsToTheNearestMultipleAndHalvesToEven)
{
    struct Case {
        TKind kind;
        qint32 step;
        bool enabled;
        TAxis axis;
        qint32 input;
        qint32 expected;
    };
    // At the upper end with step 13 the nearest multiple would be 2147483650, which does not fit,
    // so the one below, 2147483637, is expected. With a step of 1 << 30 the largest value falls
    // back to one step, but the smallest is exactly minus two steps and stays. The hexagon's
    // 2147483642 is plain rounding, only 5 away with rows 23 apart.
    const Case cases[] = {
        {TKind::Square, 13, true, TAxis::X, 19, 13},
        {TKind::Square, 13, true, TAxis::X, 20, 26},
        {TKind::Square, 13, true, TAxis::X, 6, 0},
        {TKind::Square, 13, true, TAxis::X, 7, 13},
        {TKind::Square, 13, true, TAxis::X, -7, -13},
        {TKind::Square, 13, true, TAxis::X, -6, 0},
        {TKind::Square, 13, true, TAxis::Y, 19, 13},
        {TKind::Square, 13, true, TAxis::Y, -20, -26},
        // Exact halves go to the even quotient, on both sides of zero.
        {TKind::Square, 10, true, TAxis::X, 5, 0},
        {TKind::Square, 10, true, TAxis::X, 15, 20},
        {TKind::Square, 10, true, TAxis::X, 25, 20},
        {TKind::Square, 10, true, TAxis::X, -5, 0},
        {TKind::Square, 10, true, TAxis::X, -15, -20},
        {TKind::Square, 10, true, TAxis::X, -25, -20},
        {TKind::Square, 10, true, TAxis::Y, 35, 40},
        // The hexagon's rows are 23 apart for a step of 13; its columns 13.
        {TKind::Hexagon, 13, true, TAxis::Y, 30, 23},
        {TKind::Hexagon, 13, true, TAxis::Y, 35, 46},
        {TKind::Hexagon, 13, true, TAxis::Y, -12, -23},
        {TKind::Hexagon, 13, true, TAxis::X, 30, 26},
        {TKind::Hexagon, 13, true, TAxis::X, 20, 26},
        // Disabled grids hand the value back unchanged.
        {TKind::Square, 13, false, TAxis::X, 17, 17},
        {TKind::Square, 13, false, TAxis::Y, -17, -17},
        {TKind::Hexagon, 13, false, TAxis::X, 17, 17},
        {TKind::Hexagon, 13, false, TAxis::Y, 30, 30},
        // No clamping to the bitmap, but a multiple beyond 32 bits falls back
        // to the nearest one inside.
        {TKind::Square, 13, true, TAxis::X, MaxInt, 2147483637},
        {TKind::Square, 13, true, TAxis::X, MinInt, -2147483637},
        {TKind::Square, 1, true, TAxis::X, MaxInt, MaxInt},
        {TKind::Square, 1, true, TAxis::X, MinInt, MinInt},
        {TKind::Square, 1 << 30, true, TAxis::X, MaxInt, 1 << 30},
        {TKind::Square, 1 << 30, true, TAxis::X, MinInt, MinInt},
        {TKind::Square, MaxInt, true, TAxis::X, MinInt, -MaxInt},
        {TKind::Square, MaxInt, true, TAxis::X, MaxInt, MaxInt},
        {TKind::Hexagon, 13, true, TAxis::Y, MaxInt, 2147483642},
        {TKind::Hexagon, 13, true, TAxis::Y, MinInt, -2147483642},
    };
    for (const Case& c : cases) {
        const auto grid = MakeGrid(c.kind, c.step, c.enabled);
        const qint32 actual = c.axis == TAxis::X ? grid->SnapX(c.input) : grid->SnapY(c.input);
        // The message spells out the failing call, since all the cases share this one line.
        EXPECT_EQ(actual, c.expected)
            << (c.kind == TKind::Square ? "square " : "hexagon ") << c.step
            << (c.enabled ? "" : " disabled") << (c.axis == TAxis::X ? " SnapX(" : " SnapY(")
            << c.input << ")";
    }
}

// A disabled grid answers false even for 0, which is a multiple of everything. The value 23 tells
// the axes apart: it is on a hexagon's row but on no column, and on no line of the square grid.
TEST(GridTest, IsOnGridNeedsEnabledAndAMultipleOfTheAxisStep)
{
    struct Case {
        TKind kind;
        bool enabled;
        TAxis axis;
        qint32 input;
        bool expected;
    };
    // The smallest value is false for a step of 13, because 2147483648 leaves a remainder of 11.
    const Case cases[] = {
        {TKind::Square, true, TAxis::X, 0, true},
        {TKind::Square, true, TAxis::X, 26, true},
        {TKind::Square, true, TAxis::X, -26, true},
        {TKind::Square, true, TAxis::X, 27, false},
        {TKind::Square, true, TAxis::X, MinInt, false},
        {TKind::Square, true, TAxis::Y, -13, true},
        {TKind::Square, true, TAxis::Y, 23, false},
        {TKind::Square, false, TAxis::X, 0, false},
        {TKind::Square, false, TAxis::Y, 26, false},
        {TKind::Hexagon, true, TAxis::X, 13, true},
        {TKind::Hexagon, true, TAxis::X, 23, false},
        {TKind::Hexagon, true, TAxis::Y, 23, true},
        {TKind::Hexagon, true, TAxis::Y, -46, true},
        {TKind::Hexagon, true, TAxis::Y, 13, false},
        {TKind::Hexagon, false, TAxis::X, 0, false},
        {TKind::Hexagon, false, TAxis::Y, 0, false},
    };
    for (const Case& c : cases) {
        const auto grid = MakeGrid(c.kind, 13, c.enabled);
        const bool actual = c.axis == TAxis::X ? grid->IsOnGridX(c.input) : grid->IsOnGridY(c.input);
        EXPECT_EQ(actual, c.expected)
            << (c.kind == TKind::Square ? "square" : "hexagon") << (c.enabled ? "" : " disabled")
            << (c.axis == TAxis::X ? " IsOnGridX(" : " IsOnGridY(") << c.input << ")";
    }

    // The smallest qint32 has no positive counterpart to take the remainder of.
    TSquareGrid unit(1);
    // With a step of 1 each value is a multiple, so both ends of the range must be on the grid.
    unit.SetEnabled(true);
    EXPECT_TRUE(unit.IsOnGridX(MinInt));
    EXPECT_TRUE(unit.IsOnGridY(MaxInt));
}

TEST(GridTest, HexagonRowStepIsTheColumnStepTimesRootThree)
{
    const THexagonGrid grid(13);
    EXPECT_EQ(grid.StepX(), 13);
    EXPECT_EQ(grid.StepY(), 23);
    EXPECT_EQ(THexagonGrid(1).StepY(), 2);
    EXPECT_EQ(THexagonGrid(100).StepY(), 173);
    EXPECT_EQ(TSquareGrid(13).Step(), 13);
}

// Only the change from visible to hidden touches the snapping. The order of the calls matters, as
// each step starts from the state the one before it left.
TEST(GridTest, HidingSwitchesSnappingOffButShowingDoesNotSwitchItOn)
{
    TSquareGrid grid(13);
    EXPECT_FALSE(grid.Enabled());
    EXPECT_FALSE(grid.Visibled());

    // Already hidden: hiding again is no change, so snapping stays on.
    grid.SetEnabled(true);
    grid.SetVisibled(false);
    EXPECT_TRUE(grid.Enabled());

    // Showing leaves the snapping as it was, here switched on.
    grid.SetVisibled(true);
    EXPECT_TRUE(grid.Enabled());
    EXPECT_TRUE(grid.Visibled());

    // Showing again when already shown keeps snapping off.
    grid.SetEnabled(false);
    grid.SetVisibled(true);
    EXPECT_FALSE(grid.Enabled());

    grid.SetEnabled(true);
    // This time the grid really was visible, so hiding it takes the snapping away.
    grid.SetVisibled(false);
    EXPECT_FALSE(grid.Enabled());
    EXPECT_FALSE(grid.Visibled());
    // With the snapping off the value comes back as it is; an enabled grid would give 13.
    EXPECT_EQ(grid.SnapX(19), 19);

    // The earlier enabled state is not remembered, so showing the grid again does not bring it
    // back.
    grid.SetVisibled(true);
    EXPECT_FALSE(grid.Enabled());

    // Snapping may be switched on while the grid is hidden.
    grid.SetVisibled(false);
    grid.SetEnabled(true);
    EXPECT_TRUE(grid.Enabled());
    EXPECT_FALSE(grid.Visibled());
}

TEST(GridTest, HiddenGridLeavesImageAndPenUntouched)
{
    for (TKind kind : {TKind::Square, TKind::Hexagon}) {
        // Enabled but never shown: being enabled must not be enough to draw lines.
        const auto grid = MakeGrid(kind, 13, true);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Background);
        const QImage before = image.copy();
        // Differs from the grid's own pen in colour, width and style, so a change of one of them
        // would be seen.
        const QPen pen(QColor(255, 0, 0), 3, Qt::DashLine);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
        grid->Draw(p);
        // Asked before end(), while the painter still holds its state.
        EXPECT_EQ(p.pen(), pen);
        p.end();
        EXPECT_EQ(image, before);
    }
}

// Draw does not put the caller's pen back. Code that paints with the same painter afterwards has
// to set its own pen.
TEST(GridTest, VisibleGridLeavesASolidSilverPenOfWidthOne)
{
    TSquareGrid grid(13);
    grid.SetVisibled(true);
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter p(&image);
    p.setPen(QPen(QColor(255, 0, 0), 3, Qt::DashLine));
    grid.Draw(p);
    EXPECT_EQ(p.pen().color(), QColor(192, 192, 192));
    EXPECT_EQ(p.pen().width(), 1);
    EXPECT_EQ(p.pen().style(), Qt::SolidLine);
}

// A line at a multiple of the step shows only if that pixel exists. A width of 13 has the columns
// 0 to 12 and so no line, while a width of 14 has one, in its last column 13.
TEST(GridTest, LinesAreCrispSilverAtEveryStepButNotAtZero)
{
    struct Case {
        const char* name;
        TKind kind;
        int width;
        int height;
        std::vector<int> columns;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"square 800", TKind::Square, 800, 800, Multiples(13, 800), Multiples(13, 800)},
        {"hexagon 800", TKind::Hexagon, 800, 800, Multiples(13, 800), Multiples(23, 800)},
        {"narrower than a step", TKind::Square, 12, 40, {}, {13, 26, 39}},
        {"exactly one step wide", TKind::Square, 13, 40, {}, {13, 26, 39}},
        {"one past a step", TKind::Hexagon, 14, 24, {13}, {23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left disabled to show that the lines do not depend on the snapping.
        const auto grid = MakeGrid(c.kind, 13, false);
        grid->SetVisibled(true);
        const QImage image = Drawn(*grid, c.width, c.height);
        // Row 5 and column 5 lie between the lines of the other direction.
        EXPECT_EQ(SilverColumns(image, 5), c.columns);
        // Column 5 exists even in the narrowest image, 12 wide, and is left of the first vertical
        // line; on such a line all the rows would be silver.
        EXPECT_EQ(SilverRows(image, 5), c.rows);
    }
}

// DrawOnBackground must give the same pixels as filling the image and calling Draw, whatever the
// format and size. The hexagon case ends in the middle of a pattern: 301 is 23 columns of 13 and 2
// more, and 97 is 4 rows of 23 and 5 more.
TEST(GridTest, DrawingOnTheBackgroundGivesTheFilledAndDrawnPicture)
{
    struct Case {
        const char* Name;
        TKind Kind;
        int Width;
        int Height;
        QImage::Format Format;
    };
    const Case cases[] = {
        {"square 800", TKind::Square, 800, 800, QImage::Format_RGB32},
        {"hexagon, not a whole period", TKind::Hexagon, 301, 97, QImage::Format_ARGB32_Premultiplied},
        {"narrower and lower than a step", TKind::Square, 12, 9, QImage::Format_RGB32},
        {"one past a step", TKind::Hexagon, 14, 24, QImage::Format_RGB32},
        {"a format drawn through the painter", TKind::Square, 60, 40, QImage::Format_RGB16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto grid = MakeGrid(c.Kind, 13, false);
        // The same grid is drawn visible first and then hidden, so lines kept from the first
        // drawing would show up in the second.
        for (bool visible : {true, false}) {
            grid->SetVisibled(visible);
            // Images of different formats do not compare equal, so the expected picture is
            // converted to the format under test.
            QImage expected = Drawn(*grid, c.Width, c.Height).convertToFormat(c.Format);
            QImage image(c.Width, c.Height, c.Format);
            // Red is neither the background nor the line colour, so a pixel that DrawOnBackground
            // leaves out makes the images differ.
            image.fill(Qt::red);
            grid->DrawOnBackground(image, QColor(Background));
            EXPECT_EQ(image, expected) << (visible ? "visible" : "hidden");
        }
    }
}

TEST(GridTest, DrawPaintsColumnsThenRowsWithTheGridPen)
{
    // Records what the painter looks like when each half is asked to draw.
    class TRecordingGrid : public TGrid {
    public:
        std::vector<std::string> Calls;
        // The steps and the snapping methods are there only because the base class needs them to
        // be overridden; the test looks at the two line methods.
        qint32 ColumnStep() const override { return 13; }
        qint32 RowStep() const override { return 13; }
        void DrawVertLines(QPainter& p) override { Record("vert", p); }
        void DrawHorzLines(QPainter& p) override { Record("horz", p); }
        bool IsOnGridX(qint32) const override { return false; }
        bool IsOnGridY(qint32) const override { return false; }
        qint32 SnapX(qint32 a) const override { return a; }
        qint32 SnapY(qint32 a) const override { return a; }

    private:
        void Record(const char* what, QPainter& p)
        {
            // Notes the pen colour at the moment of the call, which shows that the pen is set
            // before the first half and still in place for the second.
            Calls.push_back(std::string(what) + " " + p.pen().color().name().toStdString());
        }
    };
    TRecordingGrid grid;
    // Without this Draw would do nothing and the list would stay empty.
    grid.SetVisibled(true);
    QImage image(20, 20, QImage::Format_RGB32);
    QPainter p(&image);
    grid.Draw(p);
    // c0 is 192 in hexadecimal, so this is the silver of the other tests.
    EXPECT_EQ(grid.Calls, (std::vector<std::string>{"vert #c0c0c0", "horz #c0c0c0"}));
}

// The square grid answers for Y by calling its X methods, so a subclass that overrides only the X
// ones changes both axes.
TEST(GridTest, SquareYOperationsGoThroughTheVirtualXOnes)
{
    class TShiftedGrid : public TSquareGrid {
    public:
        TShiftedGrid() : TSquareGrid(13) {}
        bool IsOnGridX(qint32 a) const override { return a == 7; }
        qint32 SnapX(qint32 a) const override { return a + 1000; }
    };
    TShiftedGrid grid;
    // 5 + 1000 comes from the overridden SnapX. In the same way 7 counts as on the grid and 13
    // does not, although 13 is the step.
    EXPECT_EQ(grid.SnapY(5), 1005);
    EXPECT_TRUE(grid.IsOnGridY(7));
    EXPECT_FALSE(grid.IsOnGridY(13));
}
