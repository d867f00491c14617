#include "project/project.h"
#include "support/memorydevice.h"
#include "support/testhost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QByteArray SignatureRecord = TBytes().I32(11).Raw("LCW project").Data();

class ProjectFileTest : public ::testing::Test {
protected:
    QString Path(const char* name = "p.lcwbp") const { return FDir.filePath(QString::fromLatin1(name)); }
    static void Write(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::unique_ptr<TProject> Open(const QString& path)
    {
        FHost.ClearLog();
        return std::make_unique<TProject>(FHost, path);
    }
    // A project with a description, pixels, clones and frames.
    std::unique_ptr<TProject> Rich()
    {
        auto project = std::make_unique<TProject>(FHost);
        project->SetDescription(QStringLiteral("Hall \"B\" – Bühne"));
        for (int i = 0; i < 4; ++i) {
            TPixel* p = project->AddPixel(26 + 26 * i, 26);
            p->SetColor(RGBToColor(quint8(60 * i), 2, 3));
            p->SetFade(qint8(-i));
            p->SetBright(quint8(250 - i));
        }
        project->SelectAll();
        project->CloneSelection(0, 0, false);
        project->Selection().Clear();
        for (quint8 t : {1, 0, 255}) {
            FHost.Values.Duration = t;
            project->AddFrame();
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
    project.SetFileName(Path());
    ASSERT_TRUE(project.Save());
    EXPECT_EQ(Contents(Path()), TBytes().Raw(SignatureRecord).I32(0).I32(0).I32(0).I32(0).Data());
    EXPECT_FALSE(project.Modyfied());
    EXPECT_EQ(FHost.LogEntries().back(), TTestLog::TEntry(0, "Save project to \"" + Path() + "\""));
}

TEST_F(ProjectFileTest, RichProjectRoundTripsByteForByte)
{
    auto project = Rich();
    project->SetFileName(Path());
    ASSERT_TRUE(project->Save());
    const QByteArray saved = Contents(Path());
    EXPECT_EQ(saved.size(), 31 + project->Description().toUtf8().size() + 17 * 4 + 12 * 4 + 3 * (5 + 17 * 4));

    auto opened = Open(Path());
    EXPECT_EQ(FHost.LogEntries(), (TEntries{{0, "Open project file \"" + Path() + "\""}}));
    EXPECT_EQ(opened->FileName(), Path());
    EXPECT_FALSE(opened->Modyfied());
    EXPECT_EQ(opened->Description(), project->Description());
    ASSERT_EQ(opened->PixelCount(), 4);
    ASSERT_EQ(opened->CloneCount(), 4);
    EXPECT_EQ(opened->Template().Clones()[2]->Parent(), opened->Template().Pixels()[2]);
    ASSERT_EQ(opened->FrameCount(), 3);
    EXPECT_EQ(opened->Frame(0)->Time(), 1);
    EXPECT_EQ(opened->Frame(1)->Time(), 0);
    EXPECT_EQ(opened->Frame(2)->Time(), 255);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(opened->Frame(f)->Pixels(), project->Frame(f)->Pixels());
    EXPECT_EQ(NextPixelId, 4);

    // Template colours come back black, brightness and fade stay.
    const TPixel* p = opened->Template().Pixels()[3];
    EXPECT_EQ(p->PlainColor(), 0u);
    EXPECT_EQ(p->Bright(), 247);
    EXPECT_EQ(p->Fade(), -3);

    // Saving what was opened changes nothing but the template colours.
    opened->SetFileName(Path("again.lcwbp"));
    ASSERT_TRUE(opened->Save());
    project->ResetColors();
    project->SetFileName(Path("reference.lcwbp"));
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(Contents(Path("again.lcwbp")), Contents(Path("reference.lcwbp")));
}

TEST_F(ProjectFileTest, FailedReadsKeepWhatWasCompleteAndDropTheName)
{
    const QByteArray pixels = TBytes().I32(2).Pixel(26, 26, 0, 1, 2, 3, 200, -1).Pixel(52, 26, 1).Data();
    const QByteArray frame = TBytes().U8(10).I32(2).Pixel(0, 0, 0, 255).Pixel(0, 0, 1).Data();
    const QByteArray head = TBytes().Raw(SignatureRecord).I32(4).Raw("desc").Data();
    const QByteArray good = TBytes().Raw(head).Raw(pixels).I32(0).I32(3).Raw(frame).Raw(frame).Raw(frame).Data();
    struct Case {
        const char* name;
        QByteArray data;
        QString message;
        QString description;
        int pixels;
        int frames;
    };
    const QString notValid = "File \"" + Path() + "\" is not valid project file";
    const Case cases[] = {
        {"other signature", TBytes().I32(11).Raw("LCW Project").I32(0).Data(), notValid, "", 0, 0},
        {"shorter signature", TBytes().I32(3).Raw("LCW").I32(0).Data(), notValid, "", 0, 0},
                // Refused by its length, before anything more is read.
        {"signature longer than the file", TBytes().I32(1000).Raw("LCW project").Data(), notValid, "", 0, 0},
        {"signature length of a huge file", TBytes().I32(256 << 20).Raw(QByteArray(4096, 'x')).Data(), notValid, "", 0, 0},
        {"empty file", QByteArray(), "Stream read error", "", 0, 0},
        {"cut in the template", TBytes().Raw(head).Raw(pixels.left(20)).Data(), "Stream read error", "desc", 0, 0},
        {"unknown clone parent", TBytes().Raw(head).Raw(pixels).I32(1).Clone(9, 0, 0).I32(0).Data(),
         "Error loading clone parent 9", "desc", 0, 0},
        {"cut in the third frame", good.left(good.size() - 3), "Stream read error", "desc", 2, 2},
        {"huge frame count", TBytes().Raw(head).Raw(pixels).I32(0).I32(std::numeric_limits<qint32>::max()).Raw(frame).Data(),
         "Stream read error", "desc", 2, 1},
    };
    for (const Case& c : cases) {
        Write(Path(), c.data);
        auto project = Open(Path());
        EXPECT_EQ(FHost.LogEntries(), (TEntries{{2, c.message}})) << c.name;
        EXPECT_EQ(project->FileName(), QString()) << c.name;
        EXPECT_EQ(project->Description(), c.description) << c.name;
        EXPECT_EQ(project->PixelCount(), c.pixels) << c.name;
        EXPECT_EQ(project->FrameCount(), c.frames) << c.name;
        EXPECT_FALSE(project->Modyfied()) << c.name;
        EXPECT_EQ(NextPixelId, c.pixels) << c.name;
    }
    // The good file, with bytes after the last frame, opens completely.
    Write(Path(), good + "trailing");
    auto project = Open(Path());
    EXPECT_EQ(project->FrameCount(), 3);
    EXPECT_EQ(project->FileName(), Path());
    EXPECT_EQ(project->Frame(0)->Pixels().size(), 2u);
}

TEST_F(ProjectFileTest, DescriptionsKeepTheirBytes)
{
    // Template colours are not kept by opening, so the pixel is black.
    const QByteArray rest = TBytes().I32(1).Pixel(13, 13, 0, 0, 0, 0, 255, 0).I32(0).I32(0).Data();
    struct Case {
        const char* name;
        QByteArray description;
        QString shown;
    };
    const Case cases[] = {
        {"8-bit text", "Gr\xFC\xDF" "e\xFF\xFE\x80", QString::fromLatin1("Gr\xFC\xDF" "e\xFF\xFE\x80")},
        {"UTF-8", "B\xC3\xBChne", QStringLiteral("B\u00FChne")},
        {"a NUL byte", QByteArray("a\0b", 3), QStringView(u"a\0b", 3).toString()},
    };
    for (const Case& c : cases) {
        const QByteArray data = TBytes().Raw(SignatureRecord).I32(qint32(c.description.size())).Raw(c.description).Raw(rest).Data();
        Write(Path(), data);
        auto project = Open(Path());
        EXPECT_EQ(project->Description(), c.shown) << c.name;
        // Saved unchanged, every byte comes back.
        ASSERT_TRUE(project->Save()) << c.name;
        EXPECT_EQ(Contents(Path()), data) << c.name;
    }
    // An edit keeps the bytes of the text around it.
    Write(Path(), TBytes().Raw(SignatureRecord).I32(4).Raw("caf\xE9").Raw(rest).Data());
    auto project = Open(Path());
    project->SetDescription(project->Description() + QStringLiteral(" cr\u00E8me"));
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(Contents(Path()), TBytes().Raw(SignatureRecord).I32(10).Raw("caf\xE9 cr\xE8me").Raw(rest).Data());
}

TEST_F(ProjectFileTest, OnlyRegularFilesAreRead)
{
    const QString fifo = Path("fifo.lcwbp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), FDir.path()}) {
        auto project = Open(path);
        EXPECT_EQ(FHost.LogEntries(), (TEntries{{2, "Unable to open file \"" + path + "\": not a regular file"}}));
        EXPECT_EQ(project->FileName(), QString());
    }
}

TEST_F(ProjectFileTest, ClonesOfTheLargestIdAreLabelledWithoutOverflow)
{
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    Write(Path(), TBytes().Raw(SignatureRecord).I32(0).I32(1).Pixel(13, 13, Max, 1, 2, 3, 4, 5).I32(1).Clone(Max, 40, 13).I32(0).Data());
    auto project = Open(Path());
    ASSERT_EQ(project->CloneCount(), 1);
    EXPECT_EQ(project->Template().Clones()[0]->LabelNumber(), qint64(Max) + 1);
}

TEST_F(ProjectFileTest, FramesWithAnotherPixelCountAreReadUnchanged)
{
    const QByteArray data = TBytes()
                                .Raw(SignatureRecord)
                                .I32(0)
                                .I32(1)
                                .Pixel(26, 26, 0)
                                .I32(0)
                                .I32(1)
                                .U8(5)
                                .I32(3)
                                .Pixel(0, 0, 0)
                                .Pixel(0, 0, 1)
                                .Pixel(7, 8, 2)
                                .Data();
    Write(Path(), data);
    auto project = Open(Path());
    ASSERT_EQ(project->FrameCount(), 1);
    EXPECT_EQ(project->Frame(0)->Pixels().size(), 3u);
    project->SetFileName(Path("copy.lcwbp"));
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(Contents(Path("copy.lcwbp")), data);
}

TEST_F(ProjectFileTest, MissingFileIsReported)
{
    auto project = Open(Path("missing.lcwbp"));
    EXPECT_EQ(FHost.LogEntries(), (TEntries{{2, "Unable to open file \"" + Path("missing.lcwbp") + "\""}}));
    EXPECT_EQ(project->FileName(), QString());
}

TEST_F(ProjectFileTest, UnnamedSaveAsksAndCancellingKeepsTheFlag)
{
    auto project = Rich();
    ASSERT_TRUE(project->Modyfied());
    EXPECT_FALSE(project->Save());
    EXPECT_EQ(FHost.SaveQuestions, 1);
    EXPECT_TRUE(project->Modyfied());
    EXPECT_TRUE(FHost.LogEntries().empty());

    FHost.SaveFileName = Path("chosen.lcwbp");
    const int captions = FHost.CaptionUpdates;
    EXPECT_TRUE(project->Save());
    EXPECT_EQ(project->FileName(), Path("chosen.lcwbp"));
    EXPECT_GT(FHost.CaptionUpdates, captions);
    EXPECT_FALSE(project->Modyfied());
}

TEST_F(ProjectFileTest, FailedSaveKeepsThePreviousFileNameAndFlag)
{
    auto project = Rich();
    project->SetFileName(Path());
    ASSERT_TRUE(project->Save());
    const QByteArray previous = Contents(Path());

    // Files may not grow past 100 bytes for a moment: the write fails halfway,
    // also for a user whose rights ignore permissions.
    project->SetDescription(QStringLiteral("changed"));
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = project->Save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_FALSE(saved);
    EXPECT_EQ(FHost.LogEntries().back(), TTestLog::TEntry(2, "Stream write error"));
    EXPECT_TRUE(project->Modyfied());
    EXPECT_EQ(project->FileName(), Path());
    EXPECT_EQ(Contents(Path()), previous) << "the previous file must survive a failed save";
}

TEST_F(ProjectFileTest, UncreatableFileIsReported)
{
    TProject project(FHost);
    const QString path = Path("no/such/folder/p.lcwbp");
    project.SetFileName(path);
    EXPECT_FALSE(project.Save());
    EXPECT_EQ(FHost.LogEntries().back(), TTestLog::TEntry(2, "Unable to create file \"" + path + "\""));
}
