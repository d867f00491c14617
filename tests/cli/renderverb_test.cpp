/*
 * Drives the render verb inside the test process and checks single points of the pictures it
 * writes, the errors it reports and the files it leaves. SetUp writes a project of two pixels and
 * two frames and takes the screen size from a fresh project, against which the pictures are
 * measured. Run hands the arguments to RunTool and keeps the error text; Render builds on it,
 * writing a still picture and loading it back. Log entries pile up over the runs of a test, so
 * tests that read the log after several runs empty it in between.
 */
#include "cli/tool.h"
#include "export/animationexport.h"
#include "support/gifreading.h"
#include "support/guitest.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include "project/project.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The background, seen between the rings and inside the empty ones.
const QRgb EditGrey = qRgb(0xF0, 0xF0, 0xF0);
// The grid's lines, which only template design shows.
const QRgb GridGrey = qRgb(0xC0, 0xC0, 0xC0);
// The centres of the two pixels.
const QPoint First(26, 26);
const QPoint Second(78, 26);

// The pixel numbers are text, and text needs a QGuiApplication: the rest of
// the tool's tests run without one.
class RenderVerbTest : public GuiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Frame 1: red and green at full brightness. Frame 2: blue, and white
        // at brightness 0, which only show mode darkens.
        TProjectBuilder()
            .Pixel(First.x(), First.y(), 0, 0, 0, 255, 255)
            .Pixel(Second.x(), Second.y(), 1, 255, 255, 255, 0)
            .Frame(10).Entry(0, 255, 0, 0, 255).Entry(1, 0, 255, 0, 255)
            .Frame(10).Entry(0, 0, 0, 255, 255).Entry(1, 255, 255, 255, 0)
            .WriteTo(FDir, "anim.lcwbp");
        // The file keeps no screen size: an opened project has a new one's.
        TTestHost host;
        // Asking a new project for its size, instead of writing the numbers here, keeps the size
        // checks true if the default changes.
        const TProject fresh(host);
        FWidth = fresh.Width();
        FHeight = fresh.Height();
    }

    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    // Leaves the entries of earlier runs in FLog, but replaces FErr, so a failed expectation can
    // print the error text of the latest run. The check for empty output holds for runs that fail,
    // too.
    int Run(const QStringList& args)
    {
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunTool(args, out, err, FLog);
        // The picture goes to the file only.
        EXPECT_EQ(out.str(), "");
        FErr = err.str();
        return status;
    }
    // Renders anim.lcwbp with the given options into a fresh file and reads it back.
    QImage Render(const QStringList& options)
    {
        // A picture from an earlier call in the same test must not be read as this one's.
        QFile::remove(Path("out.png"));
        // GoogleTest's fatal assertions need a function that returns nothing, so these are
        // expectations: after a failure the caller still gets the image, possibly a null one.
        EXPECT_EQ(Run(QStringList{"render", Path("anim.lcwbp"), "-o", Path("out.png")} + options), 0) << FErr;
        QImage image(Path("out.png"), "PNG");
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(FWidth, FHeight));
        return image;
    }

    QTemporaryDir FDir;
    TTestLog FLog;
    std::string FErr;
    int FWidth = 0;
    int FHeight = 0;
};

} // namespace

TEST_F(RenderVerbTest, EachModeShowsItsColours)
{
    struct TPoint {
        QPoint At;
        QRgb Expected;
    };
    struct Case {
        QStringList options;
        std::vector<TPoint> points;
    };
    // The point 13,5 tells the modes apart: grid in template design, plain background in the
    // others. The point 9 left of and 4 below a centre is about 9.8 away from it, inside the ring
    // of radius 13 but beside the number in the middle.
    const Case cases[] = {
        // Template design: grid under empty rings, whatever the frame.
        {{}, {{{5, 5}, EditGrey}, {{13, 5}, GridGrey}, {First + QPoint(-9, 4), EditGrey}}},
        {{"--mode", "template", "--frame", "2"}, {{{13, 5}, GridGrey}, {Second + QPoint(-9, 4), EditGrey}}},
        // Opening resets the template's colours, so design shows black discs
        // until a frame is chosen; then it shows the frame's plain colours.
        {{"--mode", "design"},
         {{{5, 5}, EditGrey}, {{13, 5}, EditGrey}, {First, qRgb(0, 0, 0)}, {Second, qRgb(0, 0, 0)}}},
        {{"--mode", "design", "--frame", "2"}, {{First, qRgb(0, 0, 255)}, {Second, qRgb(255, 255, 255)}}},
        // Show mode starts at the first frame and scales by brightness.
        {{"--mode", "show"}, {{{13, 5}, EditGrey}, {First, qRgb(255, 0, 0)}, {Second, qRgb(0, 255, 0)}}},
        {{"--mode", "show", "--frame", "1"}, {{First, qRgb(255, 0, 0)}, {Second, qRgb(0, 255, 0)}}},
        {{"--mode", "show", "--frame", "2"}, {{First, qRgb(0, 0, 255)}, {Second, qRgb(0, 0, 0)}}},
    };
    for (const Case& c : cases) {
        const QImage image = Render(c.options);
        for (const TPoint& p : c.points)
            EXPECT_EQ(Hex(image.pixel(p.At)), Hex(p.Expected))
                << c.options.join(' ').toStdString() << " at " << p.At.x() << "," << p.At.y();
    }
}

TEST_F(RenderVerbTest, TemplateDesignNumbersThePixels)
{
    const QImage image = Render({});
    int dark = 0;
    // The window is 9 by 15 points, and its corners are about 8 from the centre, so the ring 13
    // away stays out of it and only the number can be dark. How many points a digit darkens
    // depends on the font, so the test asks for more than 5 of the 135 instead of an exact
    // picture.
    for (int y = First.y() - 7; y <= First.y() + 7; ++y)
        for (int x = First.x() - 4; x <= First.x() + 4; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 5) << "the number inside the first ring";
    EXPECT_LT(qGray(image.pixel(First + QPoint(0, -13))), 80) << "a black ring";
}

TEST_F(RenderVerbTest, AnimationOutlinesKeepThePenOfTheTemplatePicture)
{
    // An opened project is painted in template design before any other tab,
    // and the last thing that picture sets is the selection's grey pen. On the
    // second pixel's top edge (white in design, black in show) a black pen
    // would leave the darkest point near black, the grey one near 0x50.
    for (const char* mode : {"design", "show"}) {
        const QImage image = Render({"--mode", mode, "--frame", "2"});
        // The darkest of five neighbouring points at the top of the outline stands for the pen.
        int darkest = 255;
        for (int dx = -2; dx <= 2; ++dx)
            darkest = std::min(darkest, qGray(image.pixel(Second + QPoint(dx, -13))));
        // 0x50 lies between the two bounds. A black pen would fall below the lower one; in design,
        // a white disc without an outline would stay above the upper one.
        EXPECT_GE(darkest, 0x48) << mode;
        EXPECT_LE(darkest, 0x70) << mode;
    }
}

TEST_F(RenderVerbTest, UsageErrorsWriteNothing)
{
    const QString project = Path("anim.lcwbp");
    const QString out = Path("out.png");
    // The project has two frames, so 0 and 3 are the nearest numbers outside the range. The scales
    // 0.2 and 8.5 lie on either side of the 0.5 and 2 that other tests use with success.
    const QStringList cases[] = {
        {"render", project},
        {"render", project, "-o"},
        {"render", project, "-o", ""},
        {"render", project, "-o", out, "--mode", "preview"},
        {"render", project, "-o", out, "--frame", "0"},
        {"render", project, "-o", out, "--frame", "3"},
        {"render", project, "-o", out, "--mode", "show", "--frame", "x"},
        // The animation is every frame, in show mode.
        {"render", project, "-o", out, "--animate", "--mode", "show"},
        {"render", project, "-o", out, "--animate", "--frame", "1"},
        {"render", project, "-o", out, "--scale", "0.2"},
        {"render", project, "-o", out, "--animate", "--scale", "8.5"},
        {"render", project, "-o", out, "--scale", "1e1"},
        {"render", project, "--animate"},
        // Only a folder of pictures is ever emptied.
        {"render", project, "-o", out, "--replace"},
    };
    for (const QStringList& args : cases) {
        // Status 2 marks a mistake in the command line; a run that fails on its files ends with 1,
        // as the tests below expect.
        EXPECT_EQ(Run(args), 2) << args.join(' ').toStdString();
        EXPECT_NE(FErr.find("cuewright-tool render: "), std::string::npos) << FErr;
        EXPECT_FALSE(QFile::exists(out)) << args.join(' ').toStdString();
    }
}

TEST_F(RenderVerbTest, UnreadableProjectFailsWithTheLoggedError)
{
    QFile garbage(Path("garbage.lcwbp"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a project");
    // Closing writes out what QFile has buffered, so that the tool finds the text in the file.
    garbage.close();

    EXPECT_EQ(Run({"render", Path("missing.lcwbp"), "-o", Path("out.png")}), 1);
    EXPECT_EQ(FLog.Entries.back(), TTestLog::TEntry(lkError, "Unable to open file \"" + Path("missing.lcwbp") + "\""));
    // Without this the entry for the missing file could stand in for one that the garbage file
    // failed to produce.
    FLog.Entries.clear();
    EXPECT_EQ(Run({"render", Path("garbage.lcwbp"), "-o", Path("out.png")}), 1);
    ASSERT_FALSE(FLog.Entries.empty());
    // Only the kind is checked here, not the wording, unlike for the missing file.
    EXPECT_EQ(FLog.Entries.back().first, lkError);
    EXPECT_FALSE(QFile::exists(Path("out.png")));
}

TEST_F(RenderVerbTest, UnwritableOutputFails)
{
    // None of the folders on the way exists, and the verb is not to create them.
    const QString out = Path("no/such/dir/out.png");
    EXPECT_EQ(Run({"render", Path("anim.lcwbp"), "-o", out}), 1);
    EXPECT_EQ(FLog.Entries.back(), TTestLog::TEntry(lkError, "Unable to create file \"" + out + "\""));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(RenderVerbTest, AScaleDrawsTheZoomedScreen)
{
    QFile::remove(Path("out.png"));
    // Does not go through Render, which expects the unscaled screen size.
    ASSERT_EQ(Run({"render", Path("anim.lcwbp"), "-o", Path("out.png"), "--mode", "show", "--frame", "2", "--scale",
                   "2"}),
              0)
        << FErr;
    const QImage image(Path("out.png"), "PNG");
    EXPECT_EQ(image.size(), QSize(2 * FWidth, 2 * FHeight));
    // At scale 2 a point covers two by two: the centre 26,26 becomes 52,52 to 53,53, and adding
    // 1,1 picks the last of these four.
    EXPECT_EQ(Hex(image.pixel(2 * First + QPoint(1, 1))), Hex(qRgb(0, 0, 255)));
    EXPECT_EQ(Hex(image.pixel(2 * Second + QPoint(1, 1))), Hex(qRgb(0, 0, 0)));
}

TEST_F(RenderVerbTest, AnimateWritesEveryFrameAsAGifOrAFolderOfPngs)
{
    // Show mode, the first frame, then the second, 100 ms each, for ever.
    for (const char* name : {"anim.gif", "ANIM.GIF"}) {
        // The ending chooses a GIF in capitals as well as in small letters; a name without it
        // gives the folder further down.
        const QString gif = Path(name);
        ASSERT_EQ(Run({"render", Path("anim.lcwbp"), "--animate", "-o", gif}), 0) << FErr;
        const TGifShown shown = ReadGifAsShown(gif);
        ASSERT_TRUE(shown.Read) << name;
        EXPECT_EQ(shown.LoopCount, -1);
        // Frame lengths count in steps of 10 ms, so the 10 given in SetUp is 100 ms.
        EXPECT_EQ(shown.Delays, (std::vector<int>{100, 100}));
        ASSERT_EQ(shown.Pictures.size(), 2u);
        EXPECT_EQ(shown.Pictures[0].size(), QSize(FWidth, FHeight));
        EXPECT_EQ(Hex(shown.Pictures[0].pixel(First)), Hex(qRgb(255, 0, 0)));
        EXPECT_EQ(Hex(shown.Pictures[0].pixel(Second)), Hex(qRgb(0, 255, 0)));
        EXPECT_EQ(Hex(shown.Pictures[1].pixel(First)), Hex(qRgb(0, 0, 255)));
        // White at brightness 0 is black here, which shows that the animation is drawn in show
        // mode.
        EXPECT_EQ(Hex(shown.Pictures[1].pixel(Second)), Hex(qRgb(0, 0, 0)));
    }

    const QString folder = Path("frames");
    // The folder does not exist yet: the verb makes it.
    ASSERT_EQ(Run({"render", Path("anim.lcwbp"), "--animate", "-o", folder, "--scale", "0.5"}), 0) << FErr;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"frame-0001.png", "frame-0002.png", QLatin1String(AnimationExport::ConcatListName)}));
    const QImage second(folder + "/frame-0002.png", "PNG");
    EXPECT_EQ(second.size(), QSize(FWidth / 2, FHeight / 2));
    // Dividing a QPoint rounds to the nearest whole number: 27 / 2 is 13.5 and becomes 14, one
    // beside the halved centre at 13,13 and well inside the disc.
    EXPECT_EQ(Hex(second.pixel((First + QPoint(1, 1)) / 2)), Hex(qRgb(0, 0, 255)));
}

TEST_F(RenderVerbTest, AnimateFailuresAreLoggedAndLeaveTheFilesAlone)
{
    // A folder with a file that no export wrote: the tool must neither add to it nor empty it.
    ASSERT_TRUE(QDir().mkdir(Path("used")));
    QFile used(Path("used/notes.txt"));
    ASSERT_TRUE(used.open(QIODevice::WriteOnly));
    used.close();
    // One pixel and no frames: the project opens, but there is nothing to animate.
    TProjectBuilder().Pixel(26, 26, 0).WriteTo(FDir, "still.lcwbp");
    struct Case {
        QStringList Args;
        QString Error;
    };
    const Case cases[] = {
        {{Path("anim.lcwbp"), "-o", Path("used")}, QStringLiteral("The folder \"%1\" is not empty").arg(Path("used"))},
        {{Path("anim.lcwbp"), "-o", Path("no/such/out.gif")},
         QStringLiteral("Unable to create file \"%1\"").arg(Path("no/such/out.gif"))},
        {{Path("still.lcwbp"), "-o", Path("still.gif")}, QStringLiteral("The animation has no frames")},
    };
    for (const Case& c : cases) {
        FLog.Entries.clear();
        EXPECT_EQ(Run(QStringList{"render", "--animate"} + c.Args), 1) << c.Error.toStdString();
        ASSERT_FALSE(FLog.Entries.empty());
        EXPECT_EQ(FLog.Entries.back(), TTestLog::TEntry(lkError, c.Error));
        // Exactly one error for each failure, so the reason is not followed by a second, vaguer
        // message.
        EXPECT_EQ(std::count_if(FLog.Entries.begin(), FLog.Entries.end(),
                                [](const TTestLog::TEntry& e) { return e.first == lkError; }),
                  1);
    }
    // The refusal has to come before the first picture is written, or a frame would stand beside
    // the notes.
    EXPECT_EQ(QDir(Path("used")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"notes.txt"});
    EXPECT_FALSE(QFile::exists(Path("still.gif")));
}

// What an export killed half-way leaves: the first pictures, the last one
// cut off, and the list.
TEST_F(RenderVerbTest, AFolderOfAnEarlierExportIsReplacedOnlyWithReplaceAndOnlyWhenNothingElseIsInIt)
{
    const QString folder = Path("frames");
    // Builds the folder anew for each case, so that what one run removed or wrote does not reach
    // the next. A fatal assertion in here leaves only the lambda, not the test.
    const auto writeEarlier = [&](const QStringList& extra) {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(folder));
        // The lengths are given with the bytes: 13 is the 8-byte PNG signature and the 5 letters
        // of "whole", and 3 stops inside the signature. Names decide here, not contents: the
        // cut-off and the empty picture must also count as an earlier export's.
        const QList<std::pair<QString, QByteArray>> files = {
            {"frame-0001.png", QByteArray("\x89PNG\r\n\x1a\nwhole", 13)},
            {"frame-0002.png", QByteArray("\x89PN", 3)},
            {"frame-0003.png", QByteArray()},
            {QLatin1String(AnimationExport::ConcatListName), QByteArray("ffconcat version 1.0\nfile 'frame-0001.png'\n")},
        };
        for (const auto& [name, bytes] : files) {
            QFile file(folder + '/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Opening for writing is enough to create the file; it stays empty.
        for (const QString& name : extra) {
            QFile file(folder + '/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    };
    const QStringList earlier{"frame-0001.png", "frame-0002.png", "frame-0003.png",
                              QLatin1String(AnimationExport::ConcatListName)};
    // The earlier export had three pictures and the new one has two, so frame-0003.png must be
    // gone afterwards and not just be left unwritten.
    const QStringList fresh{"frame-0001.png", "frame-0002.png", QLatin1String(AnimationExport::ConcatListName)};
    const auto listing = [&] { return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); };

    struct Case {
        const char* What;
        QStringList Extra;
        bool Replace;
        int Status;
        QString Error;
    };
    // One foreign file is enough to refuse the whole folder even with --replace, and the message
    // is then the one for any folder in use. The name frame-1.png counts as foreign because it
    // lacks the four digits.
    const Case cases[] = {
        {"without --replace", {}, false, 1,
         QStringLiteral("The folder \"%1\" holds the pictures of an earlier export: --replace replaces them").arg(folder)},
        {"a file of the user's beside them", {"notes.txt"}, true, 1,
         QStringLiteral("The folder \"%1\" is not empty").arg(folder)},
        {"a picture not of our names", {"frame-1.png"}, true, 1,
         QStringLiteral("The folder \"%1\" is not empty").arg(folder)},
        {"with --replace", {}, true, 0, QString()},
    };
    for (const Case& c : cases) {
        writeEarlier(c.Extra);
        FLog.Entries.clear();
        QStringList args{"render", Path("anim.lcwbp"), "--animate", "-o", folder};
        if (c.Replace)
            args << "--replace";
        EXPECT_EQ(Run(args), c.Status) << c.What << ": " << FErr;
        if (c.Status == 0) {
            EXPECT_EQ(listing(), fresh) << c.What;
            // This picture was 3 bytes long before; reading it at full size shows that it was
            // written anew.
            EXPECT_EQ(QImage(folder + "/frame-0002.png", "PNG").size(), QSize(FWidth, FHeight)) << c.What;
        } else {
            ASSERT_FALSE(FLog.Entries.empty()) << c.What;
            EXPECT_EQ(FLog.Entries.back(), TTestLog::TEntry(lkError, c.Error)) << c.What;
            QStringList kept = earlier + c.Extra;
            // The extra names were added at the end, while the listing comes sorted: frame-1.png
            // belongs between frame-0003.png and the list.
            kept.sort();
            // A refused run removes nothing, not even the pictures that --replace could have
            // taken.
            EXPECT_EQ(listing(), kept) << c.What;
        }
    }

    // A GIF replaces its file anyway: --replace is a mistake there.
    writeEarlier({});
    // The mistake is in the options alone, so it is a usage error with status 2, although out.gif
    // does not exist and nothing would be replaced.
    EXPECT_EQ(Run({"render", Path("anim.lcwbp"), "--animate", "-o", Path("out.gif"), "--replace"}), 2);
    EXPECT_NE(FErr.find("--replace"), std::string::npos) << FErr;
    EXPECT_FALSE(QFile::exists(Path("out.gif")));
}
