/*
 * Checks how script text is split into lines and a line end, and that a file written from lines
 * reads back with the same text plus the extra line its closing line end leaves.
 */
#include "script/scriptfile.h"
#include "support/qtprint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ScriptFileParse, AnyLineEndEndsALineAndTheFirstKindIsKept)
{
    struct Case {
        QByteArray data;
        QStringList lines;
        QByteArray lineEnd;
    };
    // A closing line end opens one more line, so "CLR\r\nWT=01\r\n" gives three. In "\n\r" the two
    // characters stand in the wrong order for a pair and count as two ends. Data with no line end
    // at all reports "\r\n".
    const Case cases[] = {
        {"", {""}, "\r\n"},
        {"CLR", {"CLR"}, "\r\n"},
        {"CLR\r\nWT=01\r\n", {"CLR", "WT=01", ""}, "\r\n"},
        {"CLR\nWT=01", {"CLR", "WT=01"}, "\n"},
        {"CLR\rWT=01\r", {"CLR", "WT=01", ""}, "\r"},
        // Mixed ends: each ends a line; the first found is written back.
        {"a\nb\r\nc\rd", {"a", "b", "c", "d"}, "\n"},
        {"\r\n\r\n", {"", "", ""}, "\r\n"},
        {"\n\r", {"", "", ""}, "\n"},
    };
    for (const Case& c : cases) {
        const ScriptFile::TContent content = ScriptFile::Parse(c.data);
        EXPECT_EQ(content.Lines, c.lines) << c.data.toStdString();
        EXPECT_EQ(content.LineEnd, c.lineEnd) << c.data.toStdString();
    }
}

TEST(ScriptFileWrite, EveryLineEndsWithTheLineEndAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.sc");
    ASSERT_EQ(ScriptFile::Write(path, {"CLR", "", "WT=01"}, "\n"), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "CLR\n\nWT=01\n");
    ScriptFile::TContent content;
    ASSERT_EQ(ScriptFile::Read(path, content), QString());
    EXPECT_EQ(content.Lines, (QStringList{"CLR", "", "WT=01", ""}));
    EXPECT_EQ(content.LineEnd, "\n");
    // A failed read is told by the returned message, which names the full path.
    EXPECT_EQ(ScriptFile::Read(dir.filePath("missing.sc"), content),
              "Unable to open file \"" + dir.filePath("missing.sc") + "\"");
}
