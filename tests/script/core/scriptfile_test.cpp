/*
 * Checks that a script file survives being read, edited and written without changes to bytes the
 * user did not touch. Parse splits raw bytes into lines and notes the line end and encoding;
 * Compose needs that same format to rebuild the bytes. Write and Read do this with real files and
 * return an error text, empty on success. The last test covers what Read must refuse, and that a
 * refusal leaves the caller's content as it was.
 */
#include "script/core/scriptfile.h"
#include "support/qtprint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using ScriptFile::TEncoding;

namespace {

// Every byte value but the two that end lines.
QByteArray AllBytesButLineEnds()
{
    // Gives 254 bytes, NUL included. Bytes above 127 in plain ascending order are not valid UTF-8,
    // so data holding this block has to be read byte for byte.
    QByteArray bytes;
    for (int value = 0; value < 256; ++value) {
        if (value != '\r' && value != '\n')
            bytes += char(value);
    }
    return bytes;
}

} // namespace

TEST(ScriptFileParse, AnyLineEndEndsALineAndTheFirstKindIsKept)
{
    struct Case {
        QByteArray data;
        QStringList lines;
        QByteArray lineEnd;
    };
    // With no line end in the data, CR LF is the default. CR LF counts as one end, but LF CR is
    // two, so "\n\r" gives two empty lines. Empty data and a single "\n" both give one empty line.
    const Case cases[] = {
        {"", {""}, "\r\n"},
        {"CLR", {"CLR"}, "\r\n"},
        // A final line end ends the last line; it starts none.
        {"CLR\r\nWT=01\r\n", {"CLR", "WT=01"}, "\r\n"},
        {"CLR\nWT=01", {"CLR", "WT=01"}, "\n"},
        {"CLR\rWT=01\r", {"CLR", "WT=01"}, "\r"},
        {"CLR\n\n", {"CLR", ""}, "\n"},
        // Mixed ends: each ends a line; the first found is written back.
        {"a\nb\r\nc\rd", {"a", "b", "c", "d"}, "\n"},
        {"\r\n\r\n", {"", ""}, "\r\n"},
        {"\n\r", {"", ""}, "\n"},
        {"\n", {""}, "\n"},
    };
    for (const Case& c : cases) {
        const ScriptFile::TContent content = ScriptFile::Parse(c.data);
        EXPECT_EQ(content.Lines, c.lines) << c.data.toStdString();
        EXPECT_EQ(content.Format.LineEnd, c.lineEnd) << c.data.toStdString();
    }
}

TEST(ScriptFileParse, EveryByteComesBackAsItWasRead)
{
    struct Case {
        const char* name;
        QByteArray data;
        TEncoding encoding;
    };
    const QByteArray all = AllBytesButLineEnds();
    // The byte order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows, and the C of CLR is one. The NUL row passes its length, 8, since a plain C
    // string would end at the NUL. UTF-8 does not allow encoded surrogates, so that row falls back
    // to bytes.
    const Case cases[] = {
        {"every byte value, no valid UTF-8", "CLR\r\n" + all + "\r\nWT=01 caf\xE9\r\n", TEncoding::Bytes},
        {"a lone byte above 127 in a comment", "pen rouge \xE9t\xE9\nPC=FF0000\n", TEncoding::Bytes},
        {"UTF-8 words", "bleu \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\nPC=0000FF\n", TEncoding::Utf8},
        {"a byte order mark", "\xEF\xBB\xBF" "CLR\n", TEncoding::Utf8},
        {"a NUL byte", QByteArray("CLR\0PNT\n", 8), TEncoding::Utf8},
        {"an encoded surrogate", "x\xED\xA0\x80y\n", TEncoding::Bytes},
    };
    for (const Case& c : cases) {
        const ScriptFile::TContent content = ScriptFile::Parse(c.data);
        EXPECT_EQ(content.Format.Encoding, c.encoding) << c.name;
        // Equality is possible because each row uses one kind of line end and also ends with it;
        // Compose puts the same end after every line.
        EXPECT_EQ(ScriptFile::Compose(content.Lines, content.Format), c.data) << c.name;
    }
    // Read byte for byte, each byte is the character of its number, so the
    // interpreter sees the same white space and keywords as the controller.
    const ScriptFile::TContent content = ScriptFile::Parse("CLR\r\n" + all + "\r\n");
    ASSERT_EQ(content.Lines.size(), 2);
    // One character for each byte: 256 values less CR and LF. The loop below indexes by byte, so a
    // wrong size has to stop the test here.
    ASSERT_EQ(content.Lines[1].size(), 254);
    // Where char is signed, byte E9 would be -23 and not 233, hence the cast to quint8.
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(content.Lines[1][i].unicode(), quint8(all[i])) << i;
}

TEST(ScriptFileWrite, CharactersTypedIntoAnEightBitFileKeepTheOtherBytes)
{
    ScriptFile::TContent content = ScriptFile::Parse("caf\xE9\nWT=01\n");
    ASSERT_EQ(content.Format.Encoding, TEncoding::Bytes);
    // The first character fits in one byte and is written as E9, like the one already in the file.
    // The other two are above 255 and are written as UTF-8, in three and four bytes; the last is a
    // surrogate pair in the QString and must be joined first.
    content.Lines[1] = QStringLiteral("WT=02 \u00E9 \u20AC \U0001F600");
    EXPECT_EQ(ScriptFile::Compose(content.Lines, content.Format),
              "caf\xE9\nWT=02 \xE9 \xE2\x82\xAC \xF0\x9F\x98\x80\n");
    // New scripts are UTF-8 with CR LF.
    EXPECT_EQ(ScriptFile::Compose({QStringLiteral("\u00E9t\u00E9"), "CLR"}), "\xC3\xA9t\xC3\xA9\r\nCLR\r\n");
}

TEST(ScriptFileWrite, EveryLineEndsWithTheLineEndAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.sc");
    ASSERT_EQ(ScriptFile::Write(path, {"CLR", "", "WT=01"}, {"\n", TEncoding::Utf8}), QString());
    QFile file(path);
    // Opened without text mode, so the check sees the bytes on disk and does not depend on Read.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "CLR\n\nWT=01\n");
    ScriptFile::TContent content;
    ASSERT_EQ(ScriptFile::Read(path, content), QString());
    // The outer parentheses keep the preprocessor from splitting the list at its commas.
    EXPECT_EQ(content.Lines, (QStringList{"CLR", "", "WT=01"}));
    EXPECT_EQ(content.Format.LineEnd, "\n");
    EXPECT_EQ(ScriptFile::Read(dir.filePath("missing.sc"), content),
              "Unable to open file \"" + dir.filePath("missing.sc") + "\"");
}

TEST(ScriptFileRead, OnlyRegularFilesOfAScriptsSizeAreRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.sc");
    // Opening a FIFO for reading normally waits for a writer, and none comes here: a Read that
    // opened it that way would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Sparse: larger than any script, without filling the disk.
    const QString huge = dir.filePath("huge.sc");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(ScriptFile::MaxFileSize + 1));
    }
    // Small files of many lines: each line would cost a string of its own.
    const auto lines = [&dir](const char* name, const QByteArray& end, qsizetype count) {
        // The file closes when the lambda returns, so its data is flushed before Read sees it.
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(end.repeated(count)) == end.size() * count);
        return file.fileName();
    };
    // One byte for each line makes 4194305 bytes, far below the size limit, so only the limit on
    // lines can refuse these files.
    const QString lfs = lines("lf.sc", "\n", ScriptFile::MaxLines + 1);
    const QString crs = lines("cr.sc", "\r", ScriptFile::MaxLines + 1);
    const QString tooMany = QStringLiteral("Script file \"%1\" has too many lines: 4194305, at most 4194304");
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {fifo, "Unable to open file \"" + fifo + "\": not a regular file"},
        {"/dev/zero", "Unable to open file \"/dev/zero\": not a regular file"},
        {dir.path(), "Unable to open file \"" + dir.path() + "\": not a regular file"},
        {huge, QStringLiteral("Script file \"%1\" is too large: 67108865 bytes, at most 67108864").arg(huge)},
        {lfs, tooMany.arg(lfs)},
        {crs, tooMany.arg(crs)},
    };
    for (const auto& c : cases) {
        // Starts with a line of its own, to show that a failed Read neither clears nor partly
        // fills the content.
        ScriptFile::TContent content{{"kept"}, {}};
        EXPECT_EQ(ScriptFile::Read(c.path, content), c.error);
        EXPECT_EQ(content.Lines, QStringList{"kept"});
    }
}
