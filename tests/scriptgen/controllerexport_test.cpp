/*
 * Splits one large layout over several controllers, exports a script for each and runs it in
 * CheckExport() against the project's frames. The fixture builds 1200 lamps and four frames; its
 * Export() returns the lines together with the check's result, so a test can look at both. A plan
 * has to be set on the project first, because export and check take the controller's lamps from
 * there. Scripts number lamps by their place on the controller, not in the template.
 */
#include "project/project.h"
#include "scriptgen/exportcheck.h"
#include "scriptgen/exporter.h"
#include "scriptgen/looks.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <set>

namespace {

// A facade of 40 x 30 lamps, wired row by row, with a few frames in which
// every lamp changes and neighbours share colours, so groups form.
class ControllerExportTest : public ::testing::Test {
protected:
    static constexpr int Columns = 40;
    static constexpr int Rows = 30;

    void SetUp() override
    {
        FHost.Values.Duration = 1;
        for (int y = 0; y < Rows; ++y)
            for (int x = 0; x < Columns; ++x)
                FProject.AddPixel(26 * (x + 1), 26 * (y + 1));
        const TColor palette[] = {Red, Green, Blue, Black, RGBToColor(10, 20, 30)};
        for (int f = 0; f < 4; ++f) {
            for (int i = 0; i < FProject.PixelCount(); ++i) {
                TPixel* p = FProject.Template().Pixels()[i];
                // The index moves by 3 modulo 5 from frame to frame, so no lamp keeps its colour:
                // lamp 0 takes entries 0, 3, 1 and 4.
                p->SetColor(palette[(i / 7 + f * 3 + i % 3) % 5]);
                // Frame 3 fades every 11th lamp and frame 4 dims every 13th, which splits groups
                // that share a colour.
                p->SetFade(qint8(f == 2 && i % 11 == 0 ? 4 : 0));
                p->SetBright(quint8(f == 3 && i % 13 == 0 ? 128 : 255));
            }
            FProject.AddFrame()->SetTime(quint8(f + 1));
        }
        // Tests read the log after exporting, so nothing logged while building the project may
        // remain.
        FHost.ClearLog();
    }
    struct TScript {
        QStringList Lines;
        TExportCheck Check;
    };
    // Uses EXPECT_TRUE because gtest's ASSERT macros need a function that returns void. After a
    // failed export the check still runs, on a default frame range.
    TScript Export(int controller)
    {
        TScript script;
        const std::optional<TExportedFrames> frames = ExportToScript(FProject, script.Lines, controller);
        EXPECT_TRUE(frames.has_value());
        script.Check = CheckExport(FProject, controller, script.Lines, frames.value_or(TExportedFrames{}));
        return script;
    }
    // The lamp numbers the script's pixel maps name.
    static std::set<int> Named(const QStringList& lines)
    {
        std::set<int> named;
        for (const QString& line : lines) {
            if (!line.startsWith(QStringLiteral("PM=")))
                continue;
            // Two hex digits name one lamp after the three characters of "PM=": "PM=0203" gives 2
            // and 3.
            for (qsizetype at = 3; at + 2 <= line.size(); at += 2)
                named.insert(line.mid(at, 2).toInt(nullptr, 16));
        }
        return named;
    }

    TTestHost FHost;
    // Has to stay below FHost: members are built in order of declaration, and the project takes
    // the host in its constructor.
    TProject FProject{FHost};
};

struct TSplitCase {
    const char* what;
    TControllerPlan (*split)(const TTemplate&);
};

class ControllerSplitExportTest : public ControllerExportTest, public ::testing::WithParamInterface<TSplitCase> {};

TEST_P(ControllerSplitExportTest, EveryControllerShowsItsOwnLampsByTheirPlaces)
{
    ASSERT_TRUE(FProject.Controllers().SetPlan(GetParam().split(FProject.Template())));
    const TControllers& controllers = FProject.Controllers();
    ASSERT_EQ(controllers.Count(), 5);
    for (const bool optimize : {false, true}) {
        FHost.Values.Optimize = optimize;
        for (int c = 0; c < controllers.Count(); ++c) {
            SCOPED_TRACE(testing::Message() << "controller " << c + 1 << (optimize ? ", optimised" : ""));
            const TScript script = Export(c);
            EXPECT_TRUE(script.Check.Passed()) << script.Check.Summary().toStdString();
            EXPECT_EQ(script.Check.Frames, 4);
            // Every lamp of the controller by its place, none beyond.
            const std::set<int> named = Named(script.Lines);
            ASSERT_FALSE(named.empty());
            EXPECT_EQ(*named.begin(), 0);
            EXPECT_EQ(*named.rbegin(), controllers.LampCount(c) - 1);
            // An optimised script may set lamps with "GC=" or leave unchanged ones out, so its
            // maps need not name every lamp.
            if (!optimize) {
                EXPECT_EQ(int(named.size()), controllers.LampCount(c));
            }
        }
    }
    // Every lamp fits on its controller: nothing was left out.
    for (const auto& entry : FHost.LogEntries())
        EXPECT_FALSE(entry.second.contains(QStringLiteral("left out"))) << entry.second.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Facade, ControllerSplitExportTest,
    ::testing::Values(
        TSplitCase{"ByCount", [](const TTemplate& layout) { return TControllers::SplitByCount(layout, 256); }},
        // Columns take lamps from every row: places and template order part.
        TSplitCase{"ByColumns", [](const TTemplate& layout) { return TControllers::SplitByColumns(layout, 5); }}),
    [](const ::testing::TestParamInfo<TSplitCase>& param) { return std::string(param.param.what); });

TEST_F(ControllerExportTest, CheckRunsTheScriptOnTheControllersLampsOnly)
{
    ASSERT_TRUE(FProject.Controllers().SetPlan(TControllers::SplitByColumns(FProject.Template(), 5)));
    // Another controller's script shows the wrong lamps on this one.
    const TScript first = Export(0);
    // Frame indices count from 0 and the last one is included: 0 to 3 here.
    const std::optional<TExportedFrames> frames = TExportedFrames{0, FProject.FrameCount() - 1};
    EXPECT_FALSE(CheckExport(FProject, 1, first.Lines, *frames).Passed());
    // A script for the whole template names lamps the controller does not
    // have, so it cannot pass either.
    FProject.Controllers().Reset();
    QStringList whole;
    ExportToScript(FProject, whole);
    // The check is asked about controller 2, so the plan removed for the whole export has to be
    // back first.
    ASSERT_TRUE(FProject.Controllers().SetPlan(TControllers::SplitByColumns(FProject.Template(), 5)));
    EXPECT_FALSE(CheckExport(FProject, 2, whole, *frames).Passed());
}

TEST_F(ControllerExportTest, ControllerOverAPixelMapsReachNamesWhatItLeavesOut)
{
    // 300 lamps exceed the 256 numbers that two hex digits can name, so 300 - 256 = 44 are left
    // out.
    TControllerPlan plan = TControllers::SplitByCount(FProject.Template(), 300);
    ASSERT_TRUE(FProject.Controllers().SetPlan(plan));
    const TScript script = Export(0);
    ASSERT_FALSE(FHost.LogEntries().empty());
    EXPECT_TRUE(FHost.LogEntries().back().second.startsWith(QStringLiteral("44 pixels with numbers above 255")))
        << FHost.LogEntries().back().second.toStdString();
    EXPECT_EQ(*Named(script.Lines).rbegin(), 255);
    // Lamps that no map can name are not compared, so the check passes without those 44.
    EXPECT_TRUE(script.Check.Passed()) << script.Check.Summary().toStdString();
}

TEST_F(ControllerExportTest, ExportLeavesTheProjectUnmodified)
{
    ASSERT_TRUE(FProject.Controllers().SetPlan(TControllers::SplitByCount(FProject.Template(), 256)));
    // Cleared after the plan is set, so that only the export itself could set the flag again.
    FProject.SetModified(false);
    Export(3);
    EXPECT_FALSE(FProject.Modyfied());
}

} // namespace
