/*
 * Tests two helpers that write into the template's own pixels: a player for trial frames and a
 * debug display for pixel states. The fixture gives a document a project with two pixels; the
 * tests read those pixels, the project's mode and FShown, which counts calls of the callback
 * passed to SetShowNow. The player's ticks are called by hand, so the frame order does not hang on
 * real time, while the debug display's delayed paint needs the event loop.
 */
#include "document/document.h"
#include "project/project.h"
#include "screen/debugdisplay.h"
#include "screen/previewplayer.h"
#include "support/testhost.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A project of two dark pixels in template design, and what the screen was
// asked to paint.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pixel pointers stay valid after the move because the document takes over the same
        // project object. FHost is declared before FDocument, so it still exists when the project
        // built on it is destroyed.
        auto project = std::make_unique<TProject>(FHost);
        FFirst = project->AddPixel(26, 26);
        FSecond = project->AddPixel(78, 26);
        FDocument.SetProject(std::move(project));
    }
    TProject& Project() const { return *FDocument.Project(); }
    // A frame of the two pixels in one colour.
    TFrame Lit(TColor color) const
    {
        std::vector<TFramePixel> pixels;
        for (TPixel* pixel : Project().Template().Pixels()) {
            TFramePixel lit = TFramePixel::Of(*pixel);
            lit.SetPlainColor(color);
            pixels.push_back(lit);
        }
        return TFrame(&Project(), 5, std::move(pixels));
    }

    TTestHost FHost;
    TDocument FDocument;
    TPixel* FFirst = nullptr;
    TPixel* FSecond = nullptr;
    int FShown = 0;
};

} // namespace

TEST_F(PlayerTest, ATrialBorrowsTheTemplateAndTheModeAndGivesThemBack)
{
    TPreviewPlayer player(FDocument);
    player.SetShowNow([this] { ++FShown; });
    FFirst->SetColor(RGBToColor(1, 2, 3));
    std::vector<TFrame> frames;
    frames.push_back(Lit(RGBToColor(255, 0, 0)));
    frames.push_back(Lit(RGBToColor(0, 255, 0)));
    player.StartTrial(std::move(frames));
    EXPECT_TRUE(player.TrialRunning());
    EXPECT_EQ(Project().Mode(), modeAnimationShow);
    // StartTrial itself has painted nothing: the three ticks show red, green and red again, which
    // makes FShown 3.
    player.TrialTimerTimer();
    EXPECT_EQ(FSecond->PlainColor(), RGBToColor(255, 0, 0));
    player.TrialTimerTimer();
    player.TrialTimerTimer();
    EXPECT_EQ(FSecond->PlainColor(), RGBToColor(255, 0, 0)) << "the frames loop";
    EXPECT_EQ(FShown, 3) << "every frame is painted at once";

    QSignalSpy picture(&FDocument, &TDocument::PictureChanged);
    player.EndTrial();
    EXPECT_FALSE(player.TrialRunning());
    EXPECT_EQ(Project().Mode(), modeTemplateEdit);
    EXPECT_EQ(FFirst->PlainColor(), RGBToColor(1, 2, 3));
    EXPECT_EQ(FSecond->PlainColor(), 0u);
    EXPECT_EQ(picture.count(), 1) << "the screen shows the template's colours again";

    // A project that goes takes what the trial borrowed with it.
    player.StartTrial({Lit(RGBToColor(0, 0, 255))});
    player.Drop();
    EXPECT_FALSE(player.TrialRunning());
    // The second trial had set modeAnimationShow, and after Drop this call leaves it there instead
    // of restoring modeTemplateEdit.
    player.EndTrial();
    EXPECT_EQ(Project().Mode(), modeAnimationShow) << "nothing is given back after the drop";
}

TEST_F(PlayerTest, TheDebugDisplayPaintsOnlyTheLastStateOfARefresh)
{
    TDebugDisplay display(FDocument);
    display.SetShowNow([this] { ++FShown; });
    TOwningList<TPixel> pixels;
    for (int i = 0; i < 2; ++i) {
        auto pixel = std::make_unique<TPixel>(&Project());
        pixel->StoreId(i);
        pixels.Add(std::move(pixel));
    }
    display.ShowPixels(pixels);
    EXPECT_EQ(FShown, 1) << "a state shown at once";

    // No event loop runs between these calls, so the three refreshes share one pending paint,
    // while the template already holds 30.
    for (quint8 red : {10, 20, 30}) {
        pixels[1]->SetColor(RGBToColor(red, 0, 0));
        display.ShowPixelsAtRefresh(pixels);
    }
    EXPECT_EQ(FShown, 1) << "within the refresh period nothing is painted";
    EXPECT_EQ(FSecond->PlainColor(), RGBToColor(30, 0, 0)) << "the template holds the last state";
    QTRY_COMPARE_WITH_TIMEOUT(FShown, 2, 1000);
    display.FinishPendingShow();
    EXPECT_EQ(FShown, 2) << "nothing is left to paint";

    pixels[1]->SetColor(RGBToColor(40, 0, 0));
    display.ShowPixelsAtRefresh(pixels);
    display.Drop();
    display.FinishPendingShow();
    // Twice the refresh period gives a paint that outlived Drop the time to arrive and raise
    // FShown to 3.
    QTest::qWait(2 * TDebugDisplay::RefreshPeriodMs);
    EXPECT_EQ(FShown, 2) << "a dropped project's state is never painted";
}
