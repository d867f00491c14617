// Which controller each lamp hangs on, the lamps' numbers there, and the
// plans the splitting and editing functions propose.

#include "project/project.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

namespace {

class ControllersTest : public ::testing::Test {
protected:
    // A grid of lamps in rows, wired row by row.
    TProject& Grid(int columns, int rows)
    {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                FProject.AddPixel(26 + 26 * x, 26 + 26 * y);
        return FProject;
    }
    // Every controller's lamps are numbered 0, 1, ... in template order, and
    // each lamp's number and controller agree with the lists.
    void ExpectPlacesConsistent() const
    {
        const TControllers& controllers = FProject.Controllers();
        int total = 0;
        for (int c = 0; c < controllers.Count(); ++c) {
            const std::vector<qint32>& own = controllers.PixelsOf(c);
            total += int(own.size());
            for (size_t place = 0; place < own.size(); ++place) {
                EXPECT_EQ(controllers.ControllerOf(own[place]), c);
                EXPECT_EQ(controllers.PlaceOnController(own[place]), int(place));
                if (place > 0) {
                    EXPECT_LT(own[place - 1], own[place]) << "not in template order";
                }
            }
        }
        EXPECT_EQ(total, FProject.PixelCount());
    }

    TTestHost FHost;
    TProject FProject{FHost};
};

TEST_F(ControllersTest, ANewProjectHasOneDefaultControllerNumberedByPlace)
{
    Grid(5, 2);
    const TControllers& controllers = FProject.Controllers();
    ASSERT_EQ(controllers.Count(), 1);
    EXPECT_EQ(controllers.Controller(0).Name(), QStringLiteral("Controller 1"));
    EXPECT_TRUE(controllers.IsDefault());
    for (int i = 0; i < FProject.PixelCount(); ++i) {
        EXPECT_EQ(controllers.ControllerOf(i), 0);
        EXPECT_EQ(controllers.PlaceOnController(i), FProject.Template().Pixels()[i]->Id());
    }
    EXPECT_EQ(controllers.LampCount(0), 10);
    // Renamed, it is no longer the default one, though it is alone.
    FProject.Controllers().SetName(0, QStringLiteral("Facade"));
    EXPECT_FALSE(controllers.IsDefault());
}

TEST_F(ControllersTest, PlacesFollowTheTemplateThroughAssignmentsAdditionsAndDeletions)
{
    Grid(6, 1);
    TControllers& controllers = FProject.Controllers();
    // Lamps 1, 3 and 4 on a second controller: it numbers them 0, 1, 2.
    ASSERT_TRUE(controllers.SetPlan(TControllers::Assign(controllers.Plan(), {1, 3, 4}, 1)));
    EXPECT_EQ(controllers.Controller(1).Name(), QStringLiteral("Controller 2"));
    EXPECT_EQ(controllers.PixelsOf(0), (std::vector<qint32>{0, 2, 5}));
    EXPECT_EQ(controllers.PixelsOf(1), (std::vector<qint32>{1, 3, 4}));
    EXPECT_EQ(controllers.PlaceOnController(4), 2);
    EXPECT_EQ(controllers.PlaceOnController(5), 2);
    ExpectPlacesConsistent();

    // A new lamp is wired on from the last one, on its controller.
    FProject.AddPixel(500, 26);
    EXPECT_EQ(controllers.ControllerOf(6), 0);
    EXPECT_EQ(controllers.PlaceOnController(6), 3);
    FProject.Template().Pixels()[6]->SetControllerIndex(1);
    EXPECT_EQ(controllers.PlaceOnController(6), 3);
    FProject.AddPixel(526, 26);
    EXPECT_EQ(controllers.ControllerOf(7), 1);
    EXPECT_EQ(controllers.PlaceOnController(7), 4);

    // Deleting lamp 3 closes the gap on its controller: no number is left
    // that the controller does not have.
    FProject.Selection().Add(FProject.Template().Pixels()[3]);
    FProject.DeleteSelected();
    EXPECT_EQ(controllers.PixelsOf(1), (std::vector<qint32>{1, 3, 5, 6}));
    EXPECT_EQ(controllers.PlaceOnController(6), 3);
    ExpectPlacesConsistent();
    // ... and the next lamp takes the next place, not one above it.
    FProject.AddPixel(552, 26);
    EXPECT_EQ(controllers.PlaceOnController(7), 4);
    ExpectPlacesConsistent();

    // Reordering the list reorders the numbers.
    FProject.Template().Pixels().Exchange(0, 1);
    EXPECT_EQ(controllers.PixelsOf(1).front(), 0);
    EXPECT_EQ(controllers.PlaceOnController(1), 0);
    ExpectPlacesConsistent();
}

TEST_F(ControllersTest, APlanThatDoesNotFitIsRefused)
{
    Grid(3, 1);
    TControllers& controllers = FProject.Controllers();
    const TControllerPlan before = controllers.Plan();
    struct Case {
        const char* name;
        TControllerPlan plan;
    };
    const Case cases[] = {
        {"no controller", {{}, {}}},
        {"too few entries", {{TController(QStringLiteral("a"))}, {0, 0}}},
        {"too many entries", {{TController(QStringLiteral("a"))}, {0, 0, 0, 0}}},
        {"an index beyond the list", {{TController(QStringLiteral("a"))}, {0, 1, 0}}},
        {"a negative index", {{TController(QStringLiteral("a"))}, {0, -1, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(controllers.SetPlan(c.plan)) << c.name;
        EXPECT_EQ(controllers.Plan(), before) << c.name;
    }
}

TEST_F(ControllersTest, SplitByCountCutsTheWiringOrder)
{
    struct Case {
        int pixels, maxLamps;
        std::vector<int> counts;
    };
    const Case cases[] = {
        {0, 256, {0}},        {1200, 256, {256, 256, 256, 256, 176}},
        {512, 256, {256, 256}}, {5, 2, {2, 2, 1}},
        {3, 0, {1, 1, 1}},    {3, 256, {3}},
    };
    for (const Case& c : cases) {
        TTestHost host;
        TProject project(host);
        for (int i = 0; i < c.pixels; ++i)
            project.AddPixel(26 * (i % 100), 26 * (i / 100));
        const TControllerPlan plan = TControllers::SplitByCount(project.Template(), c.maxLamps);
        ASSERT_TRUE(plan.IsValid(c.pixels));
        ASSERT_EQ(plan.Controllers.size(), c.counts.size()) << c.pixels << "/" << c.maxLamps;
        std::vector<int> counts(plan.Controllers.size());
        for (size_t i = 0; i < plan.Assignment.size(); ++i) {
            ++counts[size_t(plan.Assignment[i])];
            // Wiring order: a controller's lamps are one run.
            if (i > 0) {
                EXPECT_LE(plan.Assignment[i - 1], plan.Assignment[i]);
            }
        }
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(plan.Controllers.back().Name(), TControllers::DefaultName(int(c.counts.size()) - 1));
        // Only a proposal: the project is untouched.
        EXPECT_EQ(project.Controllers().Count(), 1);
    }
}

TEST_F(ControllersTest, SplitByColumnsAndRowsGiveCompactBlocks)
{
    // 40 x 30 wired in rows: four columns of ten lamps, three rows of ten.
    Grid(40, 30);
    const TControllerPlan columns = TControllers::SplitByColumns(FProject.Template(), 4);
    ASSERT_TRUE(columns.IsValid(FProject.PixelCount()));
    ASSERT_EQ(columns.Controllers.size(), 4u);
    const TControllerPlan rows = TControllers::SplitByRows(FProject.Template(), 3);
    ASSERT_EQ(rows.Controllers.size(), 3u);
    for (int i = 0; i < FProject.PixelCount(); ++i) {
        EXPECT_EQ(columns.Assignment[size_t(i)], (i % 40) / 10) << i;
        EXPECT_EQ(rows.Assignment[size_t(i)], (i / 40) / 10) << i;
    }
    // Columns without lamps make no controller: the gap between two groups
    // leaves two controllers, not five.
    TTestHost host;
    TProject gapped(host);
    for (int i = 0; i < 3; ++i) {
        gapped.AddPixel(26 + 26 * i, 26);
        gapped.AddPixel(2600 + 26 * i, 26);
    }
    const TControllerPlan two = TControllers::SplitByColumns(gapped.Template(), 5);
    ASSERT_EQ(two.Controllers.size(), 2u);
    EXPECT_EQ(two.Assignment, (TAssignment{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(two.Controllers[1].Name(), QStringLiteral("Controller 2"));
    // More bands than lamps, and positions at the far ends of 32 bits.
    TTestHost farHost;
    TProject far(farHost);
    far.AddPixel(std::numeric_limits<qint32>::min(), 0);
    far.AddPixel(std::numeric_limits<qint32>::max(), 0);
    const TControllerPlan ends = TControllers::SplitByColumns(far.Template(), 1000);
    EXPECT_EQ(ends.Assignment, (TAssignment{0, 1}));
    EXPECT_EQ(TControllers::SplitByRows(far.Template(), 1000).Assignment, (TAssignment{0, 0}));
}

TEST_F(ControllersTest, MoveAndDeleteCarryTheLampsWithTheirControllers)
{
    const auto named = [](std::initializer_list<const char*> names) {
        std::vector<TController> list;
        for (const char* name : names)
            list.emplace_back(QString::fromLatin1(name));
        return list;
    };
    const TControllerPlan plan{named({"A", "B", "C"}), {0, 1, 2, 1, 0, 2}};
    struct Case {
        const char* name;
        TControllerPlan result;
        TControllerPlan expected;
    };
    const Case cases[] = {
        {"move first to last", TControllers::Move(plan, 0, 2), {named({"B", "C", "A"}), {2, 0, 1, 0, 2, 1}}},
        {"move last to first", TControllers::Move(plan, 2, 0), {named({"C", "A", "B"}), {1, 2, 0, 2, 1, 0}}},
        {"move out of range", TControllers::Move(plan, 0, 3), plan},
        {"delete the middle: to the one before", TControllers::Delete(plan, 1), {named({"A", "C"}), {0, 0, 1, 0, 0, 1}}},
        {"delete the last", TControllers::Delete(plan, 2), {named({"A", "B"}), {0, 1, 1, 1, 0, 1}}},
        {"delete the first: to the next", TControllers::Delete(plan, 0), {named({"B", "C"}), {0, 0, 1, 0, 0, 1}}},
        {"delete out of range", TControllers::Delete(plan, 3), plan},
        {"delete the only one", TControllers::Delete({named({"A"}), {0, 0}}, 0), {named({"A"}), {0, 0}}},
        {"assign to a new one", TControllers::Assign(plan, {0, 5}, 3, QStringLiteral("D")),
         {named({"A", "B", "C", "D"}), {3, 1, 2, 1, 0, 3}}},
        {"assign beyond the new one", TControllers::Assign(plan, {0}, 4), plan},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

} // namespace
