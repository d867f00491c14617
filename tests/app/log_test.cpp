/*
 * Checks the log panel through the item model of its table and through the entries the model
 * shows. The tests add lines by way of TLog, then read back text, kind, icon, geometry or
 * visibility. The window set already holds one log line when a test begins, so a test's own lines
 * start at row 1.
 */
#include "ui/logicons.h"
#include "support/windowsfixture.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using LogPanelTest = WindowsFixture;

TEST_F(LogPanelTest, RowsShowKindIconTimeAndUnchangedText)
{
    TLog* log = FWindows->Log;
    log->AddWarning(QStringLiteral("  spaced  "));
    log->AddError(QString());
    log->Add(QStringLiteral("direct debug"), 3);
    const QAbstractItemModel* model = log->LogList()->model();
    // Three lines were added here; the fourth is row 0, written before the test body ran.
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "#");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Time");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Message");
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(time.match(model->index(row, 1).data().toString()).hasMatch());
        EXPECT_EQ(model->index(row, 0).data().toString(), QString()) << "the # column only shows the icon";
        const QIcon icon = model->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        // Copies of a QIcon share a cache key, so equality shows that the row hands out the list's
        // own icon for its kind, not a lookalike.
        EXPECT_EQ(icon.cacheKey(), LogImages()[log->Entries().Kind(row)].cacheKey());
    }
    EXPECT_EQ(model->index(1, 2).data().toString(), "  spaced  ");
    EXPECT_EQ(log->Entries().Kind(1), 1);
    EXPECT_EQ(model->index(2, 2).data().toString(), QString());
    EXPECT_EQ(log->Entries().Kind(2), 2);
    EXPECT_EQ(log->Entries().Kind(3), 3);
}

TEST_F(LogPanelTest, DebugMessagesNeedTheDebugSwitch)
{
    FWindows->Log->AddDebug(QStringLiteral("quiet"));
    // The one entry is the line from the start, so "quiet" was dropped rather than stored.
    EXPECT_EQ(LogCount(), 1);
    StartWith({QStringLiteral("-D")});
    FWindows->Log->AddDebug(QStringLiteral("loud"));
    EXPECT_EQ(LogEntries().back(), TEntry(3, "loud"));
}

TEST_F(LogPanelTest, ImageListHoldsFourKindsAndTheFrameIcon)
{
    // ASSERT, because the loop below would index past the end of a shorter list.
    ASSERT_GE(LogImages().size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QImage image = LogImages()[i].pixmap(16, 16).toImage();
        EXPECT_FALSE(image.isNull());
        for (int j = 0; j < i; ++j)
            EXPECT_NE(image, LogImages()[j].pixmap(16, 16).toImage()) << i << " and " << j << " look the same";
    }
}

TEST_F(LogPanelTest, MessageColumnStaysFlushWithTheRightEdge)
{
    TLog* log = FWindows->Log;
    FWindows->LCW->show();
    FWindows->LCW->ShowPanel(log);
    QTableView* list = log->LogList();
    QHeaderView* header = list->horizontalHeader();
    // Growing and then shrinking checks that the message column gives width back as well as taking
    // it.
    for (QSize size : {QSize(500, 200), QSize(800, 300), QSize(260, 120)}) {
        log->resize(size);
        QTest::qWait(0);
        QApplication::processEvents();
        EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
                  list->viewport()->width())
            << size.width();
        EXPECT_LE(header->sectionSize(1), 100);
    }
}

TEST_F(LogPanelTest, NewRowsAreScrolledIntoView)
{
    TLog* log = FWindows->Log;
    FWindows->LCW->show();
    FWindows->LCW->ShowPanel(log);
    log->resize(400, 120);
    // Far more rows than a panel 120 pixels high can show, so the last one is visible only if the
    // list scrolled.
    for (int i = 0; i < 200; ++i)
        log->AddInfo(QStringLiteral("message %1").arg(i));
    QApplication::processEvents();
    QTableView* list = log->LogList();
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 2);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last)));
}

TEST_F(LogPanelTest, AnErrorShowsTheHiddenLogOtherLinesDoNot)
{
    TLog& log = *FWindows->Log;
    log.hide();
    log.AddInfo(QStringLiteral("Open project"));
    log.AddWarning(QStringLiteral("No frame selected for script generating"));
    // isHidden() reports the panel's own state, so the check does not depend on the main window
    // being shown.
    EXPECT_TRUE(log.isHidden());
    log.AddError(QStringLiteral("Unable to open file \"a.lcwbp\""));
    EXPECT_FALSE(log.isHidden());
}
