/*
 * Takes file names made of arbitrary bytes through a QString and back, and checks that each one
 * still leads to its own entry on disk. The first test works on bytes alone, without touching the
 * disk. The other two create entries in a temporary folder by their exact bytes and then reach
 * them through NativeName and ScriptFile. Results are compared as bytes wherever two different
 * names could look alike as text.
 */
#include "project/nativename.h"
#include "project/projectfile.h"
#include "project/regularfile.h"
#include "script/core/scriptfile.h"
#include "support/nativefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes are compared as hex text so that a failed check prints them readably: "caf\xe9" becomes
// "63 61 66 e9".
std::string Hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

// Qt's own listing would show both names as one.
int Entries(const QByteArray& folder)
{
    DIR* listing = ::opendir(folder.constData());
    int count = 0;
    // A folder that cannot be opened leaves listing null, so the loop ends at once and the count
    // is 0. Skipping names that start with a dot drops "." and "..", but hidden files go uncounted
    // too.
    while (const dirent* entry = listing ? ::readdir(listing) : nullptr)
        count += entry->d_name[0] != '.' ? 1 : 0;
    if (listing)
        ::closedir(listing);
    return count;
}

} // namespace

TEST(NativeNameTest, EveryByteOfANameComesBackAndUtf8ReadsAsQtReadsIt)
{
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Utf8;
    };
    // A hex escape in a literal takes in every hex digit after it, so a new case must not put a
    // letter from a to f or a digit straight behind one. ED B3 A9 would be the lone surrogate
    // U+DCE9 if UTF-8 allowed it; it has to come back as three bytes, not as the single byte E9.
    const Case cases[] = {
        {"plain", "project.lcwbp", true},
        {"UTF-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xa1.lcwbp", true},
        {"Latin-1", "caf\xe9.lcwbp", false},
        {"at the end", "caf\xe9", false},
        {"a sequence cut short", "a\xe2\x82", false},
        {"a lead byte before an ASCII one", "\xc3(", false},
        {"overlong", "\xc0\xaf\xe0\x80\xaf", false},
        {"a surrogate in UTF-8", "\xed\xa0\x80", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a lone continuation byte", "\x80x\xbf", false},
        {"the escape's own spelling", "\xed\xb3\xa9", false},
    };
    for (const Case& c : cases) {
        const QString name = NativeName::Decode(c.Bytes);
        EXPECT_EQ(Hex(NativeName::Encode(name)), Hex(c.Bytes)) << c.Name;
        EXPECT_EQ(NativeName::QtSpells(name), c.Utf8) << c.Name;
        // Shown, each byte that is not UTF-8 is a U+FFFD of its own.
        const QString shown = NativeName::Display(name);
        EXPECT_TRUE(NativeName::QtSpells(shown)) << c.Name;
        // Equal sizes mean that a bad byte takes one UTF-16 unit in both forms: "a\xe2\x82" is
        // three units in the name and three when shown.
        EXPECT_EQ(shown.size(), name.size()) << c.Name;
        if (c.Utf8) {
            EXPECT_EQ(name, QString::fromUtf8(c.Bytes)) << c.Name;
            EXPECT_EQ(shown, name) << c.Name;
        }
    }
    // A character above U+FFFF is a surrogate pair, not two escapes.
    const QString pair = QString::fromUtf8("\xf3\xa0\x80\x80");
    // F3 A0 80 80 is U+E0000, held as the units DB40 DC00. The second is a low surrogate, which on
    // its own would be no valid character, so the pair has to be encoded as a whole.
    EXPECT_EQ(Hex(NativeName::Encode(pair)), Hex(pair.toUtf8()));
    EXPECT_EQ(NativeName::Display(pair), pair);
    EXPECT_EQ(NativeName::Display(NativeName::Decode("caf\xe9.lcwbp")), QStringLiteral("caf\ufffd.lcwbp"));

    const char* argv[] = {"cuewright-tool", "info", "caf\xe9.lcwbp"};
    const QStringList arguments = NativeName::Arguments(3, argv);
    // The program's own name is dropped, so three entries give two arguments and the file name is
    // at index 1.
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(Hex(NativeName::Encode(arguments[1])), Hex("caf\xe9.lcwbp"));
}

// Beside the file stands the one whose name Qt would make of it: only the
// named one is read and written.
TEST(NativeNameTest, ANameThatIsNotUtf8ReachesItsOwnFileOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared after dir, so it is destroyed before dir removes the folder; keep this order.
    const TNativeCleanup cleanup(QFile::encodeName(dir.path()));
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    // The two files hold different lines, so the content read shows which of them was opened.
    WriteNative(folder + "caf\xe9.sc", "PNT\n\n");
    WriteNative(folder + "caf\xef\xbf\xbd.sc", "CLR\n\n");
    const QString name = NativeName::Decode(folder + "caf\xe9.sc");

    EXPECT_TRUE(NativeName::Exists(name));
    EXPECT_FALSE(NativeName::Exists(NativeName::Decode(folder + "caf\xe8.sc")));
    ScriptFile::TContent content;
    ASSERT_EQ(ScriptFile::Read(name, content), QString());
    // The second newline ends an empty second line and does not begin a third.
    EXPECT_EQ(content.Lines, QStringList({QStringLiteral("PNT"), QString()}));

    EXPECT_EQ(ScriptFile::Write(name, {QStringLiteral("WT=01"), QString()}), QString());
    ASSERT_EQ(ScriptFile::Read(NativeName::Decode(folder + "caf\xef\xbf\xbd.sc"), content), QString());
    EXPECT_EQ(content.Lines, QStringList({QStringLiteral("CLR"), QString()}));
    ASSERT_EQ(ScriptFile::Read(name, content), QString());
    EXPECT_EQ(content.Lines, QStringList({QStringLiteral("WT=01"), QString()}));
    // Writing replaced the named file and left no further visible entry beside the two.
    EXPECT_EQ(Entries(folder), 2);
}

// Qt's listings read a byte that is not UTF-8 as U+FFFD; the name found so
// leads back to the entry only where it is the one entry Qt reads so.
TEST(NativeNameTest, ANameAsQtListsItFindsTheOneEntryItStandsFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TNativeCleanup cleanup(QFile::encodeName(dir.path()));
    const QByteArray root = QFile::encodeName(dir.path());
    // The folder's own name is not UTF-8 either, so a lookup has to resolve the folder as well as
    // the file in it.
    ASSERT_EQ(::mkdir((root + "/d\xe9").constData(), 0700), 0);
    WriteNative(root + "/d\xe9/one\xe9.lcwbp", "1");
    WriteNative(root + "/d\xe9/two\xe8.lcwbp", "2");
    WriteNative(root + "/d\xe9/two\xe9.lcwbp", "2");
    WriteNative(root + "/d\xe9/both\xe9.lcwbp", "3");
    WriteNative(root + "/d\xe9/both\xef\xbf\xbd.lcwbp", "3");
    const QString qtRoot = dir.path() + QStringLiteral("/d\ufffd/");
    struct Case {
        const char* Name;
        QString AsListed;
        QByteArray Want;
    };
    // The folder is found as d\xe9 in each row; only the last part differs. Where two entries read
    // alike, or none does, U+FFFD stays and is encoded as EF BF BD, even though no such file
    // exists.
    const Case cases[] = {
        {"the one entry", qtRoot + QStringLiteral("one\ufffd.lcwbp"), root + "/d\xe9/one\xe9.lcwbp"},
        {"two entries read alike", qtRoot + QStringLiteral("two\ufffd.lcwbp"), root + "/d\xe9/two\xef\xbf\xbd.lcwbp"},
        {"one that exists as read", qtRoot + QStringLiteral("both\ufffd.lcwbp"),
         root + "/d\xe9/both\xef\xbf\xbd.lcwbp"},
        {"nothing there", qtRoot + QStringLiteral("none\ufffd.lcwbp"), root + "/d\xe9/none\xef\xbf\xbd.lcwbp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(NativeName::Encode(NativeName::FromQtReading(c.AsListed))), Hex(c.Want)) << c.Name;
    const QString plain = dir.path() + QStringLiteral("/plain.lcwbp");
    EXPECT_EQ(NativeName::FromQtReading(plain), plain);
}
