/*
 * Writes a layout of one pixel and one clone for each case, opens it, and compares the resulting
 * screen size, the logged warning and the modified flag.
 */
#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file stores no screen size: an opened layout gets a screen that holds
// it, as a generated one does, within the largest picture the program draws.
TEST(ScreenSizeTest, AnOpenedLayoutGetsAScreenThatHoldsIt)
{
    struct TCase {
        const char* Name;
        qint32 PixelX, PixelY, CloneX, CloneY;
        qint32 Width, Height;
        bool Warned;
    };
    // A circle reaches 13 beyond its centre, so 787 + 13 = 800 still fits the default. Past that,
    // the side becomes the farthest centre plus 39: 800 gives 839 and 3354 gives 3393. Sides stop
    // at 32767; when both would, the height drops to 2048, making 32767 * 2048 = 67106816 points.
    const TCase cases[] = {
        {"inside the default screen", 100, 100, 200, 200, 800, 800, false},
        {"touching its edge", 787, 787, 10, 10, 800, 800, false},
        {"a pixel past the right edge", 800, 100, 10, 10, 839, 800, false},
        {"a clone far below", 100, 100, 100, 3354, 800, 3393, false},
        {"a side beyond the largest", 100000, 100, 10, 10, 32767, 800, true},
        {"both sides at the largest: the picture stays within its memory", 40000, 40000, 10, 10, 32767, 2048, true},
        {"far left and above counts as inside", -5000, -5000, 10, 10, 800, 800, false},
    };
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = TProjectBuilder()
                                 .Pixel(c.PixelX, c.PixelY, 0)
                                 .Clone(0, c.CloneX, c.CloneY)
                                 .WriteTo(dir, QStringLiteral("layout.lcwbp"));
        // A new host for each case, so a warning logged by an earlier opening cannot be found
        // again.
        TTestHost host;
        const TOpenResult opened = TProject::Open(host, file);
        ASSERT_TRUE(opened.Ok()) << opened.Error.toStdString();
        EXPECT_EQ(opened.Project->Width(), c.Width);
        EXPECT_EQ(opened.Project->Height(), c.Height);
        bool warned = false;
        for (const auto& [kind, text] : host.LogEntries())
            warned = warned || (kind == lkWarning && text.contains(QStringLiteral("largest screen")));
        EXPECT_EQ(warned, c.Warned);
        EXPECT_FALSE(opened.Project->Modyfied()) << "the file did not change";
    }
}

} // namespace
