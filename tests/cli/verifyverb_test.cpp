/*
 * Runs the command-line tool in-process through captured calls and checks that scripts exported
 * from a project, plain or optimised, light the lamps as the project's frames do. The fixture
 * writes two small projects into a temporary directory, and the tests hand their paths to the
 * verbs and compare exit status, printed JSON and log entries. The last test goes the whole way
 * from a new project through an effect and two exports to two runs, and compares the printed
 * pictures itself before it asks verify, so it does not rest on verify's own answer.
 */
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Googletest builds a new fixture for each test, so the directory, both project files and the log
// start fresh each time. Within one test the log collects the entries of all its runs.
class VerifyVerbTest : public ::testing::Test {
protected:
    // Four pixels: all red, then red, red, green, green.
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on files
        // that could not be written.
        ASSERT_TRUE(FDir.isValid());
        TProjectBuilder()
            .Pixel(26, 26, 0, 255, 0, 0, 255)
            .Pixel(52, 26, 1, 255, 0, 0, 255)
            .Pixel(78, 26, 2, 0, 255, 0, 255)
            .Pixel(104, 26, 3, 0, 255, 0, 255)
            .Frame(3)
            .Entry(0, 255, 0, 0, 255).Entry(1, 255, 0, 0, 255).Entry(2, 255, 0, 0, 255).Entry(3, 255, 0, 0, 255)
            .Frame(2)
            .Entry(0, 255, 0, 0, 255).Entry(1, 255, 0, 0, 255).Entry(2, 0, 255, 0, 255).Entry(3, 0, 255, 0, 255)
            .WriteTo(FDir, "anim.lcwbp");
        // Pixels 0 and 1 trade numbers in the file; the frame's entries carry
        // them too. One frame: blue, red, green, green.
        TProjectBuilder()
            .Pixel(26, 26, 1, 0, 0, 255, 255)
            .Pixel(52, 26, 0, 255, 0, 0, 255)
            .Pixel(78, 26, 2, 0, 255, 0, 255)
            .Pixel(104, 26, 3, 0, 255, 0, 255)
            .Frame(1)
            .Entry(1, 0, 0, 255, 255).Entry(0, 255, 0, 0, 255).Entry(2, 0, 255, 0, 255).Entry(3, 0, 255, 0, 255)
            .WriteTo(FDir, "swapped.lcwbp");
    }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    TRun Run(const QStringList& args) { return RunToolCaptured(args, FLog); }

    QTemporaryDir FDir;
    TTestLog FLog;
};

} // namespace

// The output is compared whole, newline included: a combination that printed one more line would
// fail even with the right counts.
TEST_F(VerifyVerbTest, EveryOptionCombinationShowsTheFrames)
{
    for (const QStringList& options : {QStringList{}, QStringList{"--optimize"}, QStringList{"--comment"},
                                       QStringList{"--optimize", "--comment"}}) {
        const TRun run = Run(QStringList{"verify", Path("anim.lcwbp")} + options);
        EXPECT_EQ(run.Status, 0) << options.join(' ').toStdString();
        EXPECT_EQ(run.Out, "{\"frames\":2,\"differing\":0}\n") << options.join(' ').toStdString();
    }
}

// The output is compared up to the object that begins with "end"; without such an object find
// gives npos and the whole output is compared. The export must succeed first, since the run reads
// the script it wrote.
TEST_F(VerifyVerbTest, ExportedOptimizedScriptRunsAsTheAnimation)
{
    ASSERT_EQ(Run({"export", Path("anim.lcwbp"), "--optimize", "-o", Path("s.sc")}).Status, 0);
    const TRun run = Run({"run", Path("s.sc"), "--project", Path("anim.lcwbp")});
    EXPECT_EQ(run.Status, 0);
    // Each wait shows its frame; the empty last line lets the last wait run.
    EXPECT_EQ(run.Out.substr(0, run.Out.find("{\"end\"")),
              "{\"show\":4,\"pixels\":[[255,0,0,255,0],[255,0,0,255,0],[255,0,0,255,0],[255,0,0,255,0]]}\n"
              "{\"show\":9,\"pixels\":[[255,0,0,255,0],[255,0,0,255,0],[0,255,0,255,0],[0,255,0,255,0]]}\n");
}

TEST_F(VerifyVerbTest, AFileWhoseNumbersTradePlacesOpensNumberedByPlaceAndShowsRight)
{
    // Read as the file numbers them, the script would light each of the first
    // two lamps in the other's colour; numbered by place, it lights each in
    // its own.
    const TRun run = Run({"verify", Path("swapped.lcwbp")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "{\"frames\":1,\"differing\":0}\n");
    // The pixel at place 0 carries number 1 and the one at place 1 number 0, while places 2 and 3
    // already agree: two pixels, and two entries in the single frame.
    const TTestLog::TEntry renumbered{
        0, "Pixels renumbered by their places in the layout: 2 pixels and 2 frame entries had other numbers in the file"};
    // The entry may stand anywhere in the log, but its level and text must match exactly.
    EXPECT_NE(std::find(FLog.Entries.begin(), FLog.Entries.end(), renumbered), FLog.Entries.end());
}

// Status 2 answers a command line that is wrong in itself, here no project or an option verify
// does not take; status 1 answers a project that cannot be read.
TEST_F(VerifyVerbTest, UsageAndReadErrors)
{
    EXPECT_EQ(Run({"verify"}).Status, 2);
    EXPECT_EQ(Run({"verify", Path("anim.lcwbp"), "--frame", "1"}).Status, 2);
    const TRun missing = Run({"verify", Path("missing.lcwbp")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "");
    // Calling back() on an empty list is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(FLog.Entries.empty());
    EXPECT_EQ(FLog.Entries.back().first, 2);
}

namespace {

// The pictures a run prints, one per wait: each pixel as red, green, blue,
// brightness and fade.
std::vector<QJsonArray> Shown(const std::string& out)
{
    std::vector<QJsonArray> pictures;
    // The piece after the last newline is empty; it parses to an empty object without "show" and
    // is skipped, as are lines of another kind.
    for (const QByteArray& line : QByteArray::fromStdString(out).split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(QStringLiteral("show")))
            pictures.push_back(object.value(QStringLiteral("pixels")).toArray());
    }
    return pictures;
}

// Whether two pictures show the same, black lamps at any brightness.
bool SameSight(const QJsonArray& a, const QJsonArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonArray x = a[i].toArray();
        const QJsonArray y = b[i].toArray();
        // Looking at the first picture is enough: red, green and blue must be equal anyway, so if
        // x is black, y is too or the pictures differ.
        const bool black = x[0].toInt() == 0 && x[1].toInt() == 0 && x[2].toInt() == 0;
        for (qsizetype k = 0; k < 5; ++k) {
            // Index 3 is the brightness. [0,0,0,255,0] and [0,0,0,10,0] look the same, but
            // [0,0,0,255,3] differs from both by its fade.
            if (x[k] != y[k] && !(black && k == 3))
                return false;
        }
    }
    return true;
}

} // namespace

// A wipe of fading lamps once played as a chase with a tail from the
// optimised script, and verify found nothing wrong with it.
TEST_F(VerifyVerbTest, FadingEffectsPlayAlikeFromPlainAndOptimizedScripts)
{
    struct Case {
        const char* pixels;
        QStringList effect;
        qsizetype frames;
    };
    const Case cases[] = {
        {"8", {"wipe", "--frames", "8", "--time", "5", "--colour", "FF0000", "--fade", "20"}, 8},
        {"16", {"wipe", "--frames", "10", "--time", "3", "--fade", "12"}, 10},
        {"16", {"chase", "--frames", "10", "--time", "3", "--fade", "12"}, 10},
    };
    for (const Case& c : cases) {
        const std::string name = c.effect.join(' ').toStdString() + " on " + c.pixels;
        // Each case writes over the same file names, so a failed command must end the test, or the
        // next one would read the files of the case before.
        ASSERT_EQ(Run({"new", Path("p.lcwbp"), "--pixels", c.pixels, "--place", "line"}).Status, 0) << name;
        ASSERT_EQ(Run(QStringList{"effect", Path("p.lcwbp")} + c.effect + QStringList{"-o", Path("e.lcwbp")}).Status,
                  0)
            << name;
        ASSERT_EQ(Run({"export", Path("e.lcwbp"), "-o", Path("plain.sc")}).Status, 0) << name;
        ASSERT_EQ(Run({"export", Path("e.lcwbp"), "--optimize", "-o", Path("optimized.sc")}).Status, 0) << name;

        const std::vector<QJsonArray> plain = Shown(Run({"run", Path("plain.sc"), "--project", Path("e.lcwbp")}).Out);
        const std::vector<QJsonArray> optimized =
            Shown(Run({"run", Path("optimized.sc"), "--project", Path("e.lcwbp")}).Out);
        // Checked against the known number first: two runs that printed nothing would otherwise
        // agree with each other. The next check makes it sound to index both lists by f.
        ASSERT_EQ(qsizetype(plain.size()), c.frames) << name;
        ASSERT_EQ(optimized.size(), plain.size()) << name;
        for (size_t f = 0; f < plain.size(); ++f) {
            EXPECT_TRUE(SameSight(plain[f], optimized[f]))
                << name << ", frame " << f + 1 << ": "
                << QJsonDocument(optimized[f]).toJson(QJsonDocument::Compact).toStdString() << " instead of "
                << QJsonDocument(plain[f]).toJson(QJsonDocument::Compact).toStdString();
        }
        const TRun verify = Run({"verify", Path("e.lcwbp"), "--optimize"});
        EXPECT_EQ(verify.Status, 0) << name;
        EXPECT_EQ(verify.Out, "{\"frames\":" + std::to_string(c.frames) + ",\"differing\":0}\n") << name;
    }
}
