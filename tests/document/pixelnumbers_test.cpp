// A lamp's number, the one its circle shows and scripts address it by, is
// its place in the layout: through additions, deletions, undo and redo, and
// for files that were numbered otherwise.

#include "document/document.h"
#include "document/layoutsteps.h"
#include "script/core/fakeinterpreterhost.h"
#include "scriptgen/exporter.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

void ExpectNumbersArePlaces(const TProject& project, const std::string& when)
{
    SCOPED_TRACE(when);
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    for (int i = 0; i < pixels.Count(); ++i) {
        EXPECT_EQ(pixels[i]->Id(), i) << "pixel at place " << i;
        EXPECT_EQ(pixels[i]->LabelNumber(), i);
    }
    for (int f = 0; f < project.FrameCount(); ++f) {
        const std::vector<TFramePixel>& entries = project.Frame(f)->Pixels();
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].Id(), qint32(i)) << "frame " << f << " entry " << i;
    }
}

// Exports the animation, runs the script from dark lamps and checks that at
// the k-th wait every lamp shows what entry i of frame k holds for place i.
void ExpectTheScriptLightsEveryLampAsItsFrameSays(TProject& project, TTestHost& host)
{
    for (const bool optimize : {false, true}) {
        SCOPED_TRACE(optimize ? "optimised" : "plain");
        host.Values.Optimize = optimize;
        QStringList lines;
        ASSERT_TRUE(ExportToScript(project, lines).has_value());
        // No pixel map names a place that neither the layout nor a frame has.
        size_t places = size_t(project.PixelCount());
        for (const TFrame* frame : project.Frames())
            places = std::max(places, frame->Pixels().size());
        for (const QString& line : lines) {
            if (!line.startsWith(QStringLiteral("PM=")))
                continue;
            for (qsizetype at = 3; at + 2 <= line.size(); at += 2)
                EXPECT_LT(size_t(line.mid(at, 2).toInt(nullptr, 16)), places) << line.toStdString();
        }

        project.ResetColors();
        TFakeInterpreterHost script;
        script.Owner = &project;
        script.Lines = lines;
        // The editor's last line never runs.
        script.Lines << QString();
        TInterpreter interpreter(script);
        interpreter.StartDebug(project.Template().Pixels());
        for (qsizetype step = 0; interpreter.Debug() && step <= script.Lines.size(); ++step)
            interpreter.Step();

        ASSERT_EQ(script.Shows.size(), size_t(project.FrameCount()));
        for (int f = 0; f < project.FrameCount(); ++f) {
            const std::vector<TFramePixel>& entries = project.Frame(f)->Pixels();
            const std::vector<TPixelValues>& shown = script.Shows[size_t(f)];
            for (size_t i = 0; i < entries.size() && i < shown.size(); ++i) {
                const TFramePixel& e = entries[i];
                EXPECT_EQ(shown[i], (TPixelValues{e.R(), e.G(), e.B(), e.Bright(), e.Fade()}))
                    << "frame " << f << ", lamp at place " << i;
            }
        }
    }
}

// Every lamp of the template in a colour of its own, different for each round.
void PaintLamps(TProject& project, int round)
{
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    for (int i = 0; i < pixels.Count(); ++i)
        pixels[i]->StoreColor(quint8(10 + 13 * i), quint8(200 - 7 * i), quint8(40 * round + 1), 255, 0);
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PixelNumbersTest, AfterADeletionTheNextLampTakesTheNextPlaceAndTheScriptReachesIt)
{
    TTestHost host;
    host.Values.Duration = 5;
    TDocument document;
    document.SetProject(std::make_unique<TProject>(host));
    TProject& project = *document.Project();
    for (int i = 0; i < 16; ++i)
        document.AddPixel(26 + 26 * i, 26);
    PaintLamps(project, 0);
    document.AddFrame();

    project.Selection().Add(project.Template().Pixels()[3]);
    document.DeleteSelected();
    ExpectNumbersArePlaces(project, "after the deletion");
    TPixel* added = document.AddPixel(26, 80);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Id(), 15) << "the place after the last, not the 17th number handed out";
    PaintLamps(project, 1);
    document.AddFrame();
    ExpectNumbersArePlaces(project, "after adding again");
    ExpectTheScriptLightsEveryLampAsItsFrameSays(project, host);

    QUndoStack& history = document.UndoStack();
    const int steps = history.count();
    while (history.canUndo()) {
        history.undo();
        ExpectNumbersArePlaces(project, "undone to step " + std::to_string(history.index()));
    }
    EXPECT_EQ(project.PixelCount(), 0);
    while (history.canRedo()) {
        history.redo();
        ExpectNumbersArePlaces(project, "redone to step " + std::to_string(history.index()));
    }
    EXPECT_EQ(history.index(), steps);
    ExpectTheScriptLightsEveryLampAsItsFrameSays(project, host);

    // Undoing the deletion alone puts the lamp back at its place, numbered so,
    // and the lamps after it take their old numbers again.
    // 16 additions, a frame, the deletion.
    history.setIndex(16 + 1 + 1);
    ASSERT_EQ(project.PixelCount(), 15);
    history.undo();
    ASSERT_EQ(project.PixelCount(), 16);
    ExpectNumbersArePlaces(project, "with the deletion undone");
    EXPECT_EQ(document.AddPixel(26, 110)->Id(), 16);
}

TEST(PixelNumbersTest, AFileNumberedOtherwiseOpensNumberedByPlaceWithEveryEntryOnItsLamp)
{
    // Written while numbers ran on after deletions: lamps 0, 4, 4 (a number
    // two share) and 9. Clones name their parents by those numbers; frame 2
    // was made before the last lamp came, frame 3 has an entry beyond them.
    // Fitted, frame 2 has the last lamp as it opens and frame 3 no more.
    const auto file = [](qint32 second, qint32 third, qint32 last, qint32 beyond, bool fitted = false) {
        TProjectBuilder builder;
        builder
            .Description("old hall")
            .Pixel(26, 26, 0, 0, 0, 0, 255)
            .Pixel(52, 26, second, 0, 0, 0, 255)
            .Pixel(78, 26, third, 0, 0, 0, 128, -3)
            .Pixel(104, 26, last, 0, 0, 0, 255)
            .Clone(last, 104, 60)
            .Clone(second, 52, 60)
            .Frame(3)
            .Entry(0, 200, 0, 0, 255)
            .Entry(second, 0, 200, 0, 255)
            .Entry(third, 0, 0, 200, 255)
            .Entry(last, 90, 90, 0, 255)
            .Frame(4)
            .Entry(0, 1, 2, 3, 255)
            .Entry(second, 4, 5, 6, 255)
            .Entry(third, 7, 8, 9, 255);
        if (fitted)
            builder.Entry(last, 0, 0, 0, 255);
        builder.Frame(5)
            .Entry(0, 10, 0, 0, 255)
            .Entry(second, 0, 10, 0, 255)
            .Entry(third, 0, 0, 10, 255)
            .Entry(last, 10, 10, 0, 255);
        if (!fitted)
            builder.Entry(beyond, 20, 20, 20, 255);
        return builder;
    };
    QTemporaryDir dir;
    const QString old = file(4, 4, 9, 12).WriteTo(dir, QStringLiteral("old.lcwbp"));
    TTestHost host;
    host.Values.Duration = 1;
    TOpenResult opened = TProject::Open(host, old);
    ASSERT_TRUE(opened.Ok()) << opened.Error.toStdString();
    TProject& project = *opened.Project;

    ExpectNumbersArePlaces(project, "opened");
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    ASSERT_EQ(project.CloneCount(), 2);
    EXPECT_EQ(project.Template().Clones()[0]->Parent(), pixels[3]);
    EXPECT_EQ(project.Template().Clones()[0]->LabelNumber(), 4 + 3);
    EXPECT_EQ(project.Template().Clones()[1]->Parent(), pixels[1]) << "the first pixel of a shared number";
    // Each entry stays with the lamp at its place: colours, brightness, fade.
    EXPECT_EQ(project.Frame(0)->Pixels()[3].PlainColor(), RGBToColor(90, 90, 0));
    EXPECT_EQ(project.Frame(1)->Pixels()[2].PlainColor(), RGBToColor(7, 8, 9));
    EXPECT_EQ(project.Frame(1)->Pixels().size(), 4u);
    EXPECT_EQ(project.Frame(2)->Pixels().size(), 4u);
    EXPECT_EQ(pixels[2]->Fade(), -3);
    const auto& log = host.LogEntries();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], TTestLog::TEntry(0, "Pixels renumbered by their places in the layout: "
                                                       "3 pixels and 9 frame entries had other numbers in the file"));
    EXPECT_EQ(log.back().first, 1);
    EXPECT_TRUE(log.back().second.startsWith(QStringLiteral("Frames 2-3 of the file had"))) << log.back().second.toStdString();
    EXPECT_FALSE(project.Modyfied()) << "opening the file again gives the same numbers";
    ExpectTheScriptLightsEveryLampAsItsFrameSays(project, host);

    // Saved, the file is numbered by place, and then it reads and saves
    // back byte for byte without a word.
    const QString saved = dir.filePath(QStringLiteral("saved.lcwbp"));
    project.SetFileName(saved);
    ASSERT_EQ(project.Save(project.FileName()), QString());
    EXPECT_EQ(Contents(saved), file(1, 2, 3, 4, true).Bytes());
    host.ClearLog();
    TOpenResult again = TProject::Open(host, saved);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(host.LogEntries(), (std::vector<TTestLog::TEntry>{{0, "Open project file \"" + saved + "\""}}));
    const QString twice = dir.filePath(QStringLiteral("twice.lcwbp"));
    again.Project->SetFileName(twice);
    ASSERT_EQ(again.Project->Save(again.Project->FileName()), QString());
    EXPECT_EQ(Contents(twice), Contents(saved));
}

TEST(PixelNumbersTest, RewiredLampsKeepTheirColoursInEveryFrameAndUndoRestoresAllExactly)
{
    TTestHost host;
    host.Values.Duration = 5;
    TDocument document;
    document.SetProject(std::make_unique<TProject>(host));
    TProject& project = *document.Project();
    for (int i = 0; i < 8; ++i)
        document.AddPixel(26 + 26 * i, 26);
    for (int round = 0; round < 2; ++round) {
        PaintLamps(project, round);
        document.AddFrame();
    }
    // A frame made before the last two lamps came is shorter than the layout.
    document.AddPixel(26, 80);
    document.AddPixel(52, 80);
    PaintLamps(project, 2);
    document.AddFrame();
    project.Frame(1)->Pixels()[3].SetId(77);

    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    std::vector<TPixel*> before(pixels.begin(), pixels.end());
    std::vector<std::vector<TFramePixel>> framesBefore;
    for (const TFrame* frame : project.Frames())
        framesBefore.push_back(frame->Pixels());
    // What each lamp, known by its place on the screen, shows in each frame.
    const auto picture = [&project] {
        std::map<std::tuple<int, int, int>, TColor> shown;
        for (int f = 0; f < project.FrameCount(); ++f) {
            const std::vector<TFramePixel>& entries = project.Frame(f)->Pixels();
            for (int i = 0; i < project.PixelCount(); ++i) {
                const TPixel* pixel = project.Template().Pixels()[i];
                const TColor colour = size_t(i) < entries.size() ? entries[size_t(i)].PlainColor() : TColor(1);
                shown[{f, pixel->X(), pixel->Y()}] = colour;
            }
        }
        return shown;
    };
    const auto pictureBefore = picture();

    // Lamps 1, 3, 8 and 9 are wired the other way round; the rest stay.
    ASSERT_TRUE(LayoutEdit::Rewire(document, {before[9], before[8], before[3], before[1]}));
    EXPECT_EQ(document.UndoStack().count(), 10 + 3 + 1) << "one step";
    EXPECT_EQ(pixels[1], before[9]);
    EXPECT_EQ(pixels[3], before[8]);
    EXPECT_EQ(pixels[8], before[3]);
    EXPECT_EQ(pixels[9], before[1]);
    EXPECT_EQ(pixels[2], before[2]);
    ExpectNumbersArePlaces(project, "rewired");
    EXPECT_EQ(project.Frame(0)->Pixels().size(), 10u) << "the short frame reaches the lamps that moved";
    // The short frame's lamps 8 and 9 had no entry: the lamps now at 1 and
    // 3 show the look a fitted frame gives them, the others their own.
    auto after = picture();
    for (const int f : {0, 1})
        for (const TPixel* moved : {before[8], before[9]})
            after.erase({f, moved->X(), moved->Y()});
    auto expected = pictureBefore;
    for (const int f : {0, 1})
        for (const TPixel* moved : {before[8], before[9]})
            expected.erase({f, moved->X(), moved->Y()});
    EXPECT_EQ(after, expected);
    EXPECT_EQ(project.Frame(2)->Pixels()[1].PlainColor(), framesBefore[2][9].PlainColor());
    ExpectTheScriptLightsEveryLampAsItsFrameSays(project, host);

    document.UndoStack().undo();
    EXPECT_EQ(std::vector<TPixel*>(pixels.begin(), pixels.end()), before);
    for (int f = 0; f < project.FrameCount(); ++f)
        EXPECT_EQ(project.Frame(f)->Pixels(), framesBefore[size_t(f)]) << "frame " << f << ", ids and length too";
    document.UndoStack().redo();
    EXPECT_EQ(pixels[1], before[9]);
    ExpectNumbersArePlaces(project, "redone");

    // The order they have already makes no step.
    EXPECT_FALSE(LayoutEdit::Rewire(document, {pixels[0], pixels[1], pixels[2]}));
    EXPECT_EQ(document.UndoStack().count(), 14);
}
