#include "ui/actiontable.h"
#include "app/info.h"
#include "script/scriptpanel.h"
#include "project/error.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QHelpEvent>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTest>

using ApplicationTest = WindowsFixture;

TEST_F(ApplicationTest, AnExceptionInTheEventLoopIsLoggedAndTheProgramGoesOn)
{
    QMetaObject::invokeMethod(
        qApp, [] { throw EError(QStringLiteral("Stream read error")); }, Qt::QueuedConnection);
    QApplication::processEvents();
    EXPECT_EQ(LogEntries().back(), TEntry(2, "Stream read error"));
    bool ranAfter = false;
    QMetaObject::invokeMethod(qApp, [&ranAfter] { ranAfter = true; }, Qt::QueuedConnection);
    QApplication::processEvents();
    EXPECT_TRUE(ranAfter);
}

TEST_F(ApplicationTest, HintsGoToTheInfoPanelAndNeverPopUp)
{
    QWidget* list = FWindows->Log->LogList();
    QStatusTipEvent tip(QStringLiteral("Log panel"));
    QApplication::sendEvent(list, &tip);
    EXPECT_EQ(FWindows->Info->HintText(), "Log panel");

    // A tooltip request is swallowed; the hint box shows the control's hint.
    list->setStatusTip(QString());
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), list->mapToGlobal(QPoint(1, 1)));
    EXPECT_TRUE(QApplication::sendEvent(list, &help));
    EXPECT_EQ(FWindows->Info->HintText(), " ") << "an empty hint leaves a single blank";
}

TEST_F(ApplicationTest, ACommandThatFailsIsLoggedAndLeavesTheProgramAsItWas)
{
    const QString missing = TempPath(QStringLiteral("missing.sc"));
    FPrompter->FileNames = {missing};
    // Queued as a click is: through the event loop, not called directly.
    QAction* open = FWindows->LCW->Actions()["ActScriptOpen"];
    QMetaObject::invokeMethod(open, &QAction::trigger, Qt::QueuedConnection);
    QApplication::processEvents();
    ASSERT_FALSE(LogEntries().empty());
    EXPECT_EQ(LogEntries().back().first, 2);
    EXPECT_TRUE(LogEntries().back().second.contains(QStringLiteral("missing.sc")));
    EXPECT_EQ(FWindows->Script->windowTitle(), "Script [noname]");
}

TEST_F(ApplicationTest, MenuItemHintsGoToTheInfoPanel)
{
    QMenu* menu = FWindows->LCW->Menus().Project;
    menu->popup(QPoint(0, 0));
    const std::pair<QAction*, const char*> entries[] = {
        {FWindows->LCW->Actions()["ActOpen"], "Open project file"},
        {FWindows->LCW->Menus().RecentProjects->menuAction(), "Open one of the projects opened or saved last"},
    };
    for (const auto& [entry, hint] : entries) {
        const QPoint at = menu->actionGeometry(entry).center();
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
        ASSERT_EQ(picture.size(), QSize(64, 64));
        EXPECT_GT(qAlpha(picture.pixel(32, 32)), 200) << "opaque in the middle";
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "a rounded corner";
    }
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.cuewright.Cuewright");
}
