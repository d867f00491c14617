#include "ui/actiontable.h"
#include "app/info.h"
#include "app/opt.h"
#include "script/ui/scriptpanel.h"
#include "project/error.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QHelpEvent>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTest>

#include <functional>
#include <new>

using ApplicationTest = WindowsFixture;

TEST_F(ApplicationTest, AnExceptionInTheEventLoopIsLoggedAndTheProgramGoesOn)
{
    const struct {
        std::function<void()> Throw;
        const char* Logged;
    } cases[] = {
        {[] { throw EError(QStringLiteral("Stream read error")); }, "Stream read error"},
        // Whatever asked for the memory is given up; the user reads why.
        {[] { throw std::bad_alloc(); }, "Out of memory"},
    };
    for (const auto& c : cases) {
        QMetaObject::invokeMethod(qApp, c.Throw, Qt::QueuedConnection);
        QApplication::processEvents();
        EXPECT_EQ(LogEntries().back(), TEntry(2, c.Logged));
    }
    bool ranAfter = false;
    QMetaObject::invokeMethod(qApp, [&ranAfter] { ranAfter = true; }, Qt::QueuedConnection);
    QApplication::processEvents();
    EXPECT_TRUE(ranAfter);
}

TEST_F(ApplicationTest, HintsGoToTheInfoPanelAndNeverPopUp)
{
    QWidget* list = FWindows->Log->LogList();
    QStatusTipEvent tip(QStringLiteral("Log panel"));
    // Sent directly to the list, so no mouse position or shown window is needed for the hint to
    // travel.
    QApplication::sendEvent(list, &tip);
    EXPECT_EQ(FWindows->Info->HintText(), "Log panel");

    // A tooltip request is swallowed; the hint box shows the control's hint.
    QWidget bare;
    // The widget has neither a parent nor a status tip, so the search for a hint finds nothing at
    // all.
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    EXPECT_TRUE(QApplication::sendEvent(&bare, &help));
    EXPECT_EQ(FWindows->Info->HintText(), " ") << "no hint anywhere leaves a single blank";
}

TEST_F(ApplicationTest, InnerPartsOfAControlShowTheControlsHint)
{
    // A part without a hint of its own shows the nearest hint around it,
    // instead of clearing the box a second after the control's hint came.
    QWidget* list = FWindows->Log->LogList();
    // With its own tip gone, the list can only show the hint of the panel around it.
    list->setStatusTip(QString());
    // Takes the first spin box with a status tip in any window. Its inner line edit serves below
    // as a part without a hint.
    QSpinBox* spin = nullptr;
    for (QWidget* window : FWindows->All())
        for (QSpinBox* candidate : window->findChildren<QSpinBox*>())
            if (!spin && !candidate->statusTip().isEmpty())
                spin = candidate;
    ASSERT_NE(spin, nullptr);
    QMenu* menu = FWindows->LCW->Menus().Project;
    // Shown, so that its entries have their places.
    menu->popup(QPoint(0, 0));
    // actionGeometry gives a useful rectangle only once the menu is laid out, which is why the
    // menu is opened first.
    const QPoint onOpen = menu->actionGeometry(FWindows->LCW->Actions()["ActOpen"]).center();
    // At is the point of the request inside the widget. It defaults to a corner, and only the menu
    // needs a real place, as its hint depends on the entry under the point.
    struct Case {
        const char* Name;
        QWidget* Widget;
        QString Hint;
        QPoint At = {1, 1};
    };
    const Case cases[] = {
        {"a list in a panel", list, FWindows->Log->statusTip()},
        {"the number part of a spin box", spin->findChild<QLineEdit*>(), spin->statusTip()},
        {"the bare part of the tool bar", FWindows->LCW->Menus().ToolBar1, "Command buttons panel"},
        {"a menu shows its item's", menu, "Open project file", onOpen},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.Widget, nullptr) << c.Name;
        // Guards the comparison below: an empty expected hint would prove nothing.
        ASSERT_FALSE(c.Hint.isEmpty()) << c.Name;
        // Emptied before each request, so a hint left over from the previous case cannot pass for
        // the new one.
        FWindows->Info->SetHintText(QString());
        QHelpEvent help(QEvent::ToolTip, c.At, c.Widget->mapToGlobal(c.At));
        QApplication::sendEvent(c.Widget, &help);
        EXPECT_EQ(FWindows->Info->HintText(), c.Hint) << c.Name;
    }
    menu->hide();
}

TEST_F(ApplicationTest, ACommandThatFailsIsLoggedAndLeavesTheProgramAsItWas)
{
    // Nothing is created at this path, so reading it has to fail after the dialog has been
    // answered.
    const QString missing = TempPath(QStringLiteral("missing.sc"));
    FPrompter->FileNames = {missing};
    // Queued as a click is: through the event loop, not called directly.
    QAction* open = FWindows->LCW->Actions()["ActScriptOpen"];
    QMetaObject::invokeMethod(open, &QAction::trigger, Qt::QueuedConnection);
    QApplication::processEvents();
    // Has to come before back(), which is undefined on an empty list.
    ASSERT_FALSE(LogEntries().empty());
    EXPECT_EQ(LogEntries().back().first, 2);
    EXPECT_TRUE(LogEntries().back().second.contains(QStringLiteral("missing.sc")));
    // The title still names no file, so the failed opening did not get as far as taking over the
    // new name.
    EXPECT_EQ(FWindows->Script->windowTitle(), "Script [noname]");
}

TEST_F(ApplicationTest, MenuItemHintsGoToTheInfoPanel)
{
    QMenu* menu = FWindows->LCW->Menus().Project;
    menu->popup(QPoint(0, 0));
    // One entry is a plain command and the other a submenu, whose hint sits on its menuAction.
    // Both have to show their text in the same way.
    const std::pair<QAction*, const char*> entries[] = {
        {FWindows->LCW->Actions()["ActOpen"], "Open project file"},
        {FWindows->LCW->Menus().RecentProjects->menuAction(), "Open one of the projects opened or saved last"},
    };
    for (const auto& [entry, hint] : entries) {
        const QPoint at = menu->actionGeometry(entry).center();
        // Hovering an entry is what makes the menu announce its hint, so a move is simulated here
        // and no event is built by hand.
        QTest::mouseMove(menu, at);
        EXPECT_EQ(FWindows->Info->HintText(), hint);
        // Resting there asks for a tooltip, which a menu of its own has not
        // (a submenu does get asked): the entry's hint stays.
        QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
        EXPECT_TRUE(QApplication::sendEvent(menu, &help));
        EXPECT_EQ(FWindows->Info->HintText(), hint);
    }
    menu->hide();
}

TEST_F(ApplicationTest, EveryWindowCarriesTheProgramsIcon)
{
    for (QWidget* window : FWindows->All()) {
        const QIcon icon = window->windowIcon();
        ASSERT_FALSE(icon.isNull()) << window->objectName().toStdString();
        // Drawn from the program's own picture, crisp at any size.
        const QImage picture = icon.pixmap(QSize(64, 64)).toImage();
        // The size is asserted first because the pixels read below must lie inside the picture.
        ASSERT_EQ(picture.size(), QSize(64, 64));
        EXPECT_GT(qAlpha(picture.pixel(32, 32)), 200) << "opaque in the middle";
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "a rounded corner";
    }
    // Desktops on Linux use this name to match the windows with the installed desktop entry and
    // its icon.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.cuewright.Cuewright");
}
