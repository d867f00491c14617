// Damaged and made-up layout files: nothing that Qt cannot take reaches it,
// no start dies or hangs on one, and a start that died anyway leaves nothing
// behind for the next one to die on.

#include "app/layoutfile.h"
#include "ui/log.h"
#include "script/ui/scriptpanel.h"
#include "support/specialfiles.h"
#include "support/statebytes.h"
#include "support/windowsfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRect>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString Failed = QStringLiteral("Error loading, file deleted");

// Files that a user's fuzzing made. The first crashed every start (a side
// numbered 65536); the second kept the start busy for minutes (a floating
// panel millions of pixels down and a tool bar line count of 872 million).
const QByteArray CrashingFile = "CuewrightLayout 1\nstate AAAA/wAAAAH9AAAABQABAAAA//0AAAoAAPwB\n";
const QByteArray HangingFile =
    "CuewrightLayout 1\nstate "
    "AAAA/wAAAAH9AAAAAQAAAAMAAAAAAAAAAPwBAAAABvsAAAAGAEwAbwBnAgAAAAAAAAM6AAADIAAAAIz7AAAAEABBAG4AaQBtAEYAbwByAG0CAA"
    "ADKAAAAEYAAADIAAACgPsAAAAIAEkAbgBmAG8CAAAAAAAAAs4AAAMgAAAAZPsAAAAUAFcAbwByAGsAUwBjAHIAZQBlAG4CAAAAAAD6/7n/AAMg"
    "AAACgPsAAAAQAFAAcgBvAHAARgBvAHIAbQIAAAMoAAACzgAAAQQAAAD4+wAAAAwAUwBjAHIAaQBwAHQCAAAD+AAAAEYAAAJHAAACgAAAAAAAAA"
    "AAAAAABAAAAAQAAAAIAAAACPw0AAABAAAAAgAAAAEAAAAQAFQAbwBvAGwAQgBhAHIAMQEAAAAA/////wAAAAAAAAAA\n";

// A layout as the first format wrote it: no checksum.
QByteArray FirstFormat(const QByteArray& state, const QByteArray& geometry = {})
{
    // Without a geometry its line is left out entirely instead of being written empty.
    QByteArray text = "CuewrightLayout 1\n";
    if (!geometry.isEmpty())
        text += "geometry " + geometry.toBase64() + "\n";
    return text + "state " + state.toBase64() + "\n";
}

// The hash covers the whole text before the checksum line, including the line break that ends the
// state.
QByteArray Checksum(const QByteArray& body)
{
    return "checksum " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\n";
}

QByteArray SecondFormat(const QByteArray& state)
{
    const QByteArray body = "CuewrightLayout 2\nstate " + state.toBase64() + "\n";
    return body + Checksum(body);
}

// The docks of a state this window could write: the log floating and shown,
// the script docked below; the caller adds the corners and the tool bars.
TStateBytes SoundDocks()
{
    // The counts given to Docks and Row announce how many items follow: one side, then a row of
    // two panels. A builder that changes one without the other makes a damaged state, which
    // several cases below use on purpose.
    TStateBytes s;
    s.Header().Docks(1).Side(3).Row(2).Floating("Log", 40, 50, 300, 200).Docked("Script");
    return s;
}

QByteArray SoundState()
{
    // The first argument of ToolBarLine is the side. A damaged case below changes just that number
    // from 2 to 4.
    return SoundDocks().Corners().ToolBars(1).ToolBarLine(2, 1).ToolBar("ToolBar1").Bytes();
}

// QWidget::saveGeometry's data around the rectangles given.
QByteArray Geometry(const QRect& frame, const QRect& normal)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The stream version is pinned so that the rectangles are encoded the same way whichever Qt
    // the tests are built with.
    out.setVersion(QDataStream::Qt_4_0);
    out << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << frame << normal << qint32(0) << quint8(0) << quint8(0)
        << qint32(1920) << normal;
    return data;
}

class LayoutFileTest : public WindowsFixture {
protected:
    QString Layout() const { return TempPath(QStringLiteral("damaged.layout")); }
    // Asks the program's own function for the name, so the tests look where the loader really puts
    // the file.
    QString Aside() const { return LayoutFile::AsideName(Layout()); }
    QString Loading() const { return QStringLiteral("Loading layout from \"%1\"").arg(Layout()); }
    // Goes through the command line option, so the whole start is tested and not just the loader.
    void Load() { StartWith({QStringLiteral("-L"), Layout()}); }
};

// Runs a table of files through a full start. The first three are sound and prove that the check
// does not simply refuse everything; the others must end in the same error, with the file deleted
// and the panels untouched.
TEST_F(LayoutFileTest, DamagedFilesAreReportedAndDeletedAndTheSoundOneRestores)
{
    const QByteArray sound = SoundState();
    QByteArray cutInHalf = sound.left(sound.size() / 2), cutByOne = sound.chopped(1);
    QByteArray nestedTooDeep = SoundDocks().Bytes();
    {
        TStateBytes s;
        s.Header().Docks(1).Side(3).Row(1);
        // Wraps twenty groups of one item around the final panel. The counts agree with the
        // contents, so the depth is what is wrong with this state.
        for (int i = 0; i < 20; ++i)
            s.Nested().Row(1);
        s.Docked("Script").Corners().ToolBars(0);
        nestedTooDeep = s.Bytes();
    }
    // Another complete state, differing in its tool bars. Its checksum is therefore well formed
    // but belongs to other data.
    const QByteArray otherBody = "CuewrightLayout 2\nstate " + SoundDocks().Corners().ToolBars(0).Bytes().toBase64() + "\n";
    const QByteArray soundBody = "CuewrightLayout 2\nstate " + sound.toBase64() + "\n";

    struct Case {
        const char* name;
        QByteArray file;
        // A case counts as damaged unless it says otherwise, so a sound one has to be marked with
        // true.
        bool sound = false;
    };
    // Where possible a case starts from sound data and changes a single thing. For the version
    // case, a header with version 2 is put before the sound state from its ninth byte on. The huge
    // counts are followed by little or no data, so a reader that trusted them would loop or
    // allocate far beyond the input.
    const Case cases[] = {
        {"the program's first format", FirstFormat(sound), true},
        {"the program's format with its checksum", SecondFormat(sound), true},
        {"with a geometry on the screen", FirstFormat(sound, Geometry(QRect(10, 10, 700, 90), QRect(12, 40, 696, 58))), true},

        {"fuzzed: a side numbered 65536", CrashingFile},
        {"fuzzed: far-off panel, millions of tool bar lines", HangingFile},
        {"cut off in the middle", FirstFormat(cutInHalf)},
        {"cut off by one byte", FirstFormat(cutByOne)},
        {"one byte too many", FirstFormat(sound + '\0')},
        {"a version the program does not write", FirstFormat(TStateBytes().Header(2).Bytes() + sound.mid(8))},
        {"a fifth side", FirstFormat(TStateBytes().Header().Docks(1).Side(4).Row(1).Docked("Script").Corners().Bytes())},
        {"the same side twice",
         FirstFormat(TStateBytes().Header().Docks(2).Side(3).Row(1).Docked("Script").Side(3).Row(1).Docked("Log").Bytes())},
        {"two thousand million sides", FirstFormat(TStateBytes().Header().Docks(0x7fffffff).Side(3).Bytes())},
        {"a row of two thousand million panels",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(0x7fffffff).Docked("Script").Bytes())},
        {"a name of two thousand million characters",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(1).Byte(0xfb).UInt(0xfffffffe).Bytes())},
        {"a panel without a name",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(1).Docked("").Corners().ToolBars(0).Bytes())},
        {"a panel this window does not have",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(1).Docked("Ghost").Corners().ToolBars(0).Bytes())},
        {"a panel twice",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(2).Docked("Log").Docked("Log").Corners().ToolBars(0).Bytes())},
        {"groups nested twenty deep", FirstFormat(nestedTooDeep)},
        {"a tab in front that is not there",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Tabs(1, 1).Docked("Script").Corners().ToolBars(0).Bytes())},
        {"an orientation that is none",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(1, 7).Docked("Script").Corners().ToolBars(0).Bytes())},
        {"an item that is neither panel nor group",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(1).Byte(0x17).Corners().ToolBars(0).Bytes())},
        {"a floating panel millions of pixels down",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(1).Floating("Log", 0, 16449465, 300, 200).Corners()
                         .ToolBars(0).Bytes())},
        {"a floating panel of negative width",
         FirstFormat(TStateBytes().Header().Docks(1).Side(3).Row(1).Floating("Log", 0, 0, -16776416, 200).Corners()
                         .ToolBars(0).Bytes())},
        {"a corner owned by a side it does not touch",
         FirstFormat(SoundDocks().Corners(Qt::BottomDockWidgetArea).ToolBars(0).Bytes())},
        {"a group of floating panels", FirstFormat(SoundDocks().Corners().Byte(0xf9).Int(0).Bytes())},
        {"the tool bars missing", FirstFormat(SoundDocks().Corners().Bytes())},
        {"tool bar lines by the hundred million",
         FirstFormat(SoundDocks().Corners().ToolBars(0x34000001).ToolBarLine(2, 1).ToolBar("ToolBar1").Bytes())},
        {"a tool bar this window does not have",
         FirstFormat(SoundDocks().Corners().ToolBars(1).ToolBarLine(2, 1).ToolBar("ToolBar9").Bytes())},
        {"a floating tool bar that may not float",
         FirstFormat(SoundDocks().Corners().ToolBars(1).ToolBarLine(2, 1).ToolBar("ToolBar1", 0x00c8fffe | 1, 0x0040ffff)
                         .Bytes())},
        {"a tool bar on a fifth side",
         FirstFormat(SoundDocks().Corners().ToolBars(1).ToolBarLine(4, 1).ToolBar("ToolBar1").Bytes())},

        {"a checksum of other data", soundBody + Checksum(otherBody)},
        {"the checksum missing", soundBody},
        {"a geometry that is not one", FirstFormat(sound, "not a geometry")},
        {"a geometry far off every screen", FirstFormat(sound, Geometry(QRect(10, 10, 70000, 90), QRect(12, 40, 696, 58)))},
        {"a line the format does not know", FirstFormat(sound) + "colour red\n"},
        {"the state twice", FirstFormat(sound) + "state " + sound.toBase64() + "\n"},
        {"no state", "CuewrightLayout 1\ngeometry " + Geometry(QRect(0, 0, 9, 9), QRect(0, 0, 9, 9)).toBase64() + "\n"},
        {"a state that is not base64", "CuewrightLayout 1\nstate %%%\n"},
        {"an empty file", QByteArray()},
    };
    for (const Case& c : cases) {
        // New windows for each case, so that panels moved or shown by the previous file cannot
        // make this one pass or fail.
        CreateWindows();
        WriteTempFile(QFileInfo(Layout()).fileName(), c.file);
        // Counted after the windows exist and just before the load, so the entries compared below
        // come from this load alone.
        const int before = LogCount();
        Load();
        EXPECT_FALSE(QFile::exists(Aside())) << c.name;
        if (c.sound) {
            // The list is compared whole: a sound file may log its loading and nothing more.
            EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{0, Loading()}})) << c.name;
            EXPECT_TRUE(QFile::exists(Layout())) << c.name;
            // Asks for visibility relative to the main window, which need not itself be on screen
            // for this to hold.
            EXPECT_TRUE(FWindows->Log->isVisibleTo(FWindows->LCW)) << c.name;
            // The sound state docks the script, while its designed state is floating, so this
            // shows that the restore took effect.
            EXPECT_FALSE(FWindows->Script->isFloating()) << c.name;
        } else {
            EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{0, Loading()}, {2, Failed}})) << c.name;
            EXPECT_FALSE(QFile::exists(Layout())) << c.name;
            // Nothing of it was restored: the panels are as designed, but
            // for the log, which shows the error.
            EXPECT_TRUE(FWindows->Script->isHidden()) << c.name;
            EXPECT_TRUE(FWindows->Script->isFloating()) << c.name;
            EXPECT_FALSE(FWindows->Log->isHidden()) << c.name;
        }
    }
}

// Every byte of the program's own layout damaged in turn, and every length
// it could be cut to: whatever the check lets through, Qt restores.
TEST_F(LayoutFileTest, EveryDamagedByteOfARealLayoutIsRefusedOrRestored)
{
    StartWith({});
    FWindows->LCW->show();
    // The casts give the list one element type, since the two panels have different classes.
    for (TPanel* panel : {static_cast<TPanel*>(FWindows->Log), static_cast<TPanel*>(FWindows->Script)})
        FWindows->LCW->ShowPanel(panel);
    // The script is docked so that the saved state contains a docked panel and not just floating
    // or hidden ones.
    FWindows->Script->setFloating(false);
    const QByteArray state = FWindows->LCW->saveState(1);
    const QByteArray geometry = FWindows->LCW->saveGeometry();
    // If the undamaged data were refused, the loops below would count refusals without testing
    // anything.
    ASSERT_TRUE(LayoutFile::IsValidState(*FWindows->LCW, state));
    ASSERT_TRUE(LayoutFile::IsValidGeometry(geometry));

    int refused = 0, restored = 0;
    const auto tryLoad = [&](const QByteArray& damagedState, const QByteArray& damagedGeometry, const QString& what) {
        // What the check refuses never reaches Qt: only the rest is loaded.
        if (!LayoutFile::IsValidState(*FWindows->LCW, damagedState) || !LayoutFile::IsValidGeometry(damagedGeometry)) {
            ++refused;
            return;
        }
        ++restored;
        // Written in the format without a checksum. With one, damaged data could be refused by the
        // hash alone, and the check of the contents would not be put to use.
        WriteTempFile(QFileInfo(Layout()).fileName(), FirstFormat(damagedState, damagedGeometry));
        // Calls the loader directly on the same window instead of starting again, which keeps the
        // many rounds quick. Since the check accepted the data, the loader must do so too and
        // leave the file in place.
        EXPECT_TRUE(LayoutFile::Load(*FWindows->LCW, Layout())) << what.toStdString();
        EXPECT_TRUE(QFile::exists(Layout())) << what.toStdString();
        EXPECT_FALSE(QFile::exists(Aside())) << what.toStdString();
    };
    for (qsizetype i = 0; i < state.size(); ++i) {
        // Tries the extremes, the two values around the sign bit and a flip of the lowest bit. A
        // byte of 4 becomes 0, 127, 128, 255 and 5 in turn, so both wild and nearly right values
        // occur.
        for (const quint8 value : {quint8(0x00), quint8(0x7f), quint8(0x80), quint8(0xff), quint8(state[i] ^ 1)}) {
            QByteArray damaged = state;
            damaged[i] = char(value);
            // A byte that already has the value would give the undamaged data again, so it is
            // skipped.
            if (damaged != state)
                tryLoad(damaged, geometry, QStringLiteral("state byte %1 set to %2").arg(i).arg(value));
        }
        // The lengths run from 0 to one byte short of the whole, so an empty state is tried as
        // well.
        tryLoad(state.left(i), geometry, QStringLiteral("state cut to %1 bytes").arg(i));
    }
    for (qsizetype i = 0; i < geometry.size(); ++i) {
        for (const quint8 value : {quint8(0x00), quint8(0x7f), quint8(0xff)}) {
            QByteArray damaged = geometry;
            damaged[i] = char(value);
            if (damaged != geometry)
                tryLoad(state, damaged, QStringLiteral("geometry byte %1 set to %2").arg(i).arg(value));
        }
        // Cut to nothing it would be no geometry at all, which is allowed.
        if (i > 0)
            tryLoad(state, geometry.left(i), QStringLiteral("geometry cut to %1 bytes").arg(i));
    }
    // Both kinds occur: the damage reaches the check, and the check is no
    // wall that nothing passes.
    EXPECT_GT(refused, 0);
    EXPECT_GT(restored, 0);
}

TEST_F(LayoutFileTest, WhileQtRestoresTheFileIsAside)
{
    WriteTempFile(QFileInfo(Layout()).fileName(), FirstFormat(SoundState()));
    // The starting values are the opposite of what is expected, so they cannot pass by themselves
    // if the slot never runs.
    bool seen = false, fileThere = true, asideThere = false;
    // The log is shown by the restore itself.
    QObject::connect(FWindows->Log, &QDockWidget::visibilityChanged, FWindows->Log, [&](bool visible) {
        // The first showing alone counts. A later one could come after the file is back and would
        // overwrite the answer.
        if (!visible || seen)
            return;
        seen = true;
        fileThere = QFile::exists(Layout());
        asideThere = QFile::exists(Aside());
    });
    Load();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(fileThere);
    EXPECT_TRUE(asideThere);
    EXPECT_TRUE(QFile::exists(Layout())) << "back in its place once restored";
    EXPECT_FALSE(QFile::exists(Aside()));
}

TEST_F(LayoutFileTest, ALayoutLeftAsideByAStartThatDiedIsDroppedAndReported)
{
    // The last start died inside the restore: only the file aside is left.
    WriteTempFile(QFileInfo(Aside()).fileName(), FirstFormat(SoundState()));
    int before = LogCount();
    Load();
    // The log names the layout itself, not the file aside, although the layout does not exist at
    // this point.
    EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{0, Loading()}, {2, Failed}}));
    EXPECT_FALSE(QFile::exists(Aside()));
    EXPECT_FALSE(QFile::exists(Layout()));
    // The file aside held a sound state, which would have docked and shown the script. That it is
    // still hidden and floating proves the file was dropped without being read into the window.
    EXPECT_TRUE(FWindows->Script->isHidden() && FWindows->Script->isFloating()) << "it was not tried again";

    // A layout put in its place since is loaded; the old one goes quietly.
    CreateWindows();
    // The file aside is one that must not be restored, while the layout beside it is sound, so a
    // mix-up of the two would show.
    WriteTempFile(QFileInfo(Aside()).fileName(), CrashingFile);
    WriteTempFile(QFileInfo(Layout()).fileName(), FirstFormat(SoundState()));
    before = LogCount();
    Load();
    // One entry and no error: with a newer layout present, the leftover is removed without a
    // report.
    EXPECT_EQ(LogEntries(before), std::vector<TEntry>({{0, Loading()}}));
    EXPECT_FALSE(QFile::exists(Aside()));
    EXPECT_TRUE(FWindows->Log->isVisibleTo(FWindows->LCW));
}

TEST_F(LayoutFileTest, ANameThatIsNoFileIsReportedAndLeftAlone)
{
    struct Case {
        const char* name;
        // Puts the special file at the path and returns false if it could not. A plain function
        // pointer is enough because the lambdas capture nothing.
        bool (*make)(const QString& path);
    };
    // The two link cases give their target a suffix, so the layout's name is itself a link. A
    // check that looked at the link without following it would miss what lies behind.
    const Case cases[] = {
        {"a folder", [](const QString& path) { return QDir().mkdir(path); }},
        // Opening a pipe for reading would wait for a writer for ever.
        {"a pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"a link to a pipe",
         [](const QString& path) { return MakeFifo(path + QStringLiteral(".pipe")) && QFile::link(path + QStringLiteral(".pipe"), path); }},
        // Only root can make the device; for anyone else the case is skipped.
        {"a link to a device",
         [](const QString& path) {
             return MakeNullDevice(path + QStringLiteral(".device")) && QFile::link(path + QStringLiteral(".device"), path);
         }},
    };
    for (const Case& c : cases) {
        CreateWindows();
        // The previous case may have left a pipe or a link, which remove() takes away, or a
        // folder, which needs the line after it.
        QFile::remove(Layout());
        QDir(Layout()).removeRecursively();
        if (!c.make(Layout())) {
            // For an ordinary user a failure skips the case. As root all of them can be made, so
            // there a failure is a real one.
            ASSERT_NE(::geteuid(), 0u) << c.name << ": only the device needs root";
            continue;
        }
        struct stat before {};
        // lstat describes the link and not its target, so a link replaced by a file would be
        // noticed below.
        ASSERT_EQ(::lstat(QFile::encodeName(Layout()).constData(), &before), 0);
        const int logged = LogCount();
        Load();
        // Nothing was deleted, so nothing is said to be.
        const QString refused = QStringLiteral("Unable to open file \"%1\": not a regular file").arg(Layout());
        EXPECT_EQ(LogEntries(logged), std::vector<TEntry>({{0, Loading()}, {2, refused}})) << c.name;
        EXPECT_FALSE(QFile::exists(Aside())) << c.name;

        // The end writes nothing in its place and says why.
        FWindows->LCW->show();
        const int atEnd = LogCount();
        // Closing must succeed even though the layout cannot be saved; the failure is reported but
        // does not hold the window open.
        ASSERT_TRUE(FWindows->LCW->close());
        // This text becomes the reason inside the longer message below. There both arguments are
        // passed in one call, so a percent sign in the path is not taken for a placeholder.
        const QString unwritable = QStringLiteral("Unable to create file \"%1\": not a regular file").arg(Layout());
        EXPECT_EQ(LogEntries(atEnd),
                  std::vector<TEntry>({{2, QStringLiteral("Error saving layout to file %1: %2").arg(Layout(), unwritable)}}))
            << c.name;
        EXPECT_EQ(FPrompter->Asked.filter(QStringLiteral("Error|")).size(), 1) << c.name;
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(Layout()).constData(), &after), 0) << c.name << ": it is still there";
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.name;
        // The type alone would not reveal a file deleted and made anew as the same kind; the inode
        // number does.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    }
}

TEST_F(LayoutFileTest, ALayoutThatCannotBeWrittenAtTheEndIsNotLoggedAsSaved)
{
    CreateWindows();
    // No layout file has been written in this test, so the close has to create one.
    Load();
    FWindows->LCW->show();
    const int atEnd = LogCount();
    // Files may not grow past 100 bytes while the program ends: the disk is
    // as good as full.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal kills the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the program can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Just the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and asserted after the limit and the signal are restored. A failed ASSERT
    // here would return at once and leave the whole test process unable to write larger files.
    const bool closed = FWindows->LCW->close();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    ASSERT_TRUE(closed);
    EXPECT_EQ(LogEntries(atEnd),
              std::vector<TEntry>({{2, QStringLiteral("Error saving layout to file %1: File too large").arg(Layout())}}));
    // The prompt carries the same words as the log but puts a carriage return before the reason
    // where the log has a space.
    EXPECT_EQ(FPrompter->Asked.filter(QStringLiteral("Error|")),
              QStringList{QStringLiteral("Error|Error saving layout to file %1:\rFile too large").arg(Layout())});
    // The part written before the limit was reached must not stay behind, or the next start would
    // find a truncated layout.
    EXPECT_FALSE(QFile::exists(Layout()));
}

} // namespace
