/*
 * Builds small projects in memory, exports each with optimisation off and compares the resulting
 * text with a stored file. Every case makes its own fixture, adds frames by hand or through the
 * moving and random generators, then exports, so no state passes from one case to the next. The
 * random frames come from fixed seeds, so changing the number or order of the draws changes the
 * script and no longer matches the stored text.
 */
#include "project/project.h"
#include "scriptgen/exporter.h"
#include "support/testhost.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <random>

// Without optimisation every frame is written in full, and scripts written so
// are in use on controllers: their text must stay the same, byte for byte.
// The expected files were written by the generator before optimised scripts
// learnt to follow the controller's fading.

namespace {

// One frame entry: colour as red, green, blue, then brightness and fade.
struct TEntry {
    qint32 Id;
    quint8 R, G, B, Bright;
    qint8 Fade;
};

class TFixtureProject {
public:
    explicit TFixtureProject(int pixels)
    {
        // Twenty pixels to a row, 26 apart: pixel 20 starts the second row at 26, 52.
        for (int i = 0; i < pixels; ++i)
            FProject.AddPixel(26 * (i % 20 + 1), 26 * (i / 20 + 1));
    }
    void Frame(quint8 time, const std::vector<TEntry>& entries)
    {
        std::vector<TFramePixel> pixels;
        for (const TEntry& e : entries) {
            TFramePixel pixel;
            pixel.SetId(e.Id);
            pixel.SetLook(e.R, e.G, e.B, e.Bright, e.Fade);
            pixels.push_back(pixel);
        }
        FProject.AddFrame(std::make_unique<TFrame>(&FProject, time, std::move(pixels)));
    }
    // oneFrame counts from 0, and that frame must have been added already; any negative value
    // exports without the one-frame setting.
    QByteArray Export(bool comment, int oneFrame = -1)
    {
        FHost.Values.Optimize = false;
        FHost.Values.Comment = comment;
        FHost.Values.OneFrame = oneFrame >= 0;
        if (oneFrame >= 0)
            FProject.SetFrameIndex(oneFrame);
        QStringList lines;
        EXPECT_TRUE(ExportToScript(FProject, lines).has_value());
        // The closing line break means even an empty script yields one byte, so it can't equal the
        // empty result of an expected file that failed to open.
        return (lines.join('\n') + '\n').toLatin1();
    }

private:
    // Must stay declared before the project, which is constructed with it: members are built in
    // this order and destroyed in reverse.
    TTestHost FHost;
    TProject FProject{FHost};
};

// A lit band moving along a line, each lamp fading.
void Moving(TFixtureProject& project, int lamps, int frames, int width, bool keep)
{
    for (int f = 0; f < frames; ++f) {
        std::vector<TEntry> entries;
        for (int i = 0; i < lamps; ++i) {
            // With width 3, frame 4 lights lamps 2 to 4; with keep it lights 0 to 4 and the width
            // plays no part.
            const bool lit = keep ? i <= f : i >= f - width + 1 && i <= f;
            entries.push_back(lit ? TEntry{i, 255, 0, 0, 255, 20} : TEntry{i, 0, 0, 0, 255, 0});
        }
        project.Frame(5, entries);
    }
}

// Random looks from a small palette, so that groups of every size occur;
// frames may be shorter or longer than the template, ids may pass 255.
void Random(TFixtureProject& project, unsigned seed, int lamps, int frames)
{
    // The standard fixes this engine's output for a given seed, but not that of its distributions,
    // so a plain remainder does the picking.
    std::mt19937 random(seed);
    // n must be above 0; the calls below therefore need at least 3 lamps.
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const quint8 parts[] = {0, 0, 255, 128, 12};
    const quint8 brights[] = {255, 255, 128, 40, 0};
    const qint8 fades[] = {0, 0, 0, 3, -2, 127, -128, 20};
    std::vector<TEntry> looks(5);
    for (TEntry& look : looks)
        look = {0, parts[pick(5)], parts[pick(5)], parts[pick(5)], brights[pick(5)], fades[pick(8)]};
    // Kept across frames, so each frame is the one before it with some lamps changed.
    std::vector<TEntry> entries(static_cast<size_t>(lamps));
    for (int i = 0; i < lamps; ++i) {
        entries[size_t(i)] = looks[size_t(pick(5))];
        // The copied look carries id 0, so the lamp's own id has to be put back.
        entries[size_t(i)].Id = i;
    }
    for (int f = 0; f < frames; ++f) {
        // Either a few lamps or about half and more: for 40 lamps 1 to 3 draws, or 20 to 39. A
        // lamp may be drawn twice.
        const int changes = pick(2) ? 1 + pick(3) : lamps / 2 + pick(lamps / 2);
        for (int k = 0; k < changes; ++k) {
            const int i = pick(lamps);
            entries[size_t(i)] = looks[size_t(pick(5))];
            entries[size_t(i)].Id = i;
        }
        // Every fourth frame drops lamps from the end: of 40, between 27 and 39 remain.
        const int length = f % 4 == 3 ? lamps - 1 - pick(lamps / 3) : lamps;
        project.Frame(quint8(f % 3 == 2 ? pick(256) : pick(8)),
                      std::vector<TEntry>(entries.begin(), entries.begin() + length));
    }
}

struct TGoldenCase {
    const char* file;
    std::function<QByteArray()> script;
};

QByteArray ReadGolden(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PlainExport, ScriptsStayByteForByteAsTheyWere)
{
    const std::vector<TGoldenCase> cases = {
        {"example",
         [] {
             TFixtureProject p(4);
             p.Frame(10,
                     {{0, 255, 0, 0, 255, 0}, {1, 255, 0, 0, 255, 0}, {2, 0, 0, 0, 255, 0}, {3, 0, 255, 0, 128, 0}});
             p.Frame(5, {{0, 0, 0, 0, 255, 0}, {1, 0, 0, 0, 255, 0}, {2, 0, 0, 0, 255, 0}, {3, 255, 0, 0, 255, 0}});
             return p.Export(false);
         }},
        {"wipe8",
         [] {
             TFixtureProject p(8);
             Moving(p, 8, 8, 8, true);
             return p.Export(false);
         }},
        {"chase16-comment",
         [] {
             TFixtureProject p(16);
             Moving(p, 16, 10, 3, false);
             return p.Export(true);
         }},
        {"random40",
         [] {
             TFixtureProject p(40);
             Random(p, 11, 40, 14);
             return p.Export(false);
         }},
        {"random40-comment",
         [] {
             TFixtureProject p(40);
             Random(p, 12, 40, 14);
             return p.Export(true);
         }},
        {"random40-frame6",
         [] {
             TFixtureProject p(40);
             Random(p, 13, 40, 14);
             // Index 5 is the sixth frame, hence the 6 in the case's name.
             return p.Export(true, 5);
         }},
        {"random300",
         [] {
             TFixtureProject p(300);
             Random(p, 14, 300, 6);
             return p.Export(false);
         }},
        {"swapped",
         [] {
             // Ids that are not the entries' positions.
             TFixtureProject p(4);
             p.Frame(3, {{1, 0, 0, 255, 255, 0}, {0, 255, 0, 0, 255, 9}, {3, 0, 255, 0, 7, 0}, {2, 0, 255, 0, 7, 0}});
             // Only the entry with id 2 changes, taking the look of id 1.
             p.Frame(3, {{1, 0, 0, 255, 255, 0}, {0, 255, 0, 0, 255, 9}, {3, 0, 255, 0, 7, 0}, {2, 0, 0, 255, 255, 0}});
             return p.Export(false);
         }},
    };
    const QDir data(QStringLiteral(CUEWRIGHT_TEST_DATA "/plainexport"));
    for (const TGoldenCase& c : cases) {
        const QString name = QString::fromLatin1(c.file) + QStringLiteral(".sc");
        const QByteArray script = c.script();
        const QByteArray golden = ReadGolden(data.filePath(name));
        // A mismatch is recorded without ending the test, so the remaining cases still run.
        if (script != golden) {
            // What came out, for a diff against the expected file.
            const QString actual = QDir::temp().filePath(QStringLiteral("plainexport-") + name);
            QFile out(actual);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(script);
            ADD_FAILURE() << c.file << ": the script differs from " << data.filePath(name).toStdString()
                          << "; it was written to " << actual.toStdString();
        }
    }
}
