/*
 * Checks that the project, script and GIF writers treat the file named by the user alike. Each
 * writer is wrapped as a function from a name to an error text, empty on success, and every test
 * runs the whole table against its targets. Special files and folders must be refused, links must
 * be written through, names must be kept byte for byte, and a write that fails halfway must leave
 * the old content. A lowered process file-size limit provokes that failure, and directory listings
 * show whether temporary files were left over.
 */
#include "export/gifwriter.h"
#include "project/project.h"
#include "project/nativename.h"
#include "project/projectfile.h"
#include "project/regularfile.h"
#include "script/core/scriptfile.h"
#include "support/nativefiles.h"
#include "support/specialfiles.h"
#include "support/testhost.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every writer of a file the user names, as a function of the name that
// returns the writer's error.
struct TWriterCase {
    const char* Name;
    std::function<QString(const QString&)> Write;
};

// The project case keeps a reference to the host, so the host must outlive the returned table.
// Each case has to produce more than 100 bytes, or the tests that set that limit would see no
// failure; the script lines alone make 200 times 13 characters.
std::vector<TWriterCase> Writers(TTestHost& host)
{
    return {
        {"project",
         [&host](const QString& name) {
             TProject project(host);
             for (int i = 0; i < 40; ++i)
                 project.AddPixel(26 + 26 * i, 26);
             project.AddFrame();
             return TProjectFile::Write(project, name);
         }},
        {"script",
         [](const QString& name) {
             return ScriptFile::Write(name, QStringList(200, QStringLiteral("PC=FF0000 W=1")));
         }},
        {"script piece by piece",
         [](const QString& name) {
             ScriptFile::TWriter writer(name);
             // An error here ends the case early. After that only the result of Commit is looked
             // at, so a failure while appending has to surface there.
             if (QString error = writer.Open(); !error.isEmpty())
                 return error;
             for (int i = 0; i < 200; ++i)
                 writer.Append("PC=00FF00 W=1\r\n");
             return writer.Commit();
         }},
        {"GIF",
         [](const QString& name) {
             QImage picture(64, 64, QImage::Format_RGB32);
             // x * 4 and y * 4 stay within 0 to 252, and the product is masked to eight bits: 63 *
             // 63 = 3969 becomes 129.
             for (int y = 0; y < 64; ++y)
                 for (int x = 0; x < 64; ++x)
                     picture.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 255));
             TGifWriter gif(name, TGifWriter::glForever);
             gif.Add(picture, 10);
             return gif.Finish();
         }},
    };
}

// What stands at a path, links not followed.
struct TKind {
    mode_t Type = 0;
    QByteArray LinkTarget;
    bool operator==(const TKind&) const = default;
};

TKind KindOf(const QString& path)
{
    struct stat status {};
    // A path that cannot be examined gives the default value with type 0, so a missing file
    // differs from every real kind.
    if (::lstat(NativeName::Encode(path).constData(), &status) != 0)
        return {};
    TKind kind{mode_t(status.st_mode & S_IFMT), {}};
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        // readlink adds no terminating zero, so the returned length bounds the text; its -1 on
        // failure is turned into an empty target.
        const ssize_t length = ::readlink(NativeName::Encode(path).constData(), target, sizeof target);
        kind.LinkTarget = QByteArray(target, int(std::max<ssize_t>(length, 0)));
    }
    return kind;
}

class WriteTargetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir FDir;
    TTestHost FHost;
};

// Lowers the file-size limit for its lifetime, with the signal that would
// end the process ignored, as the programs do.
class TFileSizeLimit {
public:
    // The limit holds for the whole process, so an object should live only around the one write
    // under test. With SIGXFSZ ignored, a write past the limit fails with "File too large" instead
    // of ending the process.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        // Copied from the old limits so that the hard limit stays as it was; only then can the
        // destructor raise the soft one again.
        struct rlimit small = FOld;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFileSizeLimit()
    {
        // The limit goes back before the signal handler, so the low limit is never in force with
        // the signal's old action.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldSignal);
    }

private:
    struct rlimit FOld {};
    void (*FOldSignal)(int) = nullptr;
};

} // namespace

TEST_F(WriteTargetTest, NoWriterPutsAFileInPlaceOfADeviceAFifoOrAFolder)
{
    ASSERT_TRUE(MakeFifo(Path("fifo")));
    // The link checks that the refusal looks at what a link leads to, not only at the name itself.
    ASSERT_TRUE(QFile::link(Path("fifo"), Path("fifo-link")));
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    std::vector<QString> targets = {Path("fifo"), Path("fifo-link"), Path("folder")};
    QStringList expected = {"fifo", "fifo-link", "folder"};
    // Creating a device node usually needs privileges, so these targets are added only where it
    // works.
    if (MakeNullDevice(Path("null"))) {
        ASSERT_TRUE(QFile::link(Path("null"), Path("null-link")));
        targets.insert(targets.end(), {Path("null"), Path("null-link")});
        expected << "null" << "null-link";
    }

    for (const TWriterCase& writer : Writers(FHost)) {
        for (const QString& target : targets) {
            SCOPED_TRACE(std::string(writer.Name) + " to " + target.toStdString());
            const TKind before = KindOf(target);
            // The message carries the name as it was given, even for a link. A writer that simply
            // opened the FIFO would wait for a reader.
            EXPECT_EQ(writer.Write(target), QStringLiteral("Unable to create file \"%1\": not a regular file").arg(target));
            EXPECT_EQ(KindOf(target), before);
        }
    }
    // System makes the listing include FIFOs and devices, and Hidden catches temporary files with
    // a leading dot. The sorting by name matches the order of the expected list.
    const QStringList left =
        QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    EXPECT_EQ(left, expected) << "no temporary file may be left behind";
}

TEST_F(WriteTargetTest, RegularFilesAndLinksToThemAreStillWritten)
{
    for (const TWriterCase& writer : Writers(FHost)) {
        SCOPED_TRACE(writer.Name);
        const QString file = Path("file");
        const QString link = Path("link");
        // Each writer starts with neither name present; otherwise creating the link below would
        // fail.
        QFile::remove(file);
        QFile::remove(link);
        EXPECT_EQ(writer.Write(file), QString());
        const qint64 size = QFileInfo(file).size();
        EXPECT_GT(size, 0);
        ASSERT_TRUE(QFile::link(file, link));
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        EXPECT_EQ(writer.Write(link), QString());
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
        EXPECT_EQ(QFileInfo(file).size(), size);
        // Qt's permission flags use one hex digit per class, so 0x0640 is mode 0640. The mask
        // drops the separate owner digit above the user one.
        EXPECT_EQ(QFileInfo(file).permissions() & 0x0777, 0x0640) << "the replaced file keeps its mode";
    }
}

// A name holding a byte that is not UTF-8 (Latin-1 "é"), beside the name Qt
// would make of it: each writer writes the one it is given, with the same
// guarantees as under any other name.
TEST_F(WriteTargetTest, NamesThatAreNotUtf8AreWrittenUnderThemselves)
{
    const QByteArray folder = QFile::encodeName(FDir.path()) + '/';
    const TNativeCleanup cleanup(QFile::encodeName(FDir.path()));
    ASSERT_EQ(::mkfifo((folder + "fifo\xe9").constData(), 0600), 0);
    WriteNative(folder + "kept\xe9", "old");
    for (const TWriterCase& writer : Writers(FHost)) {
        SCOPED_TRACE(writer.Name);
        ::unlink((folder + "caf\xe9").constData());
        ::unlink((folder + "link\xe9").constData());
        EXPECT_EQ(writer.Write(NativeName::Decode(folder + "caf\xe9")), QString());
        const QByteArray written = ReadNative(folder + "caf\xe9");
        EXPECT_FALSE(written.isEmpty());
        // EF BF BD is the UTF-8 form of the replacement character, which a lossy conversion would
        // put for the byte E9.
        EXPECT_FALSE(ExistsNative(folder + "caf\xef\xbf\xbd")) << "written under another name";

        // The target is relative and so resolves within the link's own folder.
        ASSERT_EQ(::symlink("caf\xe9", (folder + "link\xe9").constData()), 0);
        EXPECT_EQ(writer.Write(NativeName::Decode(folder + "link\xe9")), QString());
        EXPECT_EQ(KindOf(NativeName::Decode(folder + "link\xe9")).Type, mode_t(S_IFLNK)) << "the link stays a link";
        EXPECT_EQ(ReadNative(folder + "caf\xe9"), written);

        const QString fifo = NativeName::Decode(folder + "fifo\xe9");
        EXPECT_EQ(writer.Write(fifo), QStringLiteral("Unable to create file \"%1\": not a regular file").arg(fifo));
        EXPECT_EQ(KindOf(fifo).Type, mode_t(S_IFIFO));

        const QString kept = NativeName::Decode(folder + "kept\xe9");
        {
            // The inner block lifts the limit before the file is read back.
            const TFileSizeLimit limit(100);
            EXPECT_EQ(writer.Write(kept), QStringLiteral("Stream write error on file \"%1\": File too large").arg(kept));
        }
        EXPECT_EQ(ReadNative(folder + "kept\xe9"), "old");
    }
    QByteArrayList left = ListNative(QFile::encodeName(FDir.path()));
    // A directory is listed in no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (QByteArrayList{"caf\xe9", "fifo\xe9", "kept\xe9", "link\xe9"})) << "no temporary file may be left behind";
}

TEST_F(WriteTargetTest, AFailedWriteNamesTheFileAndTheCauseAndKeepsTheOldFile)
{
    for (const TWriterCase& writer : Writers(FHost)) {
        SCOPED_TRACE(writer.Name);
        const QString target = Path("kept");
        {
            // The block closes the file, so "old" is on disk before the writer runs.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("old");
        }
        QString error;
        {
            const TFileSizeLimit limit(100);
            error = writer.Write(target);
        }
        EXPECT_EQ(error, QStringLiteral("Stream write error on file \"%1\": File too large").arg(target));
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
    }
}
