#include "export/animationexport.h"
#include "project/nativename.h"
#include "support/guitest.h"
#include "support/nativefiles.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Rendering draws the pixel numbers, which needs a QGuiApplication.
using NativeNamesTest = GuiTest;

} // namespace

// Names of Latin-1 bytes, as the command line gives them, beside the files
// Qt would take them for: every verb reads the named files, and none writes
// under a name other than the one given.
TEST_F(NativeNamesTest, EveryVerbReadsTheFileItIsGivenByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TNativeCleanup cleanup(QFile::encodeName(dir.path()));
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    TProjectBuilder two;
    two.Pixel(26, 26, 0).Pixel(78, 26, 1).Frame(10).Entry(0, 255, 0, 0, 255);
    TProjectBuilder five;
    for (int i = 0; i < 5; ++i)
        five.Pixel(26 + 52 * i, 26, i);
    WriteNative(folder + "caf\xe9.lcwbp", two.Bytes());
    WriteNative(folder + "caf\xef\xbf\xbd.lcwbp", five.Bytes());
    WriteNative(folder + "s\xe9.sc", "PM=04\n\n");
    WriteNative(folder + "s\xef\xbf\xbd.sc", "PM=00\n\n");

    const QByteArray projectBytes = folder + "caf\xe9.lcwbp";
    const char* argv[] = {"cuewright-tool", "info", projectBytes.constData()};
    const QString project = NativeName::Arguments(3, argv).at(1);
    const QString script = NativeName::Decode(folder + "s\xe9.sc");
    TTestLog log;
    const auto run = [&](const QStringList& args) { return RunToolCaptured(args, log); };

    const TRun info = run({"info", project});
    EXPECT_EQ(info.Status, 0) << info.Err;
    EXPECT_NE(info.Out.find("\"id\":1"), std::string::npos) << info.Out;
    EXPECT_EQ(info.Out.find("\"id\":2"), std::string::npos) << "the other file was read";

    // Pixel 4 is beyond the named project's two.
    const TRun lint = run({"lint", script, "--project", project});
    EXPECT_EQ(lint.Status, 1) << lint.Err;
    EXPECT_NE(lint.Out.find("beyond the 2 pixels"), std::string::npos) << lint.Out;

    const TRun runs = run({"run", script, "--project", project});
    EXPECT_EQ(runs.Status, 0) << runs.Err;
    EXPECT_EQ(run({"export", project}).Status, 0);
    EXPECT_EQ(run({"verify", project}).Status, 0);

    // Every verb that writes writes the name it is given, and nothing under
    // the name Qt would have made of it.
    struct Case {
        QStringList Args;
        // The file written, and how it starts.
        QByteArray Out;
        QByteArray Start;
    };
    const QString out = NativeName::Decode(folder + "out\xe9");
    const QString picture = NativeName::Decode(folder + "pic\xe9.png");
    {
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        WriteNative(folder + "pic\xe9.png", buffer.data());
    }
    const QByteArray png = "\x89PNG\r\n\x1a\n";
    const QByteArray projectStart = QByteArray("\x0b\0\0\0LCW project", 15);
    const Case cases[] = {
        {{"export", project, "-o", out + ".sc"}, "out\xe9.sc", "PC="},
        {{"new", out + "-new.lcwbp"}, "out\xe9-new.lcwbp", projectStart},
        {{"render", project, "-o", out + ".png"}, "out\xe9.png", png},
        {{"render", project, "-o", out + ".gif", "--animate"}, "out\xe9.gif", "GIF89a"},
        {{"render", project, "-o", out, "--animate"}, "out\xe9/frame-0001.png", png},
        {{"effect", project, "chase", "-o", out + "-effect.lcwbp"}, "out\xe9-effect.lcwbp", projectStart},
        {{"import", project, picture, "-o", out + "-import.lcwbp"}, "out\xe9-import.lcwbp", projectStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TRun written = run(c.Args);
        EXPECT_EQ(written.Status, 0) << written.Err;
        EXPECT_TRUE(ReadNative(folder + c.Out).startsWith(c.Start)) << ReadNative(folder + c.Out).left(16).toStdString();
        EXPECT_FALSE(ExistsNative(folder + "out\xef\xbf\xbd" + c.Out.mid(4).split('/').front()));
    }
    // What was written reads back as the project it is.
    const TRun effect = run({"info", out + "-effect.lcwbp"});
    EXPECT_EQ(effect.Status, 0) << effect.Err;
    EXPECT_NE(effect.Out.find("\"id\":1"), std::string::npos) << effect.Out;
    EXPECT_TRUE(ExistsNative(folder + "out\xe9/frames.ffconcat"));
    // The pictures are known as an earlier export's, and go when replaced.
    EXPECT_TRUE(AnimationExport::HoldsOnlyEarlierFrames(out));
    EXPECT_EQ(AnimationExport::RemoveEarlierFrames(out), QString());
    EXPECT_EQ(ListNative(folder + "out\xe9"), QByteArrayList());
}
