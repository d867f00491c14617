#include "app/info.h"
#include "project/error.h"
#include "support/windowsfixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStatusTipEvent>
#include <QTableView>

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
