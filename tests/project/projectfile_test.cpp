/*
 * Checks the project file format in both directions: saving, opening, byte-for-byte round trips,
 * and what is kept and logged when a file is cut short, too large, inconsistent or absent. Tests
 * build file contents with TProjectBuilder or TBytes in a temporary directory and read them
 * through the fixture's Open. In these tests a project comes back even when reading fails; the
 * failure shows as a log entry and an empty file name. Log entries pair a level with a text: 0 for
 * a normal opening, 1 for a warning, 2 for an error. Some tests need POSIX calls for pipes and
 * file size limits.
 */
#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class ProjectFileTest : public ::testing::Test {
protected:
    QString Path(const char* name = "p.lcwbp") const { return FDir.filePath(QString::fromLatin1(name)); }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing file shows up as a failed
        // comparison with the expected bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::unique_ptr<TProject> Open(const QString& path)
    {
        // Cleared first so that the entries a test compares belong to this opening alone. Calling
        // Open again therefore discards the log of the one before.
        FHost.ClearLog();
        return TProject::Open(FHost, path).Project;
    }
    // A project with a description, pixels, clones and frames.
    std::unique_ptr<TProject> Rich()
    {
        auto project = std::make_unique<TProject>(FHost);
        project->SetDescription(QStringLiteral("Hall \"B\" – Bühne"));
        // The four pixels differ in each property: x runs 26, 52, 78, 104, red 0, 60, 120, 180,
        // fade 0 to -3 and brightness 250 to 247. Swapped records or fields would show in a round
        // trip.
        for (int i = 0; i < 4; ++i) {
            TPixel* p = project->AddPixel(26 + 26 * i, 26);
            p->SetColor(RGBToColor(quint8(60 * i), 2, 3));
            p->SetFade(qint8(-i));
            p->SetBright(quint8(250 - i));
        }
        project->SelectAll();
        project->CloneSelection(0, 0, false);
        project->Selection().Clear();
        // The times cover both ends of a byte and are deliberately not sorted. Duration has to be
        // set before AddFrame, which takes the time of the new frame from it.
        for (quint8 t : {1, 0, 255}) {
            FHost.Values.Duration = t;
            project->AddFrame();
            // Recolouring the first pixel between frames lets mixed-up frames show in the
            // comparison.
            project->Template().Pixels()[0]->SetColor(RGBToColor(t, t, t));
        }
        return project;
    }

    QTemporaryDir FDir;
    TTestHost FHost;
};

using TEntries = std::vector<TTestLog::TEntry>;

} // namespace

TEST_F(ProjectFileTest, EmptyProjectIsThirtyOneBytes)
{
    TProject project(FHost);
    // Setting a name marks the project, so the check for an unmodified project below shows that
    // Save clears the flag.
    project.SetFileName(Path());
    ASSERT_EQ(project.Save(project.FileName()), QString());
    EXPECT_EQ(Contents(Path()), TProjectBuilder().Bytes());
    // Four bytes of signature length, 11 of "LCW project", then four 32-bit numbers for the
    // description length and the counts of pixels, clones and frames: 4 + 11 + 16 = 31.
    EXPECT_EQ(Contents(Path()).size(), 31);
    EXPECT_FALSE(project.Modyfied());
    // The caller chose the name, so the caller tells of the save.
    EXPECT_TRUE(FHost.LogEntries().empty());
}

TEST_F(ProjectFileTest, RichProjectRoundTripsByteForByte)
{
    auto project = Rich();
    project->SetFileName(Path());
    ASSERT_EQ(project->Save(project->FileName()), QString());
    const QByteArray saved = Contents(Path());
    // A pixel takes 17 bytes and a clone 12. A frame takes 5, one for its time and four for its
    // entry count, plus 17 for each entry. Here that is 31 + 68 + 48 + 219 = 366 bytes and the
    // description in UTF-8.
    EXPECT_EQ(saved.size(), 31 + project->Description().toUtf8().size() + 17 * 4 + 12 * 4 + 3 * (5 + 17 * 4));

    auto opened = Open(Path());
    EXPECT_EQ(FHost.LogEntries(), (TEntries{{0, "Open project file \"" + Path() + "\""}}));
    EXPECT_EQ(opened->FileName(), Path());
    EXPECT_FALSE(opened->Modyfied());
    EXPECT_EQ(opened->Description(), project->Description());
    ASSERT_EQ(opened->PixelCount(), 4);
    ASSERT_EQ(opened->CloneCount(), 4);
    // Clones are stored with their parent's id, so this shows that the id was turned back into a
    // pointer to the right pixel of the new project.
    EXPECT_EQ(opened->Template().Clones()[2]->Parent(), opened->Template().Pixels()[2]);
    ASSERT_EQ(opened->FrameCount(), 3);
    EXPECT_EQ(opened->Frame(0)->Time(), 1);
    EXPECT_EQ(opened->Frame(1)->Time(), 0);
    EXPECT_EQ(opened->Frame(2)->Time(), 255);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(opened->Frame(f)->Pixels(), project->Frame(f)->Pixels());
    EXPECT_EQ(opened->NextPixelId(), 4);

    // Template colours come back black, brightness and fade stay.
    const TPixel* p = opened->Template().Pixels()[3];
    EXPECT_EQ(p->PlainColor(), 0u);
    EXPECT_EQ(p->Bright(), 247);
    EXPECT_EQ(p->Fade(), -3);

    // Saving what was opened changes nothing but the template colours.
    opened->SetFileName(Path("again.lcwbp"));
    ASSERT_EQ(opened->Save(opened->FileName()), QString());
    // Brings the original to the state opening leaves behind, with black template colours, so that
    // the two files can be compared whole. Frames keep their colours in both.
    project->ResetColors();
    project->SetFileName(Path("reference.lcwbp"));
    ASSERT_EQ(project->Save(project->FileName()), QString());
    EXPECT_EQ(Contents(Path("again.lcwbp")), Contents(Path("reference.lcwbp")));
}

TEST_F(ProjectFileTest, FailedReadsKeepWhatWasCompleteAndDropTheName)
{
    const auto twoPixels = [] {
        return TProjectBuilder().Description("desc").Pixel(26, 26, 0, 1, 2, 3, 200, -1).Pixel(52, 26, 1);
    };
    const auto withFrames = [](TProjectBuilder file, int count) {
        for (int i = 0; i < count; ++i)
            file.Frame(10).Entry(0, 255).Entry(1);
        return file;
    };
    const TProjectBuilder good = withFrames(twoPixels(), 3);
    // The last three fields are what must survive the failure. The description is kept once it has
    // been read, the template counts as a whole or not at all, and frames are kept up to the last
    // complete one.
    struct Case {
        const char* name;
        QByteArray data;
        QString message;
        QString description;
        int pixels;
        int frames;
    };
    const QString notValid = "File \"" + Path() + "\" is not valid project file";
    // Two rows worked through: dropping 3 bytes cuts into the third frame, so two frames remain.
    // The huge count announces 2147483647 frames where the file has one, so that one is kept and
    // the read of the next fails. An unknown clone parent discards the pixels read before it as
    // well, hence 0.
    const Case cases[] = {
        {"other signature", TProjectBuilder().Signature("LCW Project").Bytes(), notValid, "", 0, 0},
        {"shorter signature", TProjectBuilder().Signature("LCW").Bytes(), notValid, "", 0, 0},
        // Refused by its length, before anything more is read.
        {"signature longer than the file", TProjectBuilder().SignatureLength(1000).Bytes(), notValid, "", 0, 0},
        {"signature length of a huge file",
         TProjectBuilder().SignatureLength(256 << 20).Signature(QByteArray(4096, 'x')).Bytes(), notValid, "", 0, 0},
        {"empty file", QByteArray(), "Stream read error", "", 0, 0},
        {"cut in the template", twoPixels().CutIn(TProjectBuilder::ptTemplate, 20).Bytes(), "Stream read error", "desc",
         0, 0},
        {"unknown clone parent", twoPixels().Clone(9, 0, 0).Bytes(), "Error loading clone parent 9", "desc", 0, 0},
        {"cut in the third frame", TProjectBuilder(good).DropLast(3).Bytes(), "Stream read error", "desc", 2, 2},
        {"huge frame count", withFrames(twoPixels(), 1).FrameCount(std::numeric_limits<qint32>::max()).Bytes(),
         "Stream read error", "desc", 2, 1},
    };
    for (const Case& c : cases) {
        WriteTestFile(Path(), c.data);
        auto project = Open(Path());
        EXPECT_EQ(FHost.LogEntries(), (TEntries{{2, c.message}})) << c.name;
        EXPECT_EQ(project->FileName(), QString()) << c.name;
        EXPECT_EQ(project->Description(), c.description) << c.name;
        EXPECT_EQ(project->PixelCount(), c.pixels) << c.name;
        EXPECT_EQ(project->FrameCount(), c.frames) << c.name;
        EXPECT_FALSE(project->Modyfied()) << c.name;
        // Numbering goes on from the pixels that were kept, also after a failed read.
        EXPECT_EQ(project->NextPixelId(), c.pixels) << c.name;
    }
    // The good file, with bytes after the last frame, opens completely.
    TProjectBuilder(good).Trailing("trailing").WriteTo(Path());
    // Reading stops after the announced number of frames, so extra bytes at the end are no error
    // and the project keeps its name.
    auto project = Open(Path());
    EXPECT_EQ(project->FrameCount(), 3);
    EXPECT_EQ(project->FileName(), Path());
    EXPECT_EQ(project->Frame(0)->Pixels().size(), 2u);
}

TEST_F(ProjectFileTest, DescriptionsKeepTheirBytes)
{
    // Template colours are not kept by opening, so the pixel is black.
    const auto withDescription = [](const QByteArray& description) {
        return TProjectBuilder().Description(description).Pixel(13, 13, 0, 0, 0, 0, 255).Bytes();
    };
    struct Case {
        const char* name;
        QByteArray description;
        QString shown;
    };
    // Bytes that are not valid UTF-8 are shown as Latin-1, one character for each byte. The
    // literal is split after \xDF because the following e is a hex digit and would be read as part
    // of the escape. The NUL row gives its length explicitly, since the text would otherwise end
    // at the NUL.
    const Case cases[] = {
        {"8-bit text", "Gr\xFC\xDF" "e\xFF\xFE\x80", QString::fromLatin1("Gr\xFC\xDF" "e\xFF\xFE\x80")},
        {"UTF-8", "B\xC3\xBChne", QStringLiteral("B\u00FChne")},
        {"a NUL byte", QByteArray("a\0b", 3), QStringView(u"a\0b", 3).toString()},
    };
    for (const Case& c : cases) {
        const QByteArray data = withDescription(c.description);
        WriteTestFile(Path(), data);
        auto project = Open(Path());
        EXPECT_EQ(project->Description(), c.shown) << c.name;
        // Saved unchanged, every byte comes back.
        ASSERT_EQ(project->Save(project->FileName()), QString()) << c.name;
        EXPECT_EQ(Contents(Path()), data) << c.name;
    }
    // An edit keeps the bytes of the text around it.
    WriteTestFile(Path(), withDescription("caf\xE9"));
    auto project = Open(Path());
    // The file's text is 8-bit, so the added è has to be written as the single byte E8. UTF-8
    // would make it C3 A8 and also turn the old E9 into two bytes.
    project->SetDescription(project->Description() + QStringLiteral(" cr\u00E8me"));
    ASSERT_EQ(project->Save(project->FileName()), QString());
    EXPECT_EQ(Contents(Path()), withDescription("caf\xE9 cr\xE8me"));
}

TEST_F(ProjectFileTest, OnlyRegularFilesAreRead)
{
    const QString fifo = Path("fifo.lcwbp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // An ordinary open of the pipe for reading would wait for a writer that does not come, and
    // /dev/zero has no end. The kind of file must be settled before its contents are read, or this
    // test hangs.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), FDir.path()}) {
        auto project = Open(path);
        EXPECT_EQ(FHost.LogEntries(), (TEntries{{2, "Unable to open file \"" + path + "\": not a regular file"}}));
        EXPECT_EQ(project->FileName(), QString());
    }
}

TEST_F(ProjectFileTest, ClonesOfTheLargestIdFindTheirPixelWhichIsNumberedByPlace)
{
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    // The clone has to be matched by the id stored in the file before pixels are renumbered by
    // place. Afterwards the pixel has id 0, so the label is 1 + 0 = 1; with the stored id kept,
    // the sum would overflow a qint32.
    TProjectBuilder().Pixel(13, 13, Max, 1, 2, 3, 4, 5).Clone(Max, 40, 13).WriteTo(Path());
    auto project = Open(Path());
    ASSERT_EQ(project->CloneCount(), 1);
    EXPECT_EQ(project->Template().Clones()[0]->Parent(), project->Template().Pixels()[0]);
    EXPECT_EQ(project->Template().Clones()[0]->LabelNumber(), 1);
}

TEST_F(ProjectFileTest, FramesAreFittedToTheTemplateWithOneWarning)
{
    // Two pixels with stored looks; the frames hold three, one, two and no
    // entries.
    TProjectBuilder file;
    file.Pixel(26, 26, 0, 1, 2, 3, 40, -5).Pixel(52, 26, 1, 4, 5, 6, 70, 9);
    // The third entry has no pixel to belong to and is dropped. The second frame lacks an entry
    // for pixel 1, the third fits, and the fourth lacks both.
    file.Frame(5).Entry(0, 255).Entry(1, 0, 255).EntryAt(7, 8, 2, 0, 0, 255);
    file.Frame(6).Entry(0, 10, 20, 30, 40, 50);
    file.Frame(7).Entry(0, 9).Entry(1, 8);
    file.Frame(8);
    auto project = Open(file.WriteTo(Path()));
    ASSERT_EQ(project->FrameCount(), 4);
    // Builds the expected entry from a 17-byte record with position (0, 0), in the field order of
    // a saved pixel.
    const auto entry = [](qint32 id, quint8 r, quint8 g, quint8 b, quint8 bright, qint8 fade) {
        return TFramePixel::Decode(TBytes().I32(0).I32(0).I32(id).U8(r).U8(g).U8(b).U8(bright).U8(quint8(fade)).Data());
    };
    const TFramePixel first = entry(0, 1, 2, 3, 40, -5);
    const TFramePixel second = entry(1, 4, 5, 6, 70, 9);
    // Stored template colours do not survive opening, so neither do they in
    // the entries the template fills in.
    const auto dark = [](TFramePixel pixel) {
        pixel.SetPlainColor(0);
        return pixel;
    };
    // Filled-in entries take brightness and fade from the template, such as 70 and 9 for pixel 1,
    // but black instead of the stored 4, 5, 6. Entries that were in the file keep their own
    // values, including a brightness of 0.
    const std::vector<TFramePixel> want[] = {
        {entry(0, 255, 0, 0, 0, 0), entry(1, 0, 255, 0, 0, 0)},
        {entry(0, 10, 20, 30, 40, 50), dark(second)},
        {entry(0, 9, 0, 0, 0, 0), entry(1, 8, 0, 0, 0, 0)},
        {dark(first), dark(second)},
    };
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(project->Frame(f)->Pixels(), want[f]) << "frame " << f + 1;
    // One warning covers the whole file. Frames are counted from 1 and neighbours are joined into
    // a range, so indexes 0, 1 and 3 read as "1-2, 4"; frame 3 fits and is not named.
    EXPECT_EQ(FHost.LogEntries(),
              (TEntries{{0, "Open project file \"" + Path() + "\""},
                        {1, "Frames 1-2, 4 of the file had another number of entries than the template's 2 pixels: "
                            "entries beyond them were dropped, missing ones took the template's values"}}));
    EXPECT_FALSE(project->Modyfied());

    // A file whose frames fit is read without a word and saved byte for byte.
    const QByteArray sound = TProjectBuilder().Pixel(26, 26, 0).Frame(5).EntryAt(7, 8, 0, 1, 2, 3, 4, 5).Bytes();
    project = Open(WriteTestFile(Path(), sound));
    EXPECT_EQ(FHost.LogEntries(), (TEntries{{0, "Open project file \"" + Path() + "\""}}));
    project->SetFileName(Path("copy.lcwbp"));
    ASSERT_EQ(project->Save(project->FileName()), QString());
    EXPECT_EQ(Contents(Path("copy.lcwbp")), sound);
}

TEST_F(ProjectFileTest, AFileBeyondTheBoundsOfAProjectIsRefusedWithWhatFitsKept)
{
    // Built here, not by the builder: a million records one by one would be slow.
    const auto file = [](qint32 pixels, qint32 frames) {
        TBytes bytes;
        bytes.I32(11).Raw("LCW project").I32(0).I32(pixels);
        for (qint32 i = 0; i < pixels; ++i)
            bytes.I32(13 + 26 * (i % 256)).I32(13 + 26 * (i / 256)).I32(i).Raw(QByteArray(5, '\0'));
        // Each frame is the same 5 bytes, time 1 and no entries, so one record can be repeated
        // instead of being written a million times.
        bytes.I32(0).I32(frames).Raw(TBytes().U8(1).I32(0).Data().repeated(frames));
        return bytes.Data();
    };
    // One item over the limit behaves differently in the two rows. Too many pixels refuse the
    // template as a whole, so the one frame behind it is not read either. Too many frames still
    // leave the first 1000000 in the project.
    const struct {
        const char* Name;
        QByteArray Data;
        QString Error;
        int Pixels;
        int Frames;
    } cases[] = {
        {"pixels", file(TTemplate::MaxPixels + 1, 1), "Too many pixels: 65537, a project holds at most 65536", 0, 0},
        {"frames", file(0, TProject::MaxFrames + 1), "Too many frames: 1000001, a project holds at most 1000000", 0,
         TProject::MaxFrames},
    };
    for (const auto& c : cases) {
        auto project = Open(WriteTestFile(Path(), c.Data));
        EXPECT_EQ(FHost.LogEntries(), (TEntries{{2, c.Error}})) << c.Name;
        EXPECT_EQ(project->PixelCount(), c.Pixels) << c.Name;
        EXPECT_EQ(project->FrameCount(), c.Frames) << c.Name;
        EXPECT_EQ(project->FileName(), QString()) << c.Name;
    }
}

TEST_F(ProjectFileTest, AFrameOfAllTheLampsAScriptCanNameOpensWithTheTemplatesTwo)
{
    // The macro has to be a string literal, as the compiler joins it with the rest of the path.
    const QString path = QStringLiteral(CUEWRIGHT_TEST_DATA "/hostile/entries256.lcwbp");
    auto project = Open(path);
    ASSERT_EQ(project->PixelCount(), 2);
    ASSERT_EQ(project->FrameCount(), 1);
    EXPECT_EQ(project->Frame(0)->Pixels().size(), 2u);
    // The opening message comes first and the warning last. Only the start of the warning is
    // compared, which also covers the singular "Frame 1" used when a single frame was fitted.
    ASSERT_EQ(FHost.LogEntries().size(), 2u);
    EXPECT_EQ(FHost.LogEntries().back().first, 1);
    EXPECT_TRUE(FHost.LogEntries().back().second.startsWith(QStringLiteral("Frame 1 of the file had")));
}

TEST_F(ProjectFileTest, MissingFileIsReported)
{
    auto project = Open(Path("missing.lcwbp"));
    // The text ends after the path here, while a path that exists but is no regular file gets the
    // reason added.
    EXPECT_EQ(FHost.LogEntries(), (TEntries{{2, "Unable to open file \"" + Path("missing.lcwbp") + "\""}}));
    EXPECT_EQ(project->FileName(), QString());
}

TEST_F(ProjectFileTest, AnUnnamedProjectSavedTakesTheNameItWasSavedUnder)
{
    auto project = Rich();
    ASSERT_TRUE(project->Modyfied());
    // The project has no name yet, so Save adopts the path it is given and clears the flag.
    // Setting that name must not leave a mark behind, though SetFileName on its own would.
    EXPECT_EQ(project->Save(Path("chosen.lcwbp")), QString());
    EXPECT_EQ(project->FileName(), Path("chosen.lcwbp"));
    EXPECT_FALSE(project->Modyfied());
    EXPECT_EQ(Open(Path("chosen.lcwbp"))->Description(), project->Description());
}

TEST_F(ProjectFileTest, FailedSaveKeepsThePreviousFileNameAndFlag)
{
    auto project = Rich();
    project->SetFileName(Path());
    ASSERT_EQ(project->Save(project->FileName()), QString());
    // Taken before the description changes, to compare with the file after the failed save.
    const QByteArray previous = Contents(Path());

    // Files may not grow past 100 bytes for a moment: the write fails halfway,
    // also for a user whose rights ignore permissions.
    project->SetDescription(QStringLiteral("changed"));
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write return an error instead, so this must be in place before the limit is lowered.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights. The file needs well over 100 bytes, so the save
    // cannot complete.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const QString error = project->Save(project->FileName());
    // Undone before any check runs, as the limit holds for every file the process writes, test
    // reports included. The limit goes back first and the signal handling second, so no write
    // meets the limit with the default action in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(error, QStringLiteral("Stream write error on file \"%1\": File too large").arg(Path()));
    // The change is still unsaved, so the flag must stay set; clearing it would let the edit be
    // lost without notice.
    EXPECT_TRUE(project->Modyfied());
    EXPECT_EQ(project->FileName(), Path());
    EXPECT_EQ(Contents(Path()), previous) << "the previous file must survive a failed save";
}

TEST_F(ProjectFileTest, UncreatableFileIsReported)
{
    TProject project(FHost);
    // The folders in this path do not exist and Save does not create them. The reason comes back
    // as the returned text, where an empty string would mean success.
    const QString path = Path("no/such/folder/p.lcwbp");
    EXPECT_EQ(project.Save(path), "Unable to create file \"" + path + "\"");
}
