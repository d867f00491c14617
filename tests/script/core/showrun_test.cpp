#include "script/core/showrun.h"
#include "script/core/texthost.h"

#include "project/project.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

namespace {

// One machine alone on its own lamps, clocked as the show run clocks it:
// what each controller must show if the machines never disturb each other.
class TLoneHost : public TTextInterpreterHost {
public:
    TLoneHost(const QStringList& lines, int lamps) : TTextInterpreterHost(lines, nullptr), Shown(size_t(lamps)) {}
    void ShowPixels(const TOwningList<TPixel>& pixels) override
    {
        for (int i = 0; i < pixels.Count(); ++i)
            Shown[size_t(i)] = {pixels[i]->R(), pixels[i]->G(), pixels[i]->B(), pixels[i]->Bright(),
                                pixels[i]->Fade()};
    }
    TLogSink& Log() override { return FLog; }
    std::vector<TLamp> Shown;

private:
    TNullLogSink FLog;
};

class TCountingView : public TShowRunView {
public:
    void ShowPictures(const TShowRun& run) override
    {
        ++Calls;
        LastTick = run.Ticks();
    }
    int Calls = 0;
    qint64 LastTick = 0;
};

class ShowRunTest : public ::testing::Test {
protected:
    // Pixels 0..n-1 on the controllers of assignment, in template order.
    void Build(const TAssignment& assignment, int controllers)
    {
        for (size_t i = 0; i < assignment.size(); ++i) {
            auto pixel = std::make_unique<TPixel>(&FProject);
            pixel->StoreId(qint32(i));
            pixel->StorePosition(20 * int(i), 7);
            // Each lamp starts with a colour of its own, so a picture taken
            // from the wrong lamp shows.
            pixel->StoreColor(quint8(i + 1), 0, 0, 0, 0);
            FProject.Template().Pixels().Add(std::move(pixel));
        }
        TControllerPlan plan;
        for (int c = 0; c < controllers; ++c)
            plan.Controllers.emplace_back(TControllers::DefaultName(c));
        plan.Assignment = assignment;
        ASSERT_TRUE(FProject.Controllers().SetPlan(plan));
    }

    TTestHost FHost;
    TProject FProject{FHost};
};

// Scripts of different lengths and kinds: waits with fades, a loop, an early
// end; the controllers' lamps interleaved in the template.
TEST_F(ShowRunTest, EachControllerRunsAsItWouldAloneAndTheShortOneKeepsItsLastPicture)
{
    Build({1, 0, 2, 1, 0, 2, 1}, 3);
    const std::vector<QStringList> scripts = {
        {"GC=FF0000 GB=FF WT=01", "PC=00FF00 PB=80 PM=01 WT=02", ""},
        {"V1=03 GB=40 GF=FF", "RPT", "GC=0000FF WT=02", "LV1", "GC=101010 WT=00", ""},
        {"PC=ABCDEF PB=11 PF=01 PM=00 WT=05", "END", "GC=FFFFFF WT=00", ""},
    };
    TShowRun run(FProject, scripts, 7);
    ASSERT_EQ(run.Count(), 3);

    std::vector<std::unique_ptr<TLoneHost>> hosts;
    std::vector<std::unique_ptr<TInterpreter>> alone;
    for (int c = 0; c < 3; ++c) {
        const std::vector<qint32>& pixels = FProject.Controllers().PixelsOf(c);
        EXPECT_EQ(run.PixelsOf(c), pixels);
        hosts.push_back(std::make_unique<TLoneHost>(scripts[size_t(c)], int(pixels.size())));
        TOwningList<TPixel> own;
        for (const qint32 index : pixels) {
            auto copy = std::make_unique<TPixel>(nullptr);
            copy->CopyFrom(*FProject.Template().Pixels()[index], false);
            hosts.back()->Shown[own.Count()] = {copy->R(), 0, 0, 0, 0};
            own.Add(std::move(copy));
        }
        EXPECT_EQ(run.Picture(c), hosts.back()->Shown) << "controller " << c << " before the first tick";
        alone.push_back(std::make_unique<TInterpreter>(*hosts.back()));
        alone.back()->Seed(7 + quint32(c));
        alone.back()->StartDebug(own);
        alone.back()->StartClock();
    }

    std::vector<qint64> endedAt(3, 0);
    while (!run.Ended() && run.Ticks() < 200) {
        run.Tick();
        for (int c = 0; c < 3; ++c) {
            if (alone[size_t(c)]->Debug()) {
                alone[size_t(c)]->Tick();
                if (!alone[size_t(c)]->Debug())
                    endedAt[size_t(c)] = run.Ticks();
            }
            ASSERT_EQ(run.Picture(c), hosts[size_t(c)]->Shown) << "controller " << c << " at tick " << run.Ticks();
            EXPECT_EQ(run.Running(c), alone[size_t(c)]->Debug()) << "controller " << c << " at tick " << run.Ticks();
        }
    }
    ASSERT_TRUE(run.Ended());
    EXPECT_EQ(run.Ticks(), *std::max_element(endedAt.begin(), endedAt.end()));
    // The machines really are of different lengths, and the short one ended
    // long before the run did while keeping what it showed last.
    EXPECT_LT(endedAt[0], endedAt[1]);
    EXPECT_LT(endedAt[2], endedAt[1]);
    EXPECT_EQ(run.EndReason(0), "script");
    EXPECT_EQ(run.EndReason(1), "script");
    EXPECT_EQ(run.EndReason(2), "END");
    // Its lamp faded by one in each of the five wait steps before the last
    // picture of its wait.
    EXPECT_EQ(run.Picture(2)[0], (TLamp{0xAB, 0xCD, 0xEF, 0x11 - 5, 1}));
    EXPECT_EQ(run.Picture(0)[1], (TLamp{0, 0xFF, 0, 0x80, 0}));
    EXPECT_EQ(run.Machine(1).Vars(1), 0);

    // Each lamp of the template takes its controller's picture at its place.
    TOwningList<TPixel> shown;
    for (int i = 0; i < 7; ++i)
        shown.Add(std::make_unique<TPixel>(nullptr));
    run.FillTemplateOrder(shown);
    for (int c = 0; c < 3; ++c) {
        const std::vector<qint32>& pixels = run.PixelsOf(c);
        for (size_t place = 0; place < pixels.size(); ++place) {
            const TPixel& p = *shown[pixels[place]];
            EXPECT_EQ((TLamp{p.R(), p.G(), p.B(), p.Bright(), p.Fade()}), run.Picture(c)[place])
                << "controller " << c << " place " << place;
        }
    }
    // Ticks after the end change nothing.
    run.Tick();
    EXPECT_EQ(run.Ticks(), *std::max_element(endedAt.begin(), endedAt.end()));
}

TEST_F(ShowRunTest, MachinesDrawRandomNumbersOfTheirOwn)
{
    Build(TAssignment(64, 0), 1);
    TControllerPlan plan = FProject.Controllers().Plan();
    plan.Controllers.emplace_back(TControllers::DefaultName(1));
    for (size_t i = 32; i < 64; ++i)
        plan.Assignment[i] = 1;
    ASSERT_TRUE(FProject.Controllers().SetPlan(plan));
    // The same script on two controllers of as many lamps; it darkens them
    // first, so only the random numbers can tell the pictures apart.
    const QStringList script = {"GC=000000 PC=RDRDRD PB=RD PM=RPRPRPRPRPRP WT=00", "RST", ""};
    TShowRun run(FProject, {script, script}, 3);
    for (int i = 0; i < 4; ++i)
        run.Tick();
    EXPECT_NE(run.Picture(0), run.Picture(1));
}

TEST_F(ShowRunTest, ControllerWithoutScriptKeepsItsLampsAndTheViewHearsOfNewPicturesOnly)
{
    Build({0, 1, 1}, 2);
    TShowRun run(FProject, {{"WT=00", "WT=00", "GC=FFFFFF WT=02", ""}}, 1);
    TCountingView view;
    run.SetView(&view);
    EXPECT_FALSE(run.Running(1));
    EXPECT_EQ(run.EndReason(1), "script");
    std::vector<int> ticksShown;
    while (!run.Ended()) {
        const int before = view.Calls;
        run.Tick();
        if (view.Calls != before)
            ticksShown.push_back(int(view.LastTick));
    }
    // The run starts with a wait step; a line's wait then shows once per
    // wait step, one more than its count; a tick that reads a line shows
    // nothing.
    EXPECT_EQ(ticksShown, (std::vector<int>{1, 3, 5, 7, 8, 9}));
    EXPECT_EQ(run.Picture(1), (std::vector<TLamp>{{2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}));
    EXPECT_EQ(run.Picture(0), (std::vector<TLamp>{{0xFF, 0xFF, 0xFF, 0, 0}}));
}

} // namespace
