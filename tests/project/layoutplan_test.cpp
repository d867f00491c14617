#include "project/lampclipboard.h"
#include "project/layoutplan.h"

#include <gtest/gtest.h>

using namespace LayoutPlan;

TEST(LayoutPlan, StripsRunFromTheirFirstLampAndMatricesRowByRow)
{
    EXPECT_EQ(Strip({100, 50}, 3, 30, dirRight), (std::vector<QPoint>{{100, 50}, {130, 50}, {160, 50}}));
    EXPECT_EQ(Strip({100, 50}, 3, 30, dirUp), (std::vector<QPoint>{{100, 50}, {100, 20}, {100, -10}}));
    EXPECT_EQ(Strip({100, 50}, 2, 26, dirLeft), (std::vector<QPoint>{{100, 50}, {74, 50}}));
    EXPECT_EQ(Strip({100, 50}, 2, 26, dirDown), (std::vector<QPoint>{{100, 50}, {100, 76}}));
    EXPECT_TRUE(Strip({0, 0}, 0, 26, dirDown).empty());
    EXPECT_EQ(Matrix({10, 20}, 3, 2, 26),
              (std::vector<QPoint>{{10, 20}, {36, 20}, {62, 20}, {10, 46}, {36, 46}, {62, 46}}));
}

TEST(LayoutPlan, AMatrixIsWiredFromEachCornerInRowsOrColumnsZigzagOrSerpentine)
{
    // A 3 x 2 matrix hung by hand (a few pixels off the straight line),
    // given in a scrambled order: the indexes name the lamps as
    //     0 1 2
    //     3 4 5
    const std::vector<QPoint> grid = {{26, 27}, {52, 24}, {80, 26}, {25, 52}, {53, 55}, {78, 50}};
    const std::vector<int> scramble = {4, 0, 5, 2, 1, 3};
    std::vector<QPoint> lamps;
    for (const int i : scramble)
        lamps.push_back(grid[size_t(i)]);

    struct Case {
        TMatrixWiring wiring;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{lnRows, trZigzag, cnTopLeft}, {0, 1, 2, 3, 4, 5}},
        {{lnRows, trSerpentine, cnTopLeft}, {0, 1, 2, 5, 4, 3}},
        {{lnRows, trZigzag, cnTopRight}, {2, 1, 0, 5, 4, 3}},
        {{lnRows, trSerpentine, cnTopRight}, {2, 1, 0, 3, 4, 5}},
        {{lnRows, trZigzag, cnBottomLeft}, {3, 4, 5, 0, 1, 2}},
        {{lnRows, trSerpentine, cnBottomRight}, {5, 4, 3, 0, 1, 2}},
        {{lnColumns, trZigzag, cnTopLeft}, {0, 3, 1, 4, 2, 5}},
        {{lnColumns, trSerpentine, cnTopLeft}, {0, 3, 4, 1, 2, 5}},
        {{lnColumns, trZigzag, cnBottomLeft}, {3, 0, 4, 1, 5, 2}},
        {{lnColumns, trSerpentine, cnBottomRight}, {5, 2, 1, 4, 3, 0}},
        {{lnColumns, trZigzag, cnTopRight}, {2, 5, 1, 4, 0, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> order;
        for (const int index : AsMatrix(lamps, c.wiring))
            order.push_back(scramble[size_t(index)]);
        EXPECT_EQ(order, c.order) << "lines " << c.wiring.Lines << ", turn " << c.wiring.Turn << ", corner "
                                  << c.wiring.Start;
    }
    EXPECT_TRUE(AsMatrix({}, {}).empty());
}

TEST(LayoutPlan, APathOrdersLampsByTheirNearestPointAlongIt)
{
    // Two rows of lamps; the wire runs right along the upper row, down and
    // back along the lower one, so the lower row comes in reverse.
    const std::vector<QPointF> lamps = {{10, 10}, {40, 12}, {70, 9}, {12, 50}, {40, 48}, {71, 52}};
    const std::vector<QPointF> snake = {{0, 10}, {80, 10}, {80, 50}, {0, 50}};
    EXPECT_EQ(AlongPath(lamps, snake), (std::vector<int>{0, 1, 2, 5, 4, 3}));
    // Drawn the other way round, the order turns too.
    const std::vector<QPointF> back(snake.rbegin(), snake.rend());
    EXPECT_EQ(AlongPath(lamps, back), (std::vector<int>{3, 4, 5, 2, 1, 0}));
    // A lamp beyond the path's ends takes the end's place; a path of one
    // point (a click) leaves the order as it is.
    EXPECT_EQ(AlongPath({{-50, 0}, {500, 0}, {20, 0}}, {{0, 0}, {100, 0}}), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(AlongPath(lamps, {{30, 30}}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Repeated points (a drag that paused) are segments of no length.
    EXPECT_EQ(AlongPath(lamps, {{0, 10}, {0, 10}, {80, 10}, {80, 10}, {80, 50}, {0, 50}}),
              (std::vector<int>{0, 1, 2, 5, 4, 3}));
}

TEST(LampClipboard, LampsComeBackAsTheyWentAndDamagedDataAreRefused)
{
    const std::vector<LampClipboard::TLamp> lamps = {
        {{26, 26}, 255, 0, 10, 200, -3, {{300, 26}, {-5, 70000}}},
        {{52, 26}, 1, 2, 3, 255, 0, {}},
    };
    const QByteArray data = LampClipboard::Encode(lamps);
    const auto decoded = LampClipboard::Decode(data);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, lamps);

    // Cut at any byte, or with a byte more, the data are no lamps.
    for (qsizetype size = 0; size < data.size(); ++size)
        EXPECT_FALSE(LampClipboard::Decode(data.left(size)).has_value()) << "cut to " << size;
    EXPECT_FALSE(LampClipboard::Decode(data + 'x').has_value());
    // Counts that promise more than the data hold are refused before
    // anything is reserved for them.
    QByteArray huge = data;
    huge[8] = char(0xff);
    huge[9] = char(0xff);
    huge[10] = char(0xff);
    huge[11] = char(0x7f);
    EXPECT_FALSE(LampClipboard::Decode(huge).has_value());
    QByteArray clones = data;
    clones[8 + 4 + 17 - 1] = char(0x7f);
    EXPECT_FALSE(LampClipboard::Decode(clones).has_value());
    QByteArray none = data.left(12);
    none[8] = 0;
    EXPECT_FALSE(LampClipboard::Decode(none).has_value()) << "no lamps";
    EXPECT_FALSE(LampClipboard::Decode(QByteArray("CWFRAMES") + data.mid(8)).has_value());
}
