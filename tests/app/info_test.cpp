/*
 * Checks the Info panel and the line of text that is put together for it. The panel tests measure
 * its two boxes on the shown window, docked and floating, and write texts through the panel's
 * setters to see what the labels hold. The last test works on the text line alone, without a
 * window, and counts its change notices.
 */
#include "app/info.h"
#include "ui/infoline.h"
#include "support/windowsfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <functional>

namespace {

class InfoTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FWindows->LCW->show();
        FWindows->LCW->ShowPanel(FWindows->Info);
        // Positions and sizes are only final once the window is exposed; a failure here skips the
        // test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindows->Info));
    }

    TInfo& Info() const { return *FWindows->Info; }
    QLabel* Label(const char* name) const { return Info().findChild<QLabel*>(QString::fromLatin1(name)); }
    // Finds the box through its label, so the label must be a direct child. Gives null when the
    // label is missing or its parent is no group box.
    QGroupBox* Box(const char* labelName) const
    {
        QLabel* label = Label(labelName);
        return label ? qobject_cast<QGroupBox*>(label->parentWidget()) : nullptr;
    }
};

} // namespace

TEST_F(InfoTest, BothBoxesShowWithinTheEightyPixels)
{
    for (bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        Info().setFloating(floating);
        Info().show();
        Idle();
        const QWidget* area = Info().widget();
        ASSERT_EQ(area->height(), 80);
        EXPECT_EQ(area->minimumHeight(), 80);
        EXPECT_EQ(area->maximumHeight(), 80);
        // The title bar of a docked panel comes on top, never out of the 80.
        EXPECT_GE(Info().height(), 80);
        for (const char* name : {"HintText", "InfoText"}) {
            SCOPED_TRACE(name);
            const QLabel* label = Label(name);
            const QGroupBox* box = Box(name);
            ASSERT_NE(box, nullptr);
            // Mapped into the panel's area, as the box's own geometry is relative to its direct
            // parent.
            const QRect boxRect(box->mapTo(area, QPoint(0, 0)), box->size());
            EXPECT_GE(boxRect.top(), 1);
            // QRect::bottom() is the last row inside, not the one after it: with 80 rows numbered
            // 0 to 79 and one left free, the limit is 78.
            EXPECT_LE(boxRect.bottom(), 80 - 1 - 1);
            EXPECT_EQ(boxRect.left(), 1);
            EXPECT_EQ(boxRect.right(), area->width() - 1 - 1);
            EXPECT_TRUE(label->isVisible());
            EXPECT_GE(label->height(), label->fontMetrics().height()) << "a whole line of text";
            // The label sits 3 pixels inside the box at the sides and bottom.
            EXPECT_EQ(label->x(), 3);
            // right() is likewise the last column inside, hence the extra 1: in a box 200 wide, a
            // label ending at column 196 leaves 200 - 196 - 1 = 3.
            EXPECT_EQ(box->width() - label->geometry().right() - 1, 3);
            EXPECT_EQ(box->height() - label->geometry().bottom() - 1, 3);
        }
        EXPECT_LT(Box("HintText")->geometry().bottom(), Box("InfoText")->geometry().top()) << "stacked, hint first";
    }
}

TEST_F(InfoTest, BoxesCarryTheirCaptionsAndHints)
{
    EXPECT_EQ(Info().windowTitle(), "Info");
    EXPECT_EQ(Info().statusTip(), "Info panel");
    EXPECT_EQ(Box("HintText")->title(), "Hint");
    EXPECT_EQ(Box("HintText")->statusTip(), "Hint of hint :-)");
    EXPECT_EQ(Box("InfoText")->title(), "Info");
    EXPECT_EQ(Box("InfoText")->statusTip(), "Additional info");
    EXPECT_TRUE(Label("HintText")->wordWrap());
    EXPECT_TRUE(Label("InfoText")->wordWrap());
}

TEST_F(InfoTest, AnEmptyTextLeavesASingleBlankAndTheBoxItsHeight)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> set;
        std::function<QString()> get;
    };
    const Case cases[] = {
        {"HintText", [this](const QString& t) { Info().SetHintText(t); }, [this] { return Info().HintText(); }},
        {"InfoText", [this](const QString& t) { Info().SetInfoText(t); }, [this] { return Info().InfoText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(QStringLiteral("X: 120 Y: 45"));
        Idle();
        EXPECT_EQ(c.get(), "X: 120 Y: 45");
        // The height with a text in place is the measure; the box must not shrink when the text
        // goes.
        const int height = Box(c.name)->height();

        c.set(QString());
        Idle();
        // The blank shows in the getter as well as in the label, so a caller cannot test for an
        // empty string.
        EXPECT_EQ(c.get(), " ");
        EXPECT_EQ(Label(c.name)->text(), " ");
        EXPECT_EQ(Box(c.name)->height(), height);
    }
}

TEST(InfoLineTest, PartsShowInTheirOrderAndEachWriterChangesOnlyItsOwn)
{
    TInfoLine line;
    int changes = 0;
    line.SetOnChanged([&changes] { ++changes; });
    // Written in the reverse of the order expected in the text.
    line.Set(TInfoPart::Zoom, QStringLiteral("zoom 50%"));
    line.Set(TInfoPart::Pointer, QStringLiteral("here"));
    line.Set(TInfoPart::Preview, QStringLiteral("frame"));
    EXPECT_EQ(line.Text(), "frame, here, zoom 50%") << "the order of the parts, not of their writing";
    EXPECT_EQ(changes, 3);

    // The same text again is no news; an empty one takes the part off.
    line.Set(TInfoPart::Pointer, QStringLiteral("here"));
    EXPECT_EQ(changes, 3);
    line.Set(TInfoPart::Pointer, QString());
    EXPECT_EQ(line.Text(), "frame, zoom 50%");
    EXPECT_EQ(line.Part(TInfoPart::Zoom), "zoom 50%");
    line.Set(TInfoPart::Preview, QString());
    line.Set(TInfoPart::Zoom, QString());
    EXPECT_EQ(line.Text(), "");
    // Three first writes, then three parts taken off; the repeated "here" did not count.
    EXPECT_EQ(changes, 6);
}
