/*
 * Checks the export of an animation as a looping GIF and as a folder of PNGs with an ffmpeg list.
 * The tests write small project files of up to three lamps, open them, export them and read the
 * results back from disk. Expected pictures come either from the lamp colours scaled by brightness
 * or from the project's own drawing code, run step by step on a separately opened project. Since
 * drawing and mode changes alter a project, the fixture opens a new one for nearly every export.
 * Further tests cover refused folders, an animation without frames, and an export through a copy
 * that must leave the original untouched.
 */
#include "export/animationexport.h"
#include "export/projectcopy.h"
#include "support/filepermissions.h"
#include "support/gifreading.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include "project/project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Three lamps in a row; their centres in the picture.
const QPoint Centres[] = {{26, 26}, {78, 26}, {130, 26}};

struct TLamp {
    quint8 R, G, B, Bright;
};
struct TFrameSpec {
    quint8 Time;
    std::vector<TLamp> Lamps;
};

// Off is black at brightness 0 as well, so it differs from a lit lamp in both parts of its entry.
const TLamp Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, Off{0, 0, 0, 0};
// Show mode scales a lamp's colour by its brightness, as the controller does.
const TLamp HalfOrange{200, 100, 50, 127};

// The expected colour of a lamp's centre in show mode. It scales each channel by itself, so a
// full-brightness lamp and a dimmed one such as HalfOrange can be checked the same way.
QRgb Lit(const TLamp& lamp)
{
    return qRgb(ScaleByBright(lamp.R, lamp.Bright), ScaleByBright(lamp.G, lamp.Bright),
                ScaleByBright(lamp.B, lamp.Bright));
}

// Counts the distinct colours of a picture. A GIF picture has at most 256 in its colour table, so
// the tests ask this before they demand that a GIF gives back a drawing exactly.
int ColourCount(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Drawing the pixel numbers needs the application the window tests run in.
class AnimationExportTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a folder
    // to write to.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    // Only joins the names; nothing is created, so a test can also name a file or folder that must
    // not exist.
    QString Path(const QString& name) const { return FDir.filePath(name); }

    // The project file of the three lamps with these frames.
    QString WriteProject(const std::vector<TFrameSpec>& frames, const QString& name = QStringLiteral("p.lcwbp"))
    {
        TProjectBuilder builder;
        // The ids run 0, 1, 2 like the places, and the entries below use the same numbers, so
        // entry i lands on the lamp at Centres[i].
        for (int i = 0; i < 3; ++i)
            builder.Pixel(Centres[i].x(), Centres[i].y(), i);
        // With no frames given, the file holds the three lamps alone, which the test of an empty
        // animation relies on.
        for (const TFrameSpec& frame : frames) {
            builder.Frame(frame.Time);
            for (size_t i = 0; i < frame.Lamps.size(); ++i) {
                const TLamp& lamp = frame.Lamps[i];
                builder.Entry(qint32(i), lamp.R, lamp.G, lamp.B, lamp.Bright);
            }
        }
        return builder.WriteTo(Path(name));
    }
    // As the tool has it: read from the file and nothing drawn yet.
    std::unique_ptr<TProject> Open(const QString& path)
    {
        TOpenResult opened = TProject::Open(FHost, path);
        // An EXPECT, because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(opened.Ok()) << opened.Error.toStdString();
        return std::move(opened.Project);
    }
    // What the preview shows of each frame, drawn as the virtual screen
    // does: the opened project's template picture first, then show mode,
    // each frame's colours into the template and the picture.
    std::vector<QImage> PreviewPictures(const QString& path)
    {
        std::unique_ptr<TProject> project = Open(path);
        // This has to come before show mode is set: the outlines keep the pen of this first
        // picture, and without it the reference would have other rings than the export.
        project->Draw();
        project->SetMode(modeAnimationShow);
        std::vector<QImage> pictures;
        for (const TFrame* frame : project->Frames()) {
            project->TakeFrameColours(frame);
            project->DrawPicture();
            // Each frame is drawn over the same bitmap, so its picture is taken before the next
            // turn of the loop. RGB32 carries no transparency, which leaves only colours to
            // compare.
            pictures.push_back(project->Bitmap().convertToFormat(QImage::Format_RGB32));
        }
        return pictures;
    }

    // The folder and its files are removed when the fixture is destroyed, so each test starts with
    // an empty one.
    QTemporaryDir FDir;
    // As a member it outlives the projects a test body holds, which were opened with it.
    TTestHost FHost;
};

} // namespace

// Compares what a GIF reader shows with a table of expected pictures and delays. Neighbouring
// pictures in the expected lists differ, since equal ones would be joined.
TEST_F(AnimationExportTest, TheGifPlaysTheFramesWithTheirTimesForEver)
{
    struct TShown {
        int Delay; // centiseconds
        std::vector<TLamp> Lamps;
    };
    struct Case {
        const char* Name;
        std::vector<TFrameSpec> Frames;
        std::vector<TShown> Shown;
    };
    // In the last case the red frames give 10 + 5 = 15. The red frame of time 0 then drops out,
    // which makes the two green ones neighbours: 20 + 7 = 27. Five frames thus leave two pictures.
    const Case cases[] = {
        {"each frame for its time",
         {{10, {Red, Green, Blue}}, {25, {Blue, HalfOrange, Off}}},
         {{10, {Red, Green, Blue}}, {25, {Blue, HalfOrange, Off}}}},
        {"frames of time 0 are left out",
         {{0, {Green, Green, Green}}, {10, {Red, Green, Blue}}, {0, {Blue, Blue, Blue}}, {20, {Off, Red, Off}}},
         {{10, {Red, Green, Blue}}, {20, {Off, Red, Off}}}},
        // Each counts 1 cs; no picture is shorter than the 2 cs viewers play.
        {"when every frame has time 0, each shows for the shortest time viewers play",
         {{0, {Red, Red, Red}}, {0, {Blue, Blue, Blue}}},
         {{2, {Red, Red, Red}}, {2, {Blue, Blue, Blue}}}},
        {"equal neighbours play as one, also across a left-out frame",
         {{10, {Red, Off, Off}}, {5, {Red, Off, Off}}, {20, {Green, Off, Off}}, {0, {Red, Off, Off}},
          {7, {Green, Off, Off}}},
         {{15, {Red, Off, Off}}, {27, {Green, Off, Off}}}},
    };
    for (const Case& c : cases) {
        // Each case writes over the project file and the GIF of the one before, so the exporter
        // also has to replace an existing GIF.
        const std::unique_ptr<TProject> project = Open(WriteProject(c.Frames));
        const QString gif = Path("anim.gif");
        const TExportResult result = AnimationExport::WriteGif(*project, gif);
        ASSERT_EQ(result.Error, QString()) << c.Name;
        // The result counts the pictures written, not the frames: 2 for the four frames of the
        // second case.
        EXPECT_EQ(result.Pictures, int(c.Shown.size())) << c.Name;
        const TGifShown shown = ReadGifAsShown(gif);
        ASSERT_TRUE(shown.Read) << c.Name;
        // -1 is Qt's loop count for an animation that repeats without end.
        EXPECT_EQ(shown.LoopCount, -1) << c.Name;
        ASSERT_EQ(shown.Pictures.size(), c.Shown.size()) << c.Name;
        // The delays are checked twice: as stored in the file, in hundredths of a second, and as
        // the reader reports them, which ShownDelay converts to. The sizes are asserted first
        // because the loop below indexes all these lists by k.
        const std::vector<int> stored = StoredDelays(gif);
        ASSERT_EQ(stored.size(), c.Shown.size()) << c.Name;
        for (size_t k = 0; k < c.Shown.size(); ++k) {
            EXPECT_EQ(stored[k], c.Shown[k].Delay) << c.Name << ", picture " << k;
            EXPECT_EQ(shown.Delays[k], ShownDelay(c.Shown[k].Delay)) << c.Name << ", picture " << k;
            EXPECT_EQ(shown.Pictures[k].size(), QSize(project->Width(), project->Height()));
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(Hex(shown.Pictures[k].pixel(Centres[i])), Hex(Lit(c.Shown[k].Lamps[i])))
                    << c.Name << ", picture " << k << ", lamp " << i;
        }
    }
}

// The lamp centres alone would miss a wrong outline or background, so here whole pictures are
// compared with the preview, for both the GIF and the PNGs.
TEST_F(AnimationExportTest, EveryPictureIsThePreviewsPictureToThePixel)
{
    const QString path = WriteProject({{10, {Red, Green, Blue}}, {20, {Blue, HalfOrange, Off}}, {30, {Off, Off, Red}}});
    const std::vector<QImage> preview = PreviewPictures(path);
    for (const QImage& picture : preview)
        ASSERT_LE(ColourCount(picture), 256) << "a picture of this size must fit one colour table";

    // Opened anew rather than taken from the preview, so the exporter itself must bring a project
    // that was never drawn into the right state.
    const std::unique_ptr<TProject> project = Open(path);
    ASSERT_TRUE(AnimationExport::WriteGif(*project, Path("anim.gif")).Ok());
    const TGifShown shown = ReadGifAsShown(Path("anim.gif"));
    ASSERT_EQ(shown.Pictures.size(), preview.size());
    for (size_t k = 0; k < preview.size(); ++k)
        EXPECT_EQ(Difference(shown.Pictures[k], preview[k]), "") << "picture " << k;

    const std::unique_ptr<TProject> again = Open(path);
    ASSERT_TRUE(AnimationExport::WritePngs(*again, Path("pngs")).Ok());
    for (size_t k = 0; k < preview.size(); ++k) {
        // Pictures are numbered from 1 while k counts from 0; the 3 is the number of pictures,
        // which sets the width of the number.
        const QImage png(Path("pngs/") + AnimationExport::PictureName(int(k) + 1, 3), "PNG");
        EXPECT_EQ(Difference(png, preview[k]), "") << "PNG " << k;
    }
    // The outlines keep the pen of the template picture that an opened
    // project shows first: a grey, not black, ring around the dark lamp.
    int darkest = 255;
    // Takes the darkest of five pixels side by side, 13 above the first lamp's centre: x from 24
    // to 28 at y 13. That lamp is off in the third frame, so its own colour does not brighten the
    // ring.
    for (int dx = -2; dx <= 2; ++dx)
        darkest = std::min(darkest, qGray(shown.Pictures[2].pixel(Centres[0] + QPoint(dx, -13))));
    // The lower bound rules out a black pen, the upper one a ring that is missing or too pale.
    EXPECT_GE(darkest, 0x48);
    EXPECT_LE(darkest, 0x70);
}

// Exports at double and half size and compares the second frame with the same frame drawn directly
// through a zoomed view.
TEST_F(AnimationExportTest, AScaleDrawsTheZoomedScreenCrisp)
{
    const QString path = WriteProject({{10, {Red, Green, Blue}}, {10, {Blue, Red, HalfOrange}}});
    for (const double scale : {2.0, 0.5}) {
        const std::unique_ptr<TProject> project = Open(path);
        // Rounded up, so that an odd width halved keeps its last, partly covered pixel: 301 would
        // give 151.
        const QSize size(int(std::ceil(project->Width() * scale)), int(std::ceil(project->Height() * scale)));
        ASSERT_TRUE(AnimationExport::WriteGif(*project, Path("zoom.gif"), scale).Ok());
        const TGifShown shown = ReadGifAsShown(Path("zoom.gif"));
        ASSERT_EQ(shown.Pictures.size(), 2u);

        // The reference: the screen's zoomed view of the same frame.
        const std::unique_ptr<TProject> view = Open(path);
        // The same order as in the preview: the template picture, show mode, the frame's colours,
        // and only then the zoomed drawing.
        view->Draw();
        view->SetMode(modeAnimationShow);
        view->TakeFrameColours(view->Frame(1));
        QImage zoomed(size, QImage::Format_ARGB32_Premultiplied);
        const TView at{&zoomed, QPointF(0, 0), scale};
        view->DrawPicture(&at);

        const QImage& picture = shown.Pictures[1];
        ASSERT_EQ(picture.size(), size) << scale;
        const TLamp lamps[] = {Blue, Red, HalfOrange};
        for (int i = 0; i < 3; ++i) {
            // Half a pixel is added to scale from the middle of the centre pixel, and the result
            // is cut to whole numbers: 26 becomes 53 at scale 2 and 13 at scale 0.5.
            const QPoint centre((Centres[i].x() + 0.5) * scale, (Centres[i].y() + 0.5) * scale);
            EXPECT_EQ(Hex(picture.pixel(centre)), Hex(Lit(lamps[i]))) << scale << ", lamp " << i;
        }
        // Halved, the picture fits one colour table and comes back whole;
        // doubled, its finer edges hold more colours than one table.
        if (scale < 1) {
            // Guards the exact comparison that follows: with more colours than one table holds, a
            // difference would say nothing about the drawing.
            ASSERT_LE(ColourCount(zoomed), 256);
            EXPECT_EQ(Difference(picture, zoomed.convertToFormat(QImage::Format_RGB32)), "");
        }
        // Not the 100% picture enlarged: that would blur the outline over
        // two pixels or more, where the zoomed view draws it one pixel wide.
        if (scale == 2.0) {
            const QImage enlarged = PreviewPictures(path)[1].scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_NE(Difference(picture, enlarged), "");
        }
    }
}

// Unlike the GIF, the sequence keeps the frame of time 0: three frames give three pictures, and
// the list carries the times.
TEST_F(AnimationExportTest, APngSequenceIsOnePicturePerFrameAndAnFfmpegList)
{
    const QString path = WriteProject({{10, {Red, Green, Blue}}, {0, {Blue, Blue, Blue}}, {255, {Off, Red, Off}}});
    const std::vector<QImage> preview = PreviewPictures(path);
    // A folder that is not there yet, and one that is there but empty.
    ASSERT_TRUE(QDir().mkdir(Path("empty")));
    // Both folders must end up with the same files, whether the export creates the folder or finds
    // it empty.
    for (const QString& folder : {Path("new"), Path("empty")}) {
        const std::unique_ptr<TProject> project = Open(path);
        const TExportResult result = AnimationExport::WritePngs(*project, folder);
        ASSERT_EQ(result.Error, QString());
        EXPECT_EQ(result.Pictures, 3);
        // The listing is compared whole and by name, so a leftover or additional file would fail
        // it too.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
                  (QStringList{"frame-0001.png", "frame-0002.png", "frame-0003.png", "frames.ffconcat"}));
        for (int k = 0; k < 3; ++k) {
            const QImage png(folder + QStringLiteral("/frame-000%1.png").arg(k + 1), "PNG");
            EXPECT_EQ(Difference(png, preview[size_t(k)]), "") << k;
        }
        QFile list(folder + QStringLiteral("/frames.ffconcat"));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        // A frame of time 0 lasts the 1 ms the preview gives it; ffmpeg
        // reads the last duration only when another entry follows.
        EXPECT_EQ(QString::fromUtf8(list.readAll()), QStringLiteral("ffconcat version 1.0\n"
                                                                    "file 'frame-0001.png'\n"
                                                                    "duration 0.100\n"
                                                                    "file 'frame-0002.png'\n"
                                                                    "duration 0.001\n"
                                                                    "file 'frame-0003.png'\n"
                                                                    "duration 2.550\n"
                                                                    "# The last picture again, so that its "
                                                                    "duration counts.\n"
                                                                    "file 'frame-0003.png'\n"));
    }
}

// Names are padded to the digits of the count, but to four at least. Picture 1 of 10000 is thus
// 00001, and sorting by name puts it before 10000.
TEST(AnimationExportNames, PictureNamesSortInPlayingOrder)
{
    struct Case {
        int Number, Count;
        const char* Name;
    };
    const Case cases[] = {
        {1, 1, "frame-0001.png"},       {9999, 9999, "frame-9999.png"}, {1, 10000, "frame-00001.png"},
        {10000, 10000, "frame-10000.png"}, {42, 123456, "frame-000042.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnimationExport::PictureName(c.Number, c.Count), QLatin1String(c.Name)) << c.Name;
}

// Covers a folder with a visible file, one with only a hidden file, a plain file under the
// folder's name, and a folder whose parent is missing. Each must give its own message and no
// pictures.
TEST_F(AnimationExportTest, AFolderWithFilesOrAFileInItsPlaceIsRefusedAndNothingWritten)
{
    const QString path = WriteProject({{10, {Red, Green, Blue}}});
    ASSERT_TRUE(QDir().mkdir(Path("used")));
    ASSERT_TRUE(QDir().mkdir(Path("hidden")));
    WriteTestFile(Path("used/frame-0001.png"), "the user's picture");
    // Names that begin with a dot are hidden on Unix, so a plain listing would take this folder
    // for empty.
    WriteTestFile(Path("hidden/.keep"), "");
    WriteTestFile(Path("plain"), "a file");
    struct Case {
        QString Folder;
        QString Error;
    };
    const Case cases[] = {
        {Path("used"), QStringLiteral("The folder \"%1\" is not empty").arg(Path("used"))},
        {Path("hidden"), QStringLiteral("The folder \"%1\" is not empty").arg(Path("hidden"))},
        {Path("plain"), QStringLiteral("\"%1\" is not a folder").arg(Path("plain"))},
        {Path("no/such"), QStringLiteral("Unable to create folder \"%1\"").arg(Path("no/such"))},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TProject> project = Open(path);
        const TExportResult result = AnimationExport::WritePngs(*project, c.Folder);
        EXPECT_EQ(result.Error, c.Error);
        EXPECT_EQ(result.Pictures, 0);
    }
    // The first export picture would have had this very name, so both the listing and the contents
    // are checked: an overwritten file would leave the listing unchanged.
    EXPECT_EQ(QDir(Path("used")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"frame-0001.png"});
    QFile kept(Path("used/frame-0001.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's picture");
    EXPECT_EQ(QDir(Path("hidden")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{".keep"});
    // The missing parent must not be created on the way to the error either.
    EXPECT_FALSE(QFile::exists(Path("no")));
}

TEST_F(AnimationExportTest, AFolderThatTakesNoFilesKeepsNone)
{
    const QString path = WriteProject({{10, {Red, Green, Blue}}});
    ASSERT_TRUE(QDir().mkdir(Path("locked")));
    // Without the write right the folder can still be entered and listed, so it passes as empty
    // and the export fails only when it creates the first picture.
    QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    TFilePermissionsHold permissions;
    // Root may write regardless of the permission bits, and then the expected error would not
    // come.
    if (!permissions.Holds())
        GTEST_SKIP() << "the test runs as root and cannot give up root's rights over files";
    const std::unique_ptr<TProject> project = Open(path);
    const TExportResult result = AnimationExport::WritePngs(*project, Path("locked"));
    EXPECT_EQ(result.Error, QStringLiteral("Unable to create file \"%1\"").arg(Path("locked/frame-0001.png")));
    // Hidden entries are included, so a temporary file left behind would be noticed as well.
    EXPECT_TRUE(QDir(Path("locked")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Both exports must stop before they touch the disk: neither the GIF nor the PNG folder may exist
// afterwards.
TEST_F(AnimationExportTest, AnAnimationWithoutFramesWritesNothing)
{
    const QString path = WriteProject({});
    const std::unique_ptr<TProject> project = Open(path);
    EXPECT_EQ(AnimationExport::WriteGif(*project, Path("none.gif")).Error, "The animation has no frames");
    EXPECT_EQ(AnimationExport::WritePngs(*project, Path("none")).Error, "The animation has no frames");
    EXPECT_FALSE(QFile::exists(Path("none.gif")));
    EXPECT_FALSE(QFile::exists(Path("none")));
}

// Puts the original into a state unlike a newly opened project, records it, exports from a copy,
// and then checks both the export and the recorded state.
TEST_F(AnimationExportTest, ACopyDrawsTheAnimationAndLeavesTheOriginalAsItWas)
{
    // The first lamp has a clone at (200, 80).
    const QString path = TProjectBuilder()
                             .Pixel(Centres[0].x(), Centres[0].y(), 0)
                             .Clone(0, 200, 80)
                             .Frame(10).Entry(0, 255, 0, 0, 255)
                             .Frame(20).Entry(0, 0, 0, 255, 255)
                             .WriteTo(Path("clone.lcwbp"));
    const std::unique_ptr<TProject> original = Open(path);
    // Left as a user might leave it: a screen of its own size, clones shown
    // off, design mode on the second frame with colours painted, modified.
    original->ResizeBitmap(300, 120);
    // The copy has to take this setting over: the spot of the clone is checked below for the
    // background colour.
    original->SetCloneVisible(false);
    original->SetMode(modeAnimationEdit);
    original->SetFrameIndex(1);
    // Neither frame in the file has this colour. It must still be on the original's lamp at the
    // end, while the exported second picture shows the frame's blue.
    original->Template().Pixels()[0]->SetColor(0x123456);
    original->Draw();
    original->SetModified(true);
    // A deep copy, so that any later drawing into the original's bitmap cannot change the picture
    // it is compared with.
    const QImage picture = original->Bitmap().copy();
    // Colour and brightness are packed into one number per lamp, with the brightness in the top
    // byte, so that a change of either shows in one comparison.
    std::vector<quint32> colours;
    for (const TPixel* pixel : original->Template().Pixels())
        colours.push_back(pixel->PlainColor() | quint32(pixel->Bright()) << 24);

    {
        // The block ends the copy's life before the original is checked, so harm done by its
        // destruction would show as well.
        TProjectCopy copy(*original, FHost.Options());
        ASSERT_NE(copy.Project(), nullptr) << copy.Error().toStdString();
        EXPECT_EQ(copy.Project()->NextPixelId(), original->PixelCount());
        ASSERT_TRUE(AnimationExport::WriteGif(*copy.Project(), Path("copy.gif")).Ok());
    }

    const TGifShown shown = ReadGifAsShown(Path("copy.gif"));
    ASSERT_EQ(shown.Pictures.size(), 2u);
    // The size comes from the resized screen, which the copy must have taken over from the
    // original.
    EXPECT_EQ(shown.Pictures[0].size(), QSize(300, 120));
    EXPECT_EQ(Hex(shown.Pictures[1].pixel(Centres[0])), Hex(Lit(Blue)));
    EXPECT_EQ(Hex(shown.Pictures[1].pixel(200, 80)), Hex(qRgb(0xF0, 0xF0, 0xF0))) << "no clone, as in the original";

    // Exporting needs show mode and steps through the frames, so the mode, the current frame and
    // the modified mark are what would change first if the copy shared state with the original.
    EXPECT_EQ(original->Mode(), modeAnimationEdit);
    EXPECT_EQ(original->FrameIndex(), 1);
    EXPECT_TRUE(original->Modyfied());
    EXPECT_EQ(Difference(original->Bitmap(), picture), "");
    std::vector<quint32> after;
    for (const TPixel* pixel : original->Template().Pixels())
        after.push_back(pixel->PlainColor() | quint32(pixel->Bright()) << 24);
    EXPECT_EQ(after, colours);
}
