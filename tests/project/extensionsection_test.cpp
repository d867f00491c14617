// The section after the frames: controllers and parts of later versions go
// there, and nothing in it may cost a file its lamps or frames.

#include "project/extension.h"
#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray U32(quint32 value)
{
    // The bytes go through a fixed little-endian buffer, so the expected files are the same
    // whatever the byte order of the machine running the tests.
    char b[4];
    qToLittleEndian(value, b);
    // The length is given because small values contain zero bytes: 5 is stored as 05 00 00 00, and
    // without the 4 the array would end at the first zero.
    return QByteArray(b, 4);
}

QByteArray Part(const QByteArray& tag, const QByteArray& bytes)
{
    // The length counts the content alone, not the tag or itself, so Part("MAPS", "m") takes 4 + 4
    // + 1 = 9 bytes and says 1. A reader can step over a tag it does not know by this length.
    return tag + U32(quint32(bytes.size())) + bytes;
}

// The controllers part as the format lays it out.
QByteArray ControllersPart(const std::vector<QByteArray>& names, const std::vector<quint32>& assignment)
{
    // Two counted lists follow each other: the names, each with its own length, then one
    // controller index for each lamp. Nothing here checks that they agree, which lets the damage
    // tests build parts with too few indices or with no controllers.
    QByteArray bytes = U32(quint32(names.size()));
    for (const QByteArray& name : names)
        bytes += U32(quint32(name.size())) + name;
    bytes += U32(quint32(assignment.size()));
    for (const quint32 c : assignment)
        bytes += U32(c);
    return Part("CTRL", bytes);
}

// The venue picture's part: opacity, then the path as stored.
QByteArray VenuePart(quint32 opacity, const QByteArray& path)
{
    return Part("VENU", U32(opacity) + U32(quint32(path.size())) + path);
}

// One controller's output as the outputs part lays it out.
QByteArray OutputBytes(quint8 protocol, const QByteArray& destination, quint16 universe, quint16 channel,
                       quint16 lampsPerUniverse, quint8 order, quint8 limit, quint8 priority)
{
    char u16[2];
    QByteArray bytes(1, char(protocol));
    bytes += U32(quint32(destination.size())) + destination;
    for (const quint16 value : {universe, channel, lampsPerUniverse}) {
        qToLittleEndian(value, u16);
        bytes += QByteArray(u16, 2);
    }
    return bytes + char(order) + char(limit) + char(priority);
}

QByteArray OutputsPart(const std::vector<QByteArray>& outputs)
{
    // The count stands once in front and the outputs carry no controller index, so an output
    // belongs to a controller by its position.
    QByteArray bytes = U32(quint32(outputs.size()));
    for (const QByteArray& output : outputs)
        bytes += output;
    return Part("OUTP", bytes);
}

QByteArray Section(const QByteArray& parts, quint32 version = 1)
{
    // The header takes 16 bytes: 8 of magic, the version at offset 8 and the length of the parts
    // at offset 12. The damage tests patch bytes by these offsets. The magic needs its explicit 8
    // because it contains a zero byte after the fifth letter.
    QByteArray section = QByteArray("CWEXT\0\r\n", 8) + U32(version) + U32(quint32(parts.size())) + parts;
    // The checksum covers the header as well as the parts. It is worked out here from whatever is
    // passed in, so a section built from broken parts still has a matching length and checksum,
    // and the reader has to find the fault in the part itself.
    return section + U32(Crc32(section.constData(), section.size()));
}

class ExtensionSectionTest : public ::testing::Test {
protected:
    QString Path(const char* name = "p.lcwbp") const { return FDir.filePath(QString::fromLatin1(name)); }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives empty bytes, which then fail the comparison with the
        // expected file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Each call overwrites the same p.lcwbp and empties the log just before opening, so log checks
    // must come after the Open they are about and before the next one. Failure is noted with
    // EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<TProject> Open(const QByteArray& bytes)
    {
        WriteTestFile(Path(), bytes);
        FHost.ClearLog();
        TOpenResult result = TProject::Open(FHost, Path());
        EXPECT_TRUE(result.Ok()) << result.Error.toStdString();
        return std::move(result.Project);
    }
    // Four lamps, a clone and two frames: what must survive any section.
    static TProjectBuilder Base()
    {
        // The values are tied to ExpectTheBaseWithOneController: the second frame's time 7, the 9s
        // of lamp 3 in the first frame, and four lamps with the clone counted apart. Assignments
        // elsewhere have four indices for the same reason, so a lamp added here makes those parts
        // invalid.
        return TProjectBuilder()
            .Description("stage")
            .Pixel(26, 26, 0)
            .Pixel(52, 26, 1)
            .Pixel(78, 26, 2)
            .Pixel(104, 26, 3)
            .Clone(1, 26, 78)
            .Frame(5)
            .Entry(0, 1, 2, 3, 4)
            .Entry(1)
            .Entry(2)
            .Entry(3, 9, 9, 9, 9)
            .Frame(7)
            .Entry(0)
            .Entry(1)
            .Entry(2)
            .Entry(3);
    }
    // The whole project read, with one default controller.
    static void ExpectTheBaseWithOneController(const TProject& project, const std::string& when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(project.Description(), QStringLiteral("stage"));
        EXPECT_EQ(project.PixelCount(), 4);
        EXPECT_EQ(project.CloneCount(), 1);
        // Fatal, because the next lines reach into both frames. It leaves this helper only; the
        // calling test goes on.
        ASSERT_EQ(project.FrameCount(), 2);
        EXPECT_EQ(project.Frame(1)->Time(), 7);
        EXPECT_EQ(project.Frame(0)->Pixels()[3].R(), 9);
        EXPECT_TRUE(project.Controllers().IsDefault());
        EXPECT_FALSE(project.Controllers().HasOutputs());
        EXPECT_EQ(project.Controllers().LampCount(0), 4);
        // A rejected section must leave no parts behind, or the next save would write them out
        // again.
        EXPECT_TRUE(project.ExtensionParts().empty());
    }
    // Exactly one warning, naming the file.
    void ExpectOneWarning(const std::string& when) const
    {
        SCOPED_TRACE(when);
        // Kind 1 counts as a warning and kind 2 must not occur at all. Other entries, such as the
        // kind 0 line telling of the opening, pass uncounted.
        int warnings = 0;
        for (const auto& [kind, text] : FHost.LogEntries()) {
            EXPECT_NE(kind, 2) << text.toStdString();
            if (kind == 1) {
                ++warnings;
                EXPECT_TRUE(text.contains(Path())) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("one controller"))) << text.toStdString();
            }
        }
        EXPECT_EQ(warnings, 1);
    }

    // The fixture is built anew for each test, so files and log entries do not carry over from one
    // test to another. The folder is removed with it.
    QTemporaryDir FDir;
    TTestHost FHost;
};

TEST_F(ExtensionSectionTest, TheChecksumIsTheCrc32OfZip)
{
    // This is the well-known check value of CRC-32 for these nine digits; a wrong polynomial, bit
    // order or final inversion would give another number.
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
    // In pieces as at once.
    EXPECT_EQ(Crc32("56789", 5, Crc32("1234", 4)), 0xCBF43926u);
}

TEST_F(ExtensionSectionTest, ControllersAreWrittenAfterTheFramesAndReadBack)
{
    const QByteArray base = Base().Bytes();
    auto project = Open(base);
    // Assigning lamps to index 1, one past the last controller, makes a new controller. The plan
    // is built up as a value and reaches the project with SetPlan. The second call gives no name,
    // so the controller at index 2 is written as "Controller 3".
    TControllerPlan plan = TControllers::Assign(project->Controllers().Plan(), {1, 3}, 1, QStringLiteral("Bühne"));
    plan = TControllers::Assign(plan, {2}, 2);
    ASSERT_TRUE(project->Controllers().SetPlan(plan));
    // Save returns the error as text, and an empty string means it succeeded.
    ASSERT_EQ(project->Save(Path("saved.lcwbp")), QString());

    // The lamps and frames as they always were, then the section: a reader
    // that stops after the last frame still has everything.
    const QByteArray expected =
        base + Section(ControllersPart({"Controller 1", "B\xC3\xBChne", "Controller 3"}, {0, 1, 2, 1}));
    // Names are stored as UTF-8 with their length in bytes, so the five letters of "Bühne" count
    // as 6.
    EXPECT_EQ(Contents(Path("saved.lcwbp")), expected);

    auto again = Open(expected);
    EXPECT_TRUE(FHost.LogEntries().size() == 1 && FHost.LogEntries()[0].first == 0) << "only the opening is told";
    EXPECT_EQ(again->Controllers().Plan(), plan);
    EXPECT_EQ(again->Controllers().PixelsOf(1), (std::vector<qint32>{1, 3}));
    // Places count from 0 within a controller: controller 1 holds lamps 1 and 3, so lamp 3 is at
    // place 1.
    EXPECT_EQ(again->Controllers().PlaceOnController(3), 1);
    EXPECT_EQ(again->FrameCount(), 2);
}

TEST_F(ExtensionSectionTest, OneDefaultControllerWritesNoSection)
{
    const QByteArray base = Base().Bytes();
    auto project = Open(base);
    // Split and merged back: the file is the one never split.
    ASSERT_TRUE(project->Controllers().SetPlan(TControllers::SplitByCount(project->Template(), 2)));
    // Deleting controller 1 leaves its lamps with the remaining one, whose name was not touched.
    // That makes the plan the default again, for which no controllers part is written.
    ASSERT_TRUE(project->Controllers().SetPlan(TControllers::Delete(project->Controllers().Plan(), 1)));
    ASSERT_TRUE(project->Controllers().IsDefault());
    ASSERT_EQ(project->Save(Path("saved.lcwbp")), QString());
    EXPECT_EQ(Contents(Path("saved.lcwbp")), base);
    // One controller under a name of the user's own is kept.
    project->Controllers().SetName(0, QStringLiteral("Roof"));
    // The name alone makes the plan differ from the default, so the whole part is written, with
    // index 0 for all four lamps.
    ASSERT_EQ(project->Save(Path("named.lcwbp")), QString());
    EXPECT_EQ(Contents(Path("named.lcwbp")), base + Section(ControllersPart({"Roof"}, {0, 0, 0, 0})));
}

TEST_F(ExtensionSectionTest, PartsOfLaterVersionsAreKeptUnchanged)
{
    const QByteArray venue = Part("MAPS", "hall.map");
    // The content starts with a zero byte, so the length 3 is given; it also shows that kept parts
    // are not handled as text.
    const QByteArray song = Part("SONG", QByteArray("\0\1\2", 3));
    for (const bool withControllers : {true, false}) {
        SCOPED_TRACE(withControllers ? "with controllers" : "alone");
        const QByteArray parts =
            (withControllers ? ControllersPart({"A", "B"}, {0, 0, 1, 1}) : QByteArray()) + venue + song;
        const QByteArray file = Base().Bytes() + Section(parts);
        auto project = Open(file);
        EXPECT_EQ(project->Controllers().Count(), withControllers ? 2 : 1);
        // The list holds just the parts the reader does not know. The controllers part is read
        // into the plan instead, so the count is 2 in both rounds.
        EXPECT_EQ(project->ExtensionParts().size(), 2u);
        ASSERT_EQ(project->Save(Path("saved.lcwbp")), QString());
        // Byte equality asks for the order too: the controllers first, then the unknown parts in
        // the order they were read.
        EXPECT_EQ(Contents(Path("saved.lcwbp")), file);
    }
}

TEST_F(ExtensionSectionTest, ADamagedOrUnknownSectionIsToldAndIgnored)
{
    const QByteArray good = ControllersPart({"A", "B"}, {0, 1, 1, 0});
    QByteArray badChecksum = Section(good);
    // One bit of the stored checksum changes while the parts stay intact.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 1);
    QByteArray flipped = Section(good);
    // The parts start at offset 16 and the tag takes four bytes, so offset 20 is the low byte of
    // the part's length: 34 becomes 98. The checksum is left as it was and no longer matches.
    flipped[20] = char(flipped[20] ^ 0x40);
    QByteArray longer = Section(good);
    // Offset 12 is the section's length. One more than the truth makes the parts reach into the
    // checksum and leaves three bytes where four are needed.
    longer.replace(12, 4, U32(quint32(good.size() + 1)));
    QByteArray huge = Section(good);
    // A length near the top of 32 bits: with the 16 header bytes added it wraps to 0 in 32-bit
    // arithmetic, so a bounds check done that way would let it pass.
    huge.replace(12, 4, U32(0xFFFFFFF0u));
    struct Case {
        const char* name;
        QByteArray trailing;
    };
    // Rows that pass through Section unpatched have a matching length and checksum, so it is the
    // named fault that must be caught. Several sit one step past a limit: "hall.png" has 8 bytes,
    // and the path lengths given are 9 and 7. An opacity of 101 is one beyond the highest allowed.
    const Case cases[] = {
        {"bytes of no section", "trailing"},
        {"a magic of another program", QByteArray("CWEXT\0\1\0", 8) + U32(1) + U32(0) + U32(0)},
        {"a later version", Section(good, 2)},
        {"a wrong checksum", badChecksum},
        {"a flipped bit in a part", flipped},
        {"a length beyond the end", longer},
        {"a huge length", huge},
        {"more after the section", Section(good) + "x"},
        {"a part cut short", Section(good.left(good.size() - 1))},
        {"a part's length beyond the section", Section(Part("CTRL", good).left(20))},
        {"fewer indices than lamps", Section(ControllersPart({"A"}, {0, 0, 0}))},
        {"more indices than lamps", Section(ControllersPart({"A"}, {0, 0, 0, 0, 0}))},
        {"an index beyond the controllers", Section(ControllersPart({"A", "B"}, {0, 2, 1, 0}))},
        {"no controllers", Section(ControllersPart({}, {0, 0, 0, 0}))},
        {"a count beyond the bytes", Section(Part("CTRL", U32(0x7FFFFFFF)))},
        {"controllers twice", Section(good + good)},
        {"a venue's opacity beyond 100", Section(VenuePart(101, "hall.png"))},
        {"a venue without a path", Section(VenuePart(50, ""))},
        {"a venue's path cut short", Section(Part("VENU", U32(50) + U32(9) + "hall.png"))},
        {"a venue's path with bytes after it", Section(Part("VENU", U32(50) + U32(7) + "hall.png"))},
        {"a venue's part too short for its fields", Section(Part("VENU", U32(50)))},
        {"a venue twice", Section(VenuePart(50, "a.png") + VenuePart(50, "b.png"))},
    };
    for (const Case& c : cases) {
        auto project = Open(Base().Bytes() + c.trailing);
        ExpectTheBaseWithOneController(*project, c.name);
        ExpectOneWarning(c.name);
        // Saved, the file is what it was before the section.
        ASSERT_EQ(project->Save(Path("saved.lcwbp")), QString());
        // Nothing of a rejected section is carried along, neither the damaged bytes nor the good
        // parts beside them.
        EXPECT_EQ(Contents(Path("saved.lcwbp")), Base().Bytes()) << c.name;
    }
}

TEST_F(ExtensionSectionTest, AFileCutAnywhereInTheSectionKeepsEverythingElse)
{
    const QByteArray base = Base().Bytes();
    const QByteArray whole =
        base + Section(ControllersPart({"A", "B"}, {0, 1, 1, 0}) + VenuePart(40, "x.png") +
                       OutputsPart({OutputBytes(0, "", 1, 1, 170, 0, 100, 100),
                                    OutputBytes(1, "10.0.0.2", 7, 4, 100, 2, 80, 150)}) +
                       Part("MAPS", "m"));
    // The parts take 42 + 21 + 48 + 9 = 120 bytes, which with header and checksum makes a section
    // of 140, so the cuts run from 0 to 139 bytes of it. The whole file is left to the checks
    // after the loop.
    for (qsizetype cut = base.size(); cut < whole.size(); ++cut) {
        const std::string when = "cut at " + std::to_string(cut - base.size());
        auto project = Open(whole.left(cut));
        ExpectTheBaseWithOneController(*project, when);
        EXPECT_FALSE(project->Venue().IsSet()) << when;
        if (cut == base.size())
            EXPECT_EQ(FHost.LogEntries().size(), 1u) << "a file without a section is no damage";
        else
            ExpectOneWarning(when);
    }
    auto project = Open(whole);
    EXPECT_EQ(project->Controllers().Count(), 2);
    // There is no x.png beside the file, yet the opacity stored with the path is still read.
    EXPECT_EQ(project->Venue().Opacity(), 40);
    EXPECT_EQ(project->Controllers().Controller(1).Output().FirstUniverse, 7);
}

TEST_F(ExtensionSectionTest, OutputsAreWrittenOnlyWhenSetAndReadBack)
{
    const QByteArray base = Base().Bytes();
    auto project = Open(base);
    TOutputSettings output;
    output.Protocol = TOutputProtocol::ArtNet;
    output.Destination = QStringLiteral("stage-2.local");
    // 300 does not fit in one byte, so both bytes of the universe and their order are tested: it
    // is stored as 2C 01.
    output.FirstUniverse = 300;
    output.FirstChannel = 4;
    output.LampsPerUniverse = 100;
    output.Order = TColourOrder::Bgr;
    output.BrightnessLimit = 60;
    output.Priority = 0;
    // A default output set on the one default controller keeps the file.
    project->Controllers().SetOutput(0, TOutputSettings());
    ASSERT_EQ(project->Save(Path("saved.lcwbp")), QString());
    EXPECT_EQ(Contents(Path("saved.lcwbp")), base);

    // The one default controller with an output: only the outputs part.
    project->Controllers().SetOutput(0, output);
    ASSERT_EQ(project->Save(Path("one.lcwbp")), QString());
    // The protocol and colour order are stored as single bytes, here 2 for ArtNet and 5 for Bgr.
    // Giving the enumerators other numbers would change the meaning of files already saved.
    const QByteArray one = base + Section(OutputsPart({OutputBytes(2, "stage-2.local", 300, 4, 100, 5, 60, 0)}));
    EXPECT_EQ(Contents(Path("one.lcwbp")), one);
    auto again = Open(one);
    EXPECT_EQ(again->Controllers().Controller(0).Output(), output);
    // An output does not count against the default plan, which is why the controllers part is
    // absent from this file and HasOutputs has to be asked separately.
    EXPECT_TRUE(again->Controllers().IsDefault());

    // Several controllers, the outputs after their part.
    ASSERT_TRUE(project->Controllers().SetPlan(TControllers::Assign(project->Controllers().Plan(), {2, 3}, 1)));
    ASSERT_EQ(project->Save(Path("two.lcwbp")), QString());
    auto two = Open(Contents(Path("two.lcwbp")));
    ASSERT_EQ(two->Controllers().Count(), 2);
    EXPECT_EQ(two->Controllers().Controller(0).Output(), output);
    EXPECT_EQ(two->Controllers().Controller(1).Output(), TOutputSettings());
}

TEST_F(ExtensionSectionTest, DamagedOutputsAreToldOnceAndEverythingElseKept)
{
    const QByteArray controllers = ControllersPart({"A", "B"}, {0, 1, 1, 0});
    // A valid output goes first in most rows, with the damage in the second. HasOutputs being
    // false afterwards shows that the part is taken whole or not at all, so the valid output is
    // dropped too.
    const QByteArray good = OutputBytes(1, "10.0.0.2", 7, 1, 170, 0, 100, 100);
    const QByteArray none = OutputBytes(0, "", 1, 1, 170, 0, 100, 100);
    struct Case {
        const char* name;
        QByteArray outputs;
    };
    // The numbers lie just outside what is accepted: order 6 follows Bgr's 5, the limit is 101 and
    // the priority 201. The row with a length beyond the part keeps the protocol byte of a good
    // output and replaces what follows it.
    const Case cases[] = {
        {"fewer outputs than controllers", OutputsPart({good})},
        {"more outputs than controllers", OutputsPart({good, none, none})},
        {"an unknown protocol", OutputsPart({good, OutputBytes(4, "", 1, 1, 170, 0, 100, 100)})},
        {"an unknown colour order", OutputsPart({good, OutputBytes(1, "", 1, 1, 170, 6, 100, 100)})},
        {"a limit beyond 100", OutputsPart({good, OutputBytes(3, "h", 1, 1, 170, 0, 101, 100)})},
        {"a priority beyond 200", OutputsPart({good, OutputBytes(1, "", 1, 1, 170, 0, 100, 201)})},
        {"sACN universe 0", OutputsPart({good, OutputBytes(1, "", 0, 1, 170, 0, 100, 100)})},
        {"no lamps per universe", OutputsPart({good, OutputBytes(1, "", 1, 1, 0, 0, 100, 100)})},
        {"a bad host", OutputsPart({good, OutputBytes(2, "a b", 1, 1, 170, 0, 100, 100)})},
        {"a destination's length beyond the part", OutputsPart({good, none.left(1) + U32(0x7FFFFFFF)})},
        {"an output cut short", OutputsPart({good, none.left(none.size() - 1)})},
        {"bytes after the outputs", OutputsPart({good, none + "x"})},
        {"a count beyond the bytes", Part("OUTP", U32(0xFFFFFFFF))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike a damaged controllers or venue part, a damaged outputs part costs the outputs
        // alone; the controllers and the venue in the same section must still be read.
        auto project = Open(Base().Bytes() + Section(controllers + VenuePart(30, "gone.png") + c.outputs));
        ASSERT_EQ(project->Controllers().Count(), 2);
        EXPECT_EQ(project->Controllers().Controller(1).Name(), QStringLiteral("B"));
        EXPECT_EQ(project->Controllers().LampCount(1), 2);
        EXPECT_FALSE(project->Controllers().HasOutputs());
        EXPECT_EQ(project->Venue().Opacity(), 30);
        EXPECT_EQ(project->FrameCount(), 2);
        int outputWarnings = 0;
        // The missing gone.png brings a warning of its own, so the warnings are picked out by
        // their text instead of being counted together.
        for (const auto& [kind, text] : FHost.LogEntries())
            if (kind == 1 && text.contains(QStringLiteral("lamp outputs")) && text.contains(Path()))
                ++outputWarnings;
        EXPECT_EQ(outputWarnings, 1);
    }
}

// A picture of the venue, saved beside the project in a folder of its own.
class VenueSectionTest : public ExtensionSectionTest {
protected:
    void SetUp() override
    {
        // The folder comes first because saving an image does not create it. A fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("pics")));
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        ASSERT_TRUE(picture.save(Picture()));
    }
    QString Picture() const { return FDir.filePath(QStringLiteral("pics/hall.png")); }
    // Exactly one warning, naming the project file and the picture.
    void ExpectPictureWarning(const QString& picture) const
    {
        // The caller passes the picture's path with native separators, as the warning writes it. A
        // second warning about the same picture would fail the count.
        int warnings = 0;
        for (const auto& [kind, text] : FHost.LogEntries()) {
            EXPECT_NE(kind, 2) << text.toStdString();
            if (kind == 1) {
                ++warnings;
                EXPECT_TRUE(text.contains(Path())) << text.toStdString();
                EXPECT_TRUE(text.contains(picture)) << text.toStdString();
            }
        }
        EXPECT_EQ(warnings, 1);
    }
};

TEST_F(VenueSectionTest, APictureIsKeptRelativeToTheFileAndReadBack)
{
    const QByteArray base = Base().Bytes();
    auto project = Open(base);
    ASSERT_TRUE(project->Venue().Load(Picture()));
    project->Venue().SetOpacity(35);
    ASSERT_EQ(project->Save(Path()), QString());
    // The path is stored relative to the project file's folder and with forward slashes, although
    // the picture was loaded by its absolute path.
    const QByteArray expected = base + Section(VenuePart(35, "pics/hall.png"));
    EXPECT_EQ(Contents(Path()), expected);

    auto again = Open(expected);
    EXPECT_EQ(FHost.LogEntries().size(), 1u) << "only the opening is told";
    EXPECT_EQ(again->Venue().Path(), QDir::cleanPath(Picture()));
    EXPECT_EQ(again->Venue().Opacity(), 35);
    EXPECT_EQ(again->Venue().Picture().size(), QSize(40, 20));
    EXPECT_TRUE(again->Controllers().IsDefault());

    // Taken away again, the file is the one that never had a picture.
    again->Venue().Clear();
    ASSERT_EQ(again->Save(Path("cleared.lcwbp")), QString());
    // The opacity of 35 does not keep the part alive: without a picture no venue part is written.
    EXPECT_EQ(Contents(Path("cleared.lcwbp")), base);
}

TEST_F(VenueSectionTest, SavingIntoAnotherFolderKeepsThePictureFound)
{
    auto project = Open(Base().Bytes());
    ASSERT_TRUE(project->Venue().Load(Picture()));
    struct Case {
        const char* file;
        QByteArray stored;
    };
    // The stored path climbs one ".." for each folder between the file and the common one: three
    // folders down gives "../../../pics/hall.png", and a file in pics itself needs just the name.
    const Case cases[] = {
        {"p.lcwbp", "pics/hall.png"},
        {"shows/p.lcwbp", "../pics/hall.png"},
        {"shows/2027/spring/p.lcwbp", "../../../pics/hall.png"},
        {"pics/p.lcwbp", "hall.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = Path(c.file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        // Saved as from the project read last, as Save As does.
        ASSERT_EQ(project->Save(file), QString());
        // No opacity is set in this test; 50 is what the venue has after loading a picture.
        EXPECT_EQ(Contents(file), Base().Bytes() + Section(VenuePart(50, c.stored)));
        FHost.ClearLog();
        // The fixture's Open would write to p.lcwbp in the top folder, so the file is opened
        // directly where it was saved.
        TOpenResult read = TProject::Open(FHost, file);
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(read.Project->Venue().Path(), QDir::cleanPath(Picture()));
        EXPECT_FALSE(read.Project->Venue().Picture().isNull());
        // The next round saves a project read from this folder, so the path must have been
        // resolved on reading; writing the stored text back as it was would be wrong from another
        // folder.
        project = std::move(read.Project);
    }
    // An absolute path stays what it is wherever the file is; a path with no
    // folder to be relative to is absolute.
    EXPECT_EQ(TVenue::Resolve(QDir::cleanPath(Picture()), Path("x")), QDir::cleanPath(Picture()));
    EXPECT_EQ(project->Venue().StoredPath(QString()), QDir::cleanPath(Picture()));
}

TEST_F(VenueSectionTest, APictureThatCannotBeReadIsToldOnceAndItsPathKept)
{
    QFile junk(FDir.filePath(QStringLiteral("pics/junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    // Closing writes out the buffered bytes, so the project finds the full junk file when it
    // opens.
    junk.close();
    struct Case {
        const char* name;
        QByteArray stored;
    };
    const Case cases[] = {
        {"a picture that is gone", "pics/gone.png"},
        {"bytes that are no picture", "pics/junk.png"},
        {"a folder", "pics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = Base().Bytes() + Section(VenuePart(70, c.stored));
        auto project = Open(file);
        ExpectPictureWarning(QDir::toNativeSeparators(FDir.filePath(QString::fromUtf8(c.stored))));
        // Being set depends on the path, not on a picture having been read, so callers must expect
        // a set venue with a null picture.
        EXPECT_TRUE(project->Venue().IsSet());
        EXPECT_TRUE(project->Venue().Picture().isNull());
        EXPECT_EQ(project->Venue().Opacity(), 70);
        // The file goes on naming the picture, so putting it back brings it.
        ASSERT_EQ(project->Save(Path("saved.lcwbp")), QString());
        EXPECT_EQ(Contents(Path("saved.lcwbp")), file);
    }
}

TEST_F(VenueSectionTest, AFifoNamedAsThePictureIsNotRead)
{
    const QString fifo = FDir.filePath(QStringLiteral("pics/pipe.png"));
    // The fifo exists and has a picture's name, so a check for existence or suffix would not stop
    // the read. If it were read, this test would hang instead of failing.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Reading it would wait for a writer that never comes.
    auto project = Open(Base().Bytes() + Section(VenuePart(50, "pics/pipe.png")));
    ExpectPictureWarning(QDir::toNativeSeparators(fifo));
    EXPECT_TRUE(project->Venue().Picture().isNull());
}

} // namespace
