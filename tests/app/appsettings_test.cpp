// The settings object: what it reads from and writes to the settings file
// (the file of earlier versions reads and writes back byte for byte), what it
// tells when a value changes, and the options dialog as its editor.

#include "app/appsettings.h"
#include "app/opt.h"
#include "app/settingseffects.h"
#include "document/document.h"
#include "grid/grid.h"
#include "support/windowsfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// The "[Opt]" section of a settings file, up to the next section, without
// the blank line before it.
QByteArray OptSection(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    const qsizetype start = text.indexOf("[Opt]\n");
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf("\n[", start);
    QByteArray section = text.mid(start, end < 0 ? -1 : end + 1 - start);
    while (section.endsWith("\n\n"))
        section.chop(1);
    return section;
}

// Files the program wrote before its settings were an object of their own:
// what a file said, and the section that program wrote back at its end.
struct TEarlierFile {
    const char* name;
    QByteArray given;
    // Empty: the file is written back as it was given.
    QByteArray written;
    QByteArray Written() const { return written.isEmpty() ? given : written; }
};

const TEarlierFile EarlierFiles[] = {
    {"a first start", "",
     "[Opt]\n"
     "Autosave.Checked=false\n"
     "Autosave.Enabled=true\n"
     "Background.ButtonColor=15790320\n"
     "Bright.Value=255\n"
     "CloneToBottom.Checked=false\n"
     "CloneToFreeSpace.Checked=false\n"
     "CloneToRight.Checked=true\n"
     "CloneVisible.Checked=true\n"
     "Comment.Checked=false\n"
     "Duration.Value=10\n"
     "Fade.Value=0\n"
     "GridHexagon.Checked=false\n"
     "GridShow.Checked=true\n"
     "GridSnap.Checked=true\n"
     "GridSquare.Checked=true\n"
     "HideToolBar.Checked=false\n"
     "InsertScript.Checked=false\n"
     "Interval.Value=5\n"
     "OnTop.Checked=true\n"
     "OneFrame.Checked=false\n"
     "Optimize.Checked=false\n"
     "PixelColor.ButtonColor=0\n"},
    {"every value changed",
     "[Opt]\n"
     "Autosave.Checked=true\n"
     "Autosave.Enabled=true\n"
     "Background.ButtonColor=65280\n"
     "Bright.Value=99\n"
     "CloneToBottom.Checked=true\n"
     "CloneToFreeSpace.Checked=true\n"
     "CloneToRight.Checked=false\n"
     "CloneVisible.Checked=false\n"
     "Comment.Checked=true\n"
     "Duration.Value=33\n"
     "Fade.Value=-7\n"
     "GridHexagon.Checked=true\n"
     "GridShow.Checked=false\n"
     "GridSnap.Checked=false\n"
     "GridSquare.Checked=false\n"
     "HideToolBar.Checked=true\n"
     "InsertScript.Checked=true\n"
     "Interval.Value=12\n"
     "OnTop.Checked=false\n"
     "OneFrame.Checked=true\n"
     "Optimize.Checked=true\n"
     "PixelColor.ButtonColor=1193046\n",
     {}},
    // Edited by hand: both choices of a pair ticked, none ticked, numbers out
    // of range or unreadable, colours beyond 24 bits, a key of nobody's.
    {"a file edited by hand",
     "[Opt]\n"
     "Autosave.Checked=yes\n"
     "Autosave.Enabled=false\n"
     "Background.ButtonColor=-1\n"
     "Bright.Value=-20\n"
     "CloneToBottom.Checked=false\n"
     "CloneToRight.Checked=false\n"
     "Duration.Value=1000\n"
     "Fade.Value=many\n"
     "GridHexagon.Checked=true\n"
     "GridSquare.Checked=true\n"
     "Interval.Value=61\n"
     "PixelColor.ButtonColor=4294967295\n"
     "OnTop.Checked=0\n"
     "Optimize.Checked=\n"
     "Other.Key=kept\n",
     "[Opt]\n"
     "Autosave.Checked=true\n"
     "Autosave.Enabled=false\n"
     "Background.ButtonColor=16777215\n"
     "Bright.Value=0\n"
     "CloneToBottom.Checked=false\n"
     "CloneToFreeSpace.Checked=false\n"
     "CloneToRight.Checked=true\n"
     "CloneVisible.Checked=true\n"
     "Comment.Checked=false\n"
     "Duration.Value=255\n"
     "Fade.Value=0\n"
     "GridHexagon.Checked=false\n"
     "GridShow.Checked=true\n"
     "GridSnap.Checked=true\n"
     "GridSquare.Checked=true\n"
     "HideToolBar.Checked=false\n"
     "InsertScript.Checked=false\n"
     "Interval.Value=60\n"
     "OnTop.Checked=false\n"
     "OneFrame.Checked=false\n"
     "Optimize.Checked=false\n"
     "Other.Key=kept\n"
     "PixelColor.ButtonColor=16777215\n"},
};

class AppSettingsTest : public WindowsFixture {
protected:
    TOpt& Opt() const { return *FWindows->Opt; }
    TSettings& Settings() const { return FWindows->Settings(); }
    template <class T>
    T* Control(const char* name) const
    {
        T* control = Opt().findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

TEST_F(AppSettingsTest, AFileOfEarlierVersionsIsReadAndWrittenBackAsTheyWroteIt)
{
    for (const TEarlierFile& c : EarlierFiles) {
        // The whole program: read at its start, written at its end.
        FWindows.reset();
        QFile::remove(SettingsFile());
        if (!c.given.isEmpty())
            WriteTempFile(QStringLiteral("cuewright.ini"), c.given);
        MakeWindows();
        FWindows.reset();
        EXPECT_EQ(OptSection(SettingsFile()).toStdString(), c.Written().toStdString()) << c.name;

        // The object on its own, into a file of nothing else.
        TSettings settings;
        const QString given = WriteTempFile(QStringLiteral("given.ini"), c.given);
        const QString written = TempPath(QStringLiteral("written.ini"));
        QFile::remove(written);
        {
            QSettings in(given, QSettings::IniFormat);
            in.beginGroup(QStringLiteral("Opt"));
            settings.Load(in);
            QSettings out(written, QSettings::IniFormat);
            out.beginGroup(QStringLiteral("Opt"));
            settings.Save(out);
        }
        QByteArray expected = c.Written();
        expected.replace("Other.Key=kept\n", "");
        EXPECT_EQ(OptSection(written).toStdString(), expected.toStdString()) << c.name;
    }
    // The next start finds the edited file's values, and the dialog shows them.
    RestartWindows();
    EXPECT_FALSE(Control<QCheckBox>("Autosave")->isEnabled()) << "the file took the box away";
    EXPECT_TRUE(Control<QSpinBox>("Interval")->isEnabled()) << "it follows the box's tick, not its state";
    EXPECT_EQ(Control<QSpinBox>("Interval")->value(), 60);
    EXPECT_EQ(Settings().PixelColor(), 0xFFFFFFu);
}

TEST_F(AppSettingsTest, ASetterTellsOnlyARealChangeAndHoldsNumbersInTheirRange)
{
    using TKey = TSettings::TKey;
    struct Case {
        const char* name;
        TKey key;
        std::function<void(TSettings&)> set;
        std::function<bool(const TSettings&)> holds;
    };
    const Case cases[] = {
        {"grid shown", TKey::GridShow, [](TSettings& s) { s.SetGridShow(false); },
         [](const TSettings& s) { return !s.GridShow() && !s.Values().GridShow; }},
        {"hexagon grid", TKey::GridSquare, [](TSettings& s) { s.SetGridSquare(false); },
         [](const TSettings& s) { return !s.Values().GridSquare && s.Values().GridHexagon; }},
        {"clones below", TKey::CloneToRight, [](TSettings& s) { s.SetCloneToRight(false); },
         [](const TSettings& s) { return !s.CloneToRight(); }},
        {"fade below its range", TKey::Fade, [](TSettings& s) { s.SetFade(-1000); },
         [](const TSettings& s) { return s.Fade() == -128; }},
        {"bright below its range", TKey::Bright, [](TSettings& s) { s.SetBright(-5); },
         [](const TSettings& s) { return s.Bright() == 0; }},
        // 255 is the default: held at the bound, it is no change at all.
        {"bright held at its default", TKey::Bright, [](TSettings& s) { s.SetBright(256); }, nullptr},
        {"duration", TKey::Duration, [](TSettings& s) { s.SetDuration(-3); },
         [](const TSettings& s) { return s.Duration() == 0; }},
        {"interval", TKey::Interval, [](TSettings& s) { s.SetInterval(90); },
         [](const TSettings& s) { return s.Interval() == 60; }},
        {"colour beyond 24 bits", TKey::PixelColor, [](TSettings& s) { s.SetPixelColor(0xFF123456); },
         [](const TSettings& s) { return s.PixelColor() == 0x123456u; }},
        {"the same value", TKey::OnTop, [](TSettings& s) { s.SetOnTop(true); }, nullptr},
    };
    for (const Case& c : cases) {
        TSettings settings;
        QSignalSpy changed(&settings, &TSettings::Changed);
        c.set(settings);
        if (!c.holds) {
            EXPECT_EQ(changed.count(), 0) << c.name;
            continue;
        }
        EXPECT_TRUE(c.holds(settings)) << c.name;
        ASSERT_EQ(changed.count(), 1) << c.name;
        EXPECT_EQ(changed.at(0).at(0).value<TKey>(), c.key) << c.name;
        c.set(settings);
        EXPECT_EQ(changed.count(), 1) << c.name << ": set again, nothing changes";
    }
}

TEST_F(AppSettingsTest, TheDialogEditsTheSettingsAndShowsTheirChanges)
{
    Opt().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Opt()));
    QCheckBox* comment = Control<QCheckBox>("Comment");
    ASSERT_FALSE(Settings().Comment());
    // The page with the box first, as the user would.
    auto* pages = Opt().findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->setCurrentIndex(2);
    // On the box, not on the empty end of its row.
    QTest::mouseClick(comment, Qt::LeftButton, {}, QPoint(8, comment->height() / 2));
    EXPECT_TRUE(Settings().Comment());

    QSpinBox* fade = Control<QSpinBox>("Fade");
    pages->setCurrentIndex(1);
    fade->setFocus();
    QTest::keyClick(fade, Qt::Key_Up);
    EXPECT_EQ(Settings().Fade(), 1);

    // Changes from elsewhere reach the controls.
    Settings().SetGridSquare(false);
    EXPECT_TRUE(Control<QRadioButton>("GridHexagon")->isChecked());
    Settings().SetAutosave(true);
    EXPECT_TRUE(Control<QCheckBox>("Autosave")->isChecked());
    EXPECT_TRUE(Control<QSpinBox>("Interval")->isEnabled());

    // Escape closes the dialog; there is no Cancel, every change stays.
    QTest::keyClick(&Opt(), Qt::Key_Escape);
    EXPECT_FALSE(Opt().isVisible());
    EXPECT_TRUE(Settings().Comment());
    EXPECT_EQ(Settings().Fade(), 1);
}

TEST_F(AppSettingsTest, AChangeWithoutInputReachesTheFileToo)
{
    Settings().SetInterval(17);
    EXPECT_TRUE(RunUntil([this] { return OptSection(SettingsFile()).contains("Interval.Value=17\n"); }))
        << "the change waited for the end of the program";
}

// The readers take the settings, whether the dialog was ever shown or not.
TEST_F(AppSettingsTest, ANewProjectAndItsFramesTakeTheSettingsNotTheDialog)
{
    TOptionValues values;
    values.CloneVisible = false;
    values.GridSquare = false;
    values.GridHexagon = true;
    values.Duration = 42;
    Settings().SetValues(values);
    StartWith({QStringLiteral("-N")});
    TProject* project = FWindows->WorkScreen->Project();
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(project->CloneVisible());
    EXPECT_NE(dynamic_cast<const THexagonGrid*>(&project->Grid()), nullptr);
    EXPECT_EQ(project->NewFrame()->Time(), 42);
}

// Only the values that act on the project do, each in its own way: a new
// grid only for another kind, an undo step only for the clones.
TEST_F(AppSettingsTest, OnlyTheProjectsOwnSettingsActOnIt)
{
    StartWith({QStringLiteral("-N")});
    FWindows->LCW->show();
    TProject* project = FWindows->WorkScreen->Project();
    ASSERT_NE(project, nullptr);
    const TGrid* grid = &project->Grid();
    const int steps = FWindows->Document().UndoStack().count();

    Settings().SetFade(5);
    Settings().SetBackground(0x0000FF);
    Settings().SetGridShow(false);
    Settings().SetGridSnap(false);
    EXPECT_EQ(&project->Grid(), grid) << "the grid stays the same one";
    EXPECT_FALSE(grid->Visibled());
    EXPECT_FALSE(grid->Enabled());
    EXPECT_EQ(FWindows->Document().UndoStack().count(), steps);

    Settings().SetCloneVisible(false);
    EXPECT_FALSE(project->CloneVisible());
    EXPECT_EQ(FWindows->Document().UndoStack().count(), steps + 1);
}

} // namespace
