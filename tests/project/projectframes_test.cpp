/*
 * Tests how a project keeps its animation frames: adding, updating, swapping, deleting and
 * clearing them, and copying pixel lists into the template. The fixture builds a template of three
 * distinct pixels and attaches an observer that turns notifications into strings, so a test can
 * compare both the resulting state and the exact order of the events. Tests that look at the
 * modified flag save the project first and then run the one operation in question.
 */
#include "project/error.h"
#include "project/project.h"
#include "support/testhost.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records what the frame list view would be told.
class TRecordingObserver : public TProjectObserver {
public:
    void FramesReset() override { Events.push_back("reset"); }
    void FrameInserted(int index) override { Events.push_back("insert " + std::to_string(index)); }
    void FrameRemoved(int index) override { Events.push_back("remove " + std::to_string(index)); }
    // Both ends are inclusive, so exchanging rows 0 and 1 is recorded as "change 0-1".
    void FramesChanged(int first, int last) override
    {
        Events.push_back("change " + std::to_string(first) + "-" + std::to_string(last));
    }
    void CurrentFrameChanged(int index) override { Events.push_back("current " + std::to_string(index)); }
    std::vector<std::string> Events;
};

class FramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FHost.Values.Bright = 100;
        // The pixels stand at x 10, 40 and 70 with red 0, 10 and 20, so an entry copied to the
        // wrong position compares unequal.
        for (int i = 0; i < 3; ++i)
            FProject.AddPixel(10 + 30 * i, 10)->SetColor(RGBToColor(quint8(10 * i), 1, 2));
        // Attached last, so the recording starts with what the test itself does.
        FProject.SetObserver(&FObserver);
    }
    // The template pixel i's colour as a frame entry.
    TFramePixel Entry(int i) const { return TFramePixel::Of(*FProject.Template().Pixels()[i]); }
    // A failed ASSERT returns from this function only; the calling test goes on with the flag
    // unchecked.
    void Unmark()
    {
        // Saving is the one way to clear the flag.
        ASSERT_EQ(FProject.Save(FDir.filePath(QStringLiteral("f.lcwbp"))), QString());
    }

    QTemporaryDir FDir;
    // Declared before the project, which is constructed with it and destroyed before it.
    TTestHost FHost;
    TProject FProject{FHost};
    TRecordingObserver FObserver;
};

} // namespace

TEST_F(FramesTest, AddFrameSnapshotsTheTemplateWithTheDurationOption)
{
    FHost.Values.Duration = 37;
    Unmark();
    TFrame* frame = FProject.AddFrame();
    ASSERT_EQ(FProject.FrameCount(), 1);
    EXPECT_EQ(frame->Time(), 37);
    ASSERT_EQ(frame->Pixels().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame->Pixels()[size_t(i)], Entry(i));
        // The template pixels are at 10, 40 and 70, yet the entries report 0: a frame entry does
        // not carry the position over.
        EXPECT_EQ(frame->Pixels()[size_t(i)].X(), 0);
        EXPECT_EQ(frame->Pixels()[size_t(i)].Id(), i);
    }
    EXPECT_TRUE(FProject.Modyfied());
    EXPECT_EQ(FProject.FrameIndex(), -1) << "adding does not change the selected row";
    EXPECT_EQ(FObserver.Events, std::vector<std::string>{"insert 0"});
}

TEST_F(FramesTest, UpdateFrameCopiesPositionByPositionIntoTheSelectedFrameOnly)
{
    FProject.AddFrame();
    FProject.UpdateFrame();
    EXPECT_EQ(FProject.Frame(0)->Pixels()[0], Entry(0)) << "nothing selected: nothing happens";
    // A frame made before a pixel was deleted keeps its third entry.
    const TFramePixel third = FProject.Frame(0)->Pixels()[2];
    // Deleting the first pixel leaves two in the template against three entries in the frame. The
    // update then fills entries 0 and 1, and entry 0 takes the recoloured pixel that used to be
    // second.
    FProject.Selection().Add(FProject.Template().Pixels()[0]);
    FProject.DeleteSelected();
    FProject.Template().Pixels()[0]->SetColor(RGBToColor(99, 98, 97));
    FProject.SetFrameIndex(0);
    Unmark();
    FProject.UpdateFrame();
    const auto& pixels = FProject.Frame(0)->Pixels();
    EXPECT_EQ(pixels[0], Entry(0));
    EXPECT_EQ(pixels[1], Entry(1));
    EXPECT_EQ(pixels[2], third);
    EXPECT_TRUE(FProject.Modyfied());
}

TEST_F(FramesTest, ApplyPixelsCopiesColourAndIdKeepingTheFlag)
{
    TOwningList<TPixel> source;
    for (int i = 0; i < 2; ++i) {
        // Two source pixels against three in the template, so the third must come through
        // untouched.
        auto p = std::make_unique<TPixel>(&FProject);
        p->StoreId(50 + i);
        p->StoreColor(200, 201, 202, 7, -3);
        p->StorePosition(1, 1);
        source.Add(std::move(p));
    }
    const TFramePixel third = Entry(2);
    // Run once with the flag clear and once with it set: applying pixels must neither set nor
    // clear it.
    for (bool modified : {false, true}) {
        if (!modified)
            Unmark();
        else
            FProject.SetDescription(QStringLiteral("changed"));
        FProject.ApplyPixels(&source, false);
        EXPECT_EQ(FProject.Modyfied(), modified);
    }
    const TPixel* first = FProject.Template().Pixels()[0];
    EXPECT_EQ(first->Id(), 50);
    EXPECT_EQ(first->PlainColor(), RGBToColor(200, 201, 202));
    EXPECT_EQ(first->Bright(), 7);
    EXPECT_EQ(first->X(), 10) << "without position";
    EXPECT_EQ(Entry(2), third);
    FProject.ApplyPixels(&source, true);
    EXPECT_EQ(first->X(), 1);
}

TEST_F(FramesTest, ApplyPixelsWithTheTemplatesOwnListChangesNothing)
{
    const TFramePixel before = Entry(0);
    FProject.ApplyPixels(&FProject.Template().Pixels(), true);
    FProject.ApplyPixels(static_cast<const TOwningList<TPixel>*>(nullptr), false);
    EXPECT_EQ(Entry(0), before);
}

TEST_F(FramesTest, MovingTheSecondFrameUpSelectsRowZero)
{
    for (quint8 time : {10, 20, 30}) {
        FHost.Values.Duration = time;
        FProject.AddFrame();
    }
    FProject.SetFrameIndex(1);
    // Adding and selecting have recorded events of their own, which would spoil the comparison
    // below.
    FObserver.Events.clear();
    Unmark();
    FProject.SwapFrames(1, 0);
    EXPECT_EQ(FProject.Frame(0)->Time(), 20);
    EXPECT_EQ(FProject.Frame(1)->Time(), 10);
    EXPECT_EQ(FProject.FrameIndex(), 0);
    EXPECT_TRUE(FProject.Modyfied());
    // The range is ascending although the call was given 1, 0. The new selection is reported after
    // it.
    EXPECT_EQ(FObserver.Events, (std::vector<std::string>{"change 0-1", "current 0"}));
}

TEST_F(FramesTest, OutOfRangeRowsRaiseTheListIndexError)
{
    FProject.AddFrame();
    // With one frame, each pair holds exactly one bad row, and the message must name that one:
    // {-1, 0} gives -1 and {0, 1} gives 1.
    for (auto [a, b] : {std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
        try {
            FProject.SwapFrames(a, b);
            ADD_FAILURE() << a << "," << b;
        } catch (const EError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("List index exceeds bounds (%1)").arg(a == 0 ? b : a));
        }
    }
    EXPECT_THROW(FProject.SetFrameIndex(1), EError);
    // -1 stands for no selection and is therefore accepted.
    EXPECT_NO_THROW(FProject.SetFrameIndex(-1));
}

TEST_F(FramesTest, DeleteFrameNeedsASelectedRow)
{
    FProject.AddFrame();
    FProject.AddFrame();
    Unmark();
    FProject.DeleteFrame();
    EXPECT_EQ(FProject.FrameCount(), 2);
    EXPECT_FALSE(FProject.Modyfied());
    FProject.SetFrameIndex(0);
    FObserver.Events.clear();
    FProject.DeleteFrame();
    EXPECT_EQ(FProject.FrameCount(), 1);
    EXPECT_EQ(FProject.FrameIndex(), -1);
    EXPECT_TRUE(FProject.Modyfied());
    // The selection is lost with the row, but no "current -1" follows: an observer has to conclude
    // it from the removal.
    EXPECT_EQ(FObserver.Events, std::vector<std::string>{"remove 0"});
}

TEST_F(FramesTest, ClearFramesMarksEvenAnEmptyList)
{
    Unmark();
    FProject.ClearFrames();
    EXPECT_TRUE(FProject.Modyfied());
    FProject.AddFrame();
    FProject.AddFrame();
    FProject.SetFrameIndex(1);
    FProject.ClearFrames();
    EXPECT_EQ(FProject.FrameCount(), 0);
    EXPECT_EQ(FProject.CurrentFrame(), nullptr);
}
