#include "project/nativename.h"
#include "support/guitest.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

void WriteNative(const QByteArray& path, const QByteArray& data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
    ::close(fd);
}

bool ExistsNative(const QByteArray& path)
{
    return ::access(path.constData(), F_OK) == 0;
}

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

    // Writing would go to the other name: refused, and nothing is made.
    struct Case {
        QStringList Args;
        QByteArray Out;
    };
    const QString out = NativeName::Decode(folder + "out\xe9");
    const Case cases[] = {
        {{"export", project, "-o", out + ".sc"}, "out\xe9.sc"},
        {{"new", out + ".lcwbp"}, "out\xe9.lcwbp"},
        {{"render", project, "-o", out + ".png"}, "out\xe9.png"},
        {{"render", project, "-o", out + ".gif", "--animate"}, "out\xe9.gif"},
        {{"render", project, "-o", out, "--animate"}, "out\xe9"},
        {{"effect", project, "chase", "-o", out + ".lcwbp"}, "out\xe9.lcwbp"},
    };
    for (const Case& c : cases) {
        const TRun written = run(c.Args);
        EXPECT_NE(written.Status, 0) << c.Args.join(' ').toStdString();
        EXPECT_FALSE(ExistsNative(folder + "out\xef\xbf\xbd" + c.Out.mid(4))) << c.Out.toStdString();
    }
}
