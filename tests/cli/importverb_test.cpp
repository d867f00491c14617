/*
 * Runs the tool's "import" command on pictures made by the tests and compares the project that
 * comes out, or the error that is reported. SetUp writes a project of two lamps, TwoPixels makes a
 * picture with one pixel for each of them, and Frames opens a result and turns its frames into
 * text. One test covers both ways in, putting a picture into an existing frame and adding a frame
 * for each picture of an animation; the other feeds in what must be refused and expects no output
 * file.
 */
#include "support/gifbytes.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include "project/project.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// qRgb keeps red in the higher byte and blue in the lowest, the project's colours the other way
// round, so Red appears as 0000ff in the text from Frames and Blue as ff0000.
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);

// Two lamps side by side, the design's brightness 60 and 0, one frame of
// time 9 at brightness 30; pictures of two pixels, one per lamp.
class ImportVerbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The frame's brightness 30 differs from the design's 60 and 0, so a result shows which of
        // the two a value came from.
        TProjectBuilder()
            .Pixel(26, 26, 0, 0, 0, 0, 60)
            .Pixel(78, 26, 1, 0, 0, 0, 0)
            .Frame(9).Entry(0, 1, 1, 1, 30).Entry(1, 1, 1, 1, 30)
            .WriteTo(FDir, "pair.lcwbp");
    }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    static QImage TwoPixels(QRgb left, QRgb right)
    {
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, left);
        image.setPixel(1, 0, right);
        return image;
    }
    QString WriteFile(const char* name, const QByteArray& bytes) const { return WriteTestFile(Path(name), bytes); }
    TRun Run(const QStringList& args) { return RunToolCaptured(QStringList{"import"} + args, FLog); }

    // Per frame: its time, then each entry's colour and brightness.
    std::vector<std::string> Frames(const QString& path)
    {
        TTestHost host;
        const TOpenResult opened = TProject::Open(host, path);
        // Recorded without leaving the function, as an ASSERT cannot return a value; the empty
        // list then fails the caller's comparison too.
        EXPECT_TRUE(opened.Ok());
        std::vector<std::string> frames;
        if (!opened.Ok())
            return frames;
        for (const TFrame* frame : opened.Project->Frames()) {
            std::string text = std::to_string(frame->Time());
            // Six hex digits filled up with zeros, then the brightness in decimal: 0x0000FF at 30
            // becomes " 0000ff/30".
            for (const TFramePixel& e : frame->Pixels())
                text += QStringLiteral(" %1/%2").arg(e.PlainColor(), 6, 16, QLatin1Char('0')).arg(e.Bright()).toStdString();
            frames.push_back(text);
        }
        return frames;
    }

    QTemporaryDir FDir;
    TTestLog FLog;
};

} // namespace

TEST_F(ImportVerbTest, APictureBecomesFramesAsTheWindowMakesThem)
{
    const QString png = Path("pair.png");
    ASSERT_TRUE(TwoPixels(Red, Blue).save(png, "PNG"));
    // Into frame 1: its time and brightness stay (colours as 0x00BBGGRR).
    ASSERT_EQ(Run({Path("pair.lcwbp"), png, "-o", Path("into.lcwbp"), "--frame", "1", "--fit", "stretch"}).Status, 0);
    EXPECT_EQ(Frames(Path("into.lcwbp")), (std::vector<std::string>{"9 0000ff/30 ff0000/30"}));

    // An animated GIF: one new frame per picture with its delay as the time.
    const QString gif = WriteFile("anim.gif", GifBytes(QSize(2, 1), {{TwoPixels(Blue, Red), 25}, {TwoPixels(Red, Red), 7}}));
    // OUT is the source itself. The first frame expected below still has the colours 010101, so
    // the run before, which wrote to into.lcwbp, must have left this file alone.
    const TRun run = Run({Path("pair.lcwbp"), gif, "-o", Path("pair.lcwbp")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Frames(Path("pair.lcwbp")),
              (std::vector<std::string>{"9 010101/30 010101/30", "25 ff0000/60 0000ff/255", "7 0000ff/60 0000ff/255"}))
        << "a new frame keeps the design's brightness, and lights a lamp the design leaves dark";
}

TEST_F(ImportVerbTest, FailuresChangeNothing)
{
    const QString gif = WriteFile("anim.gif", GifBytes(QSize(2, 1), {{TwoPixels(Blue, Red), 25}, {TwoPixels(Red, Red), 7}}));
    const QString garbage = WriteFile("garbage.png", "no picture at all");
    // Files that once were read as whole pictures, read another file or
    // allocated what they claimed.
    ASSERT_TRUE(TwoPixels(Red, Blue).save(Path("other.png"), "PNG"));
    // The picture it refers to exists and can be read, so a refusal is due to the reference and
    // not to a missing file.
    const QString svg = WriteFile("other.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"2\" height=\"1\">"
                                               "<image width=\"2\" height=\"1\" xlink:href=\"" +
                                                   Path("other.png").toUtf8() + "\"/></svg>");
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImage(12, 8, QImage::Format_RGB888).save(&buffer, "BMP"));
    }
    // 12 by 8 pixels of 3 bytes make 288 bytes after a header of 54. The first 150 bytes thus hold
    // a whole header and only part of the pixels.
    const QString cutBmp = WriteFile("cut.bmp", bmp.left(150));
    QFile pair(Path("other.png"));
    ASSERT_TRUE(pair.open(QIODevice::ReadOnly));
    QByteArray png = pair.readAll();
    // A PNG chunk starts with four bytes of length before its name, so cutting 4 before "IEND"
    // drops the last chunk from its start. The chunk put in its place claims 0x713FB300 =
    // 1900000000 bytes, with a few behind it. The length is passed explicitly because the bytes
    // contain zeros, where a plain C string would end.
    png = png.left(png.indexOf("IEND") - 4) + QByteArray("\x71\x3f\xb3\x00tEXtComment\0hi", 17);
    const QString claims = WriteFile("claims.png", png);
    struct Case {
        QStringList Args;
        int Status;
        // An empty text is found in any output, so the last case checks just the status and the
        // absent file.
        const char* Message;
    };
    // Pictures and projects that fail give 1; a command line that cannot apply gives 2. Frames
    // count from 1, so --frame 2 is already past a project with one frame.
    const Case cases[] = {
        {{Path("pair.lcwbp"), garbage, "-o", Path("out.lcwbp")}, 1, "Unable to import picture"},
        {{Path("pair.lcwbp"), svg, "-o", Path("out.lcwbp")}, 1, "a picture is read from its own file only"},
        {{Path("pair.lcwbp"), cutBmp, "-o", Path("out.lcwbp")}, 1, "the file is incomplete"},
        {{Path("pair.lcwbp"), claims, "-o", Path("out.lcwbp")}, 1, "chunk of 1900000000 bytes is more than"},
        {{Path("pair.lcwbp"), gif, "-o", Path("out.lcwbp"), "--frame", "1"}, 1, "it holds 2 pictures"},
        {{Path("pair.lcwbp"), gif, "-o", Path("out.lcwbp"), "--frame", "2"}, 2, "the animation has 1 frames"},
        {{Path("pair.lcwbp"), gif}, 2, "missing option -o OUT"},
        {{Path("none.lcwbp"), gif, "-o", Path("out.lcwbp")}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        // Keeps a message of an earlier case from satisfying this one.
        FLog.Entries.clear();
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Status, c.Status);
        // A reason may be printed or logged, depending on the case, so both are searched as one
        // text.
        std::string said = run.Err;
        for (const auto& entry : FLog.Entries)
            said += entry.second.toStdString() + "\n";
        EXPECT_NE(said.find(c.Message), std::string::npos) << said;
        EXPECT_FALSE(QFile::exists(Path("out.lcwbp")));
    }
}
