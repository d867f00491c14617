// The Watch panel as the user sees it while debugging: what its labels show
// after each step and during a run, how often it reads the interpreter at
// the top speed, its command and key, and its place in the window layout.

#include "script/ui/watchpanel.h"
#include "app/layoutfile.h"
#include "project/project.h"
#include "script/core/interpreter.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/statebytes.h"
#include "support/windowsfixture.h"
#include "ui/actiontable.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using TTexts = std::map<QString, QString>;

// A project of two pixels, the script panel and the Watch panel shown.
class WatchPanelTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        TProject* project = StartWithEmptyProject();
        for (const QPoint& at : {QPoint(40, 40), QPoint(100, 40)})
            project->AddPixel(0, 0)->StorePosition(at.x(), at.y());
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        FWindows->LCW->ShowPanel(&Script());
        RunCommand("ActWatch");
        Settle();
    }

    TScript& Script() const { return *FWindows->Script; }
    TInterpreter& Interp() const { return Script().Interpreter(); }
    TWatchPanel& Watch() const { return *FWindows->Watch; }
    QTimer* RefreshTimer() const { return Watch().findChild<QTimer*>(QStringLiteral("RefreshTimer")); }

    void Load(const QStringList& lines) { Script().Editor()->SetLines(lines); }

    // Until the panel has shown the last change.
    void Settle() { ASSERT_TRUE(RunUntil([this] { return !RefreshTimer()->isActive(); })); }

    // Every value the panel shows, by the name of its label.
    TTexts Shown() const
    {
        TTexts texts;
        for (const QLabel* label : Watch().findChildren<QLabel*>())
            if (!label->objectName().isEmpty() && label->objectName() != QLatin1String("PenSwatch"))
                texts[label->objectName()] = label->text();
        return texts;
    }
    QString Text(const char* name) const
    {
        const auto* label = Watch().findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
    }
    QColor Swatch() const
    {
        const auto* label = Watch().findChild<QLabel*>(QStringLiteral("PenSwatch"));
        const QImage image = label ? label->pixmap().toImage() : QImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    bool ValuesEnabled() const { return Watch().findChild<QLabel*>(QStringLiteral("V0Hex"))->isEnabled(); }

    // The values of an interpreter that has done nothing yet.
    static TTexts Fresh()
    {
        TTexts texts{{"PenColor", "000000"}, {"PenFadeHex", "00"}, {"PenFadeDec", "0"}, {"PenBrightHex", "00"},
                     {"PenBrightDec", "0"},  {"Reverse", "off"},   {"Loops", "none"},   {"WaitCounter", "0"},
                     {"NextLine", "-"}};
        for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"}) {
            texts[QStringLiteral("V%1Hex").arg(QLatin1String(digit))] = QStringLiteral("00");
            texts[QStringLiteral("V%1Dec").arg(QLatin1String(digit))] = QStringLiteral("0");
        }
        return texts;
    }
};

} // namespace

TEST_F(WatchPanelTest, EachStepShowsTheInterpretersStateAndDebugOffGreysIt)
{
    EXPECT_EQ(Shown(), Fresh());
    EXPECT_FALSE(ValuesEnabled()) << "no debugging yet";

    Load({"V3=2A VF=FF", "PC=FF8000 PF=F8 PB=80", "RPT", "REV V0=02 RPT V1+01 LV0", "WT=05", "CLR", ""});
    RunCommand("ActDebug");
    Settle();
    TTexts expected = Fresh();
    expected["NextLine"] = "1";
    EXPECT_EQ(Shown(), expected) << "debugging starts on line 1";
    EXPECT_TRUE(ValuesEnabled());

    struct Step {
        const char* What;
        std::vector<std::pair<const char*, const char*>> Changes;
    };
    const Step steps[] = {
        {"variables", {{"NextLine", "2"}, {"V3Hex", "2A"}, {"V3Dec", "42"}, {"VFHex", "FF"}, {"VFDec", "255"}}},
        {"the pen; its fade acts as a signed byte",
         {{"NextLine", "3"}, {"PenColor", "FF8000"}, {"PenFadeHex", "F8"}, {"PenFadeDec", "-8"},
          {"PenBrightHex", "80"}, {"PenBrightDec", "128"}}},
        {"RPT alone on its line: the loop starts at the next line", {{"NextLine", "4"}, {"Loops", "4:0"}}},
        // The inner RPT's third character is the line's 13th; the loop end
        // goes back there, so line 4 is next again.
        {"REV, and a loop opened and closed on the same line",
         {{"Reverse", "on"}, {"V0Hex", "01"}, {"V0Dec", "1"}, {"V1Hex", "01"}, {"V1Dec", "1"},
          {"Loops", "4:0, 4:13"}}},
        {"the inner loop's second pass", {{"V0Hex", "00"}, {"V0Dec", "0"}, {"V1Hex", "02"}, {"V1Dec", "2"}}},
        {"the inner loop closes, innermost last",
         {{"NextLine", "5"}, {"V1Hex", "03"}, {"V1Dec", "3"}, {"Loops", "4:0"}}},
        {"a wait in single steps leaves the wait counter alone", {{"NextLine", "6"}}},
        {"CLR keeps the reverse flag and sets the brightness to 255",
         {{"NextLine", "7"}, {"V1Hex", "00"}, {"V1Dec", "0"}, {"V3Hex", "00"}, {"V3Dec", "0"}, {"VFHex", "00"},
          {"VFDec", "0"}, {"PenColor", "000000"}, {"PenFadeHex", "00"}, {"PenFadeDec", "0"}, {"PenBrightHex", "FF"},
          {"PenBrightDec", "255"}, {"Loops", "none"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        RunCommand("ActDebugStep");
        Settle();
        for (const auto& [name, text] : step.Changes)
            expected[QLatin1String(name)] = QLatin1String(text);
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(Swatch(), QColor::fromString(QLatin1Char('#') + expected["PenColor"]))
            << "the swatch shows the pen colour";
        EXPECT_TRUE(ValuesEnabled());
    }

    // Fetching the last line ends debugging: the values stay, greyed.
    RunCommand("ActDebugStep");
    Settle();
    ASSERT_FALSE(Interp().Debug());
    expected["NextLine"] = "-";
    EXPECT_EQ(Shown(), expected);
    EXPECT_FALSE(ValuesEnabled());

    // The next debug run starts with what the last one left; switching
    // debugging off leaves no next line.
    RunCommand("ActDebug");
    Settle();
    expected["NextLine"] = "1";
    EXPECT_EQ(Shown(), expected);
    EXPECT_TRUE(ValuesEnabled());
    RunCommand("ActDebug");
    Settle();
    expected["NextLine"] = "-";
    EXPECT_EQ(Shown(), expected);
    EXPECT_FALSE(ValuesEnabled());
}

TEST_F(WatchPanelTest, EveryTickOfASlowRunIsShownWithItsWaitCounterAlsoAcrossAStop)
{
    Load({"PC=FF0000 PB=FF PM=00 WT=03", "V0=01", ""});
    RunCommand("ActDebug");
    Script().RunSpeed()->setValue(3);
    Settle();
    // Read after each refresh of the panel: connected after the panel's own
    // handler. The run is stopped halfway through the wait, when nothing
    // else is left for the panel to show.
    QAction* stop = FWindows->LCW->Actions()["ActDebugStop"];
    std::vector<std::pair<QString, QString>> shown;
    QObject::connect(RefreshTimer(), &QTimer::timeout, &Watch(), [&] {
        const std::pair<QString, QString> now{Text("NextLine"), Text("WaitCounter")};
        if (!shown.empty() && shown.back() == now)
            return;
        shown.push_back(now);
        if (now == std::pair<QString, QString>{"2", "2"})
            stop->trigger();
    });
    RunCommand("ActDebugRun");
    ASSERT_TRUE(RunUntil([this] { return !Script().RunTimer()->isActive(); }));
    Settle();
    RunCommand("ActDebugRun");
    ASSERT_TRUE(RunUntil([this] { return !Interp().Debug(); }));
    Settle();
    // The first tick of a run shows a wait step; the wait line's steps are
    // then shown one per tick. The stop leaves one wait step to show, which
    // the next run's first tick shows; the end of the script ends the run.
    const std::vector<std::pair<QString, QString>> expected{{"1", "-1"}, {"2", "3"},  {"2", "2"},  {"2", "0"},
                                                            {"2", "-1"}, {"3", "-1"}, {"-", "0"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Text("V0Dec"), "1");
}

TEST_F(WatchPanelTest, AtTheTopSpeedThePanelFollowsTheRunAtTheDisplaysRateNotPerTick)
{
    Load({"RPT", "V0+01 V0%FA INF", ""});
    RunCommand("ActDebug");
    Script().RunSpeed()->setValue(TDebugRun::MaxRunSpeed);
    Settle();
    QStringList values;
    QObject::connect(RefreshTimer(), &QTimer::timeout, &Watch(), [&] {
        if (values.isEmpty() || values.back() != Text("V0Dec"))
            values << Text("V0Dec");
    });
    const quint64 ticksBefore = Script().TickCount();
    const quint64 refreshesBefore = Watch().RefreshCount();
    QElapsedTimer clock;
    clock.start();
    RunCommand("ActDebugRun");
    // Until the panel has shown a good many states of the run, however fast
    // the machine gets through them.
    RunUntil([&values] { return values.size() >= 10; });
    RunCommand("ActDebugStop");
    const qint64 elapsed = clock.elapsed();
    const quint64 ticks = Script().TickCount() - ticksBefore;
    const quint64 refreshes = Watch().RefreshCount() - refreshesBefore;

    ASSERT_GT(ticks, 2 * refreshes) << "the run outpaced the display, or the panel read every tick";
    EXPECT_LE(refreshes, quint64(elapsed / Watch().RefreshPeriodMs() + 2)) << ticks << " ticks";
    EXPECT_GE(values.size(), 3) << "the panel followed the run while it ran";
    // The run's last state is shown once it stops.
    Settle();
    EXPECT_EQ(Text("V0Dec"), QString::number(Interp().Vars(0)));
    EXPECT_EQ(Text("NextLine"), "2");
    EXPECT_EQ(Text("WaitCounter"), "0") << "a stopped run shows a wait step first when it runs again";
}

TEST_F(WatchPanelTest, AHiddenPanelReadsNothingAndIsUpToDateWhenShownAgain)
{
    Idle();
    EXPECT_FALSE(FWindows->LCW->Actions()["ActWatch"]->isEnabled()) << "the panel is shown";
    Watch().close();
    Idle();
    EXPECT_TRUE(FWindows->LCW->Actions()["ActWatch"]->isEnabled());
    EXPECT_EQ(LogEntries().back().second, "Hide Watch panel");

    Load({"V3=2A", "PC=00FF00 REV", "V0=01", ""});
    const quint64 refreshes = Watch().RefreshCount();
    RunCommand("ActDebug");
    RunCommand("ActDebugStep");
    RunCommand("ActDebugStep");
    Idle();
    EXPECT_EQ(Watch().RefreshCount(), refreshes);

    RunCommand("ActWatch");
    EXPECT_EQ(LogEntries().back().second, "Show Watch panel");
    EXPECT_TRUE(Watch().isVisible());
    EXPECT_EQ(Text("NextLine"), "3");
    EXPECT_EQ(Text("V3Hex"), "2A");
    EXPECT_EQ(Text("PenColor"), "00FF00");
    EXPECT_EQ(Text("Reverse"), "on");
    EXPECT_EQ(Swatch(), QColor(0, 255, 0));
}

TEST_F(WatchPanelTest, AltWShowsThePanelFromTheScriptEditorAndNothingElseTakesTheKey)
{
    const QKeySequence key(Qt::ALT | Qt::Key_W);
    QAction* command = FWindows->LCW->Actions()["ActWatch"];
    EXPECT_EQ(command->shortcut(), key);
    EXPECT_EQ(command->text(), "Watch");
    EXPECT_EQ(command->statusTip(), "Show the debugger's variables, pen and loops");
    for (const QAction* other : FWindows->LCW->Actions().All()) {
        if (other != command) {
            EXPECT_FALSE(other->shortcuts().contains(key)) << other->objectName().toStdString();
        }
    }
    TScriptEditor& editor = *Script().Editor();
    for (const QsciCommand* edit : editor.standardCommands()->commands()) {
        EXPECT_NE(QKeySequence(edit->key()), key) << edit->description().toStdString();
        EXPECT_NE(QKeySequence(edit->alternateKey()), key) << edit->description().toStdString();
    }

    // The main window holds the commands: their keys work while it is shown.
    FWindows->LCW->show();
    Watch().close();
    Load({"PNT"});
    GiveKeyboard(editor);
    ASSERT_TRUE(editor.hasFocus());
    Idle();
    QTest::keyClick(&editor, Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(Watch().isVisible());
    EXPECT_EQ(editor.Lines(), QStringList{"PNT"}) << "the key typed nothing";
}

TEST_F(WatchPanelTest, TheLayoutKeepsThePanelAndALayoutWithoutItStillLoads)
{
    const QString layout = TempPath(QStringLiteral("watch.layout"));
    StartWith({QStringLiteral("-L"), layout});
    QMainWindow& window = *FWindows->LCW;
    window.show();
    window.addDockWidget(Qt::RightDockWidgetArea, &Watch());
    Watch().setFloating(false);
    Watch().show();
    FWindows->LCW->SaveLayout();

    RestartWindows();
    StartWith({QStringLiteral("-L"), layout});
    FWindows->LCW->show();
    Idle();
    EXPECT_TRUE(Watch().isVisible());
    EXPECT_FALSE(Watch().isFloating());
    EXPECT_EQ(FWindows->LCW->dockWidgetArea(&Watch()), Qt::RightDockWidgetArea);

    // A layout written before the panel existed: the log floats, nothing
    // names the Watch panel. It loads; the panel is still there to show.
    const QByteArray state = TStateBytes()
                                 .Header()
                                 .Docks(1)
                                 .Side(3)
                                 .Row(1)
                                 .Floating("Log", 40, 50, 300, 200)
                                 .Corners()
                                 .ToolBars(1)
                                 .ToolBarLine(2, 1)
                                 .ToolBar("ToolBar1")
                                 .Bytes();
    const QByteArray body = "CuewrightLayout 2\nstate " + state.toBase64() + "\n";
    WriteTempFile(QStringLiteral("watch.layout"),
                  body + "checksum " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\n");
    CreateWindows();
    const int before = LogCount();
    StartWith({QStringLiteral("-L"), layout});
    EXPECT_EQ(LogEntries(before),
              std::vector<TEntry>({{0, QStringLiteral("Loading layout from \"%1\"").arg(layout)}}));
    EXPECT_TRUE(FWindows->Log->isVisibleTo(FWindows->LCW));
    EXPECT_TRUE(Watch().isHidden());
    RunCommand("ActWatch");
    EXPECT_TRUE(Watch().isVisible());
}
