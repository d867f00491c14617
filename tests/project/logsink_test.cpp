/*
 * Checks the text form of log entries and the gate in front of debug messages. The two format
 * functions are called directly, while a recording sink keeps what reaches Add, so that the kinds
 * and their order can be compared.
 */
#include "project/logsink.h"

#include <gtest/gtest.h>

#include <vector>

TEST(LogFormat, MillisecondsAlwaysHaveThreeDigits)
{
    struct Case {
        QTime time;
        const char* expected;
    };
    const Case cases[] = {
        {QTime(14, 3, 7, 5), "14:03:07.005"},
        {QTime(14, 3, 7, 45), "14:03:07.045"},
        {QTime(9, 0, 0, 999), "09:00:00.999"},
        {QTime(0, 0, 0, 0), "00:00:00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLogTime(c.time).toStdString(), c.expected);
}

TEST(LogFormat, TerminalLineCarriesKindDigitAndUnchangedText)
{
    // The two leading spaces and the trailing one belong to the message and must survive. Empty
    // text still leaves the space after the kind digit.
    EXPECT_EQ(FormatLogLine(QTime(14, 3, 7, 45), 2, QStringLiteral("  Stream read error ")).toStdString(),
              "14:03:07.045 2   Stream read error ");
    EXPECT_EQ(FormatLogLine(QTime(1, 2, 3, 4), 0, QString()).toStdString(), "01:02:03.004 0 ");
}

namespace {
// Overriding Add is enough to observe the sink, since the helpers of the base class end there.
struct TRecordingSink : TLogSink {
    std::vector<std::pair<int, QString>> Entries;
    void Add(const QString& text, int kind) override { Entries.emplace_back(kind, text); }
};
} // namespace

TEST(LogSink, DebugMessagesNeedDebugLoggingButAddAlwaysRecords)
{
    TRecordingSink sink;
    sink.AddDebug(QStringLiteral("hidden"));
    sink.Add(QStringLiteral("direct"), lkDebug);
    sink.SetDebugLogging(true);
    sink.AddDebug(QStringLiteral("shown"));
    sink.AddInfo(QStringLiteral("i"));
    sink.AddWarning(QStringLiteral("w"));
    sink.AddError(QStringLiteral("e"));
    // The kind comes first in each pair. "hidden" is missing because debug logging was still off,
    // while "direct" went straight to Add.
    const std::vector<std::pair<int, QString>> expected = {
        {3, "direct"}, {3, "shown"}, {0, "i"}, {1, "w"}, {2, "e"}};
    EXPECT_EQ(sink.Entries, expected);
}
