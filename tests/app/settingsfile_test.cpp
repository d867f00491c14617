// Where the settings live, that they reach their file soon after a change,
// and that settings which cannot be written are reported, naming the file,
// instead of being lost without a word.

#include "app/layoutfile.h"
#include "app/lcw.h"
#include "app/opt.h"
#include "app/settings.h"
#include "app/settingswriter.h"
#include "ui/log.h"
#include "support/specialfiles.h"
#include "support/filepermissions.h"
#include "support/windowsfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <sys/stat.h>

namespace {

class SettingsFileTest : public WindowsFixture {
protected:
    // Ends the program as it ends at exit: the windows go and write their
    // settings to the file. Returns what was logged on the way.
    QStringList End()
    {
        // The log goes away together with the windows, so its rows cannot be read afterwards; they
        // are copied as they are inserted, kind first, as in "2 Error ...".
        QStringList logged;
        const TLogModel* log = &FWindows->Log->Entries();
        QObject::connect(log, &QAbstractItemModel::rowsInserted, log, [&logged, log](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row)
                logged << QStringLiteral("%1 %2").arg(log->Kind(row)).arg(log->Text(row));
        });
        // Destroying the windows is what saves the settings. The list outlives the log model, so
        // the slot can still fill it here.
        FWindows.reset();
        return logged;
    }
};

TEST_F(SettingsFileTest, SettingsThatCannotBeWrittenAreReportedWithTheFilesName)
{
    const QByteArray kept = "[Opt]\nInterval.Value=7\n";
    struct Case {
        const char* name;
        const char* file;
        // Spoils the place of the file; its path.
        std::function<void(const QString&)> spoil;
        // The message logged, with %1 for the file's name; none when the
        // settings are written.
        const char* error;
    };
    const char* const unsaved = "Error saving settings to file \"%1\"";
    const char* const special = "Unable to create file \"%1\": not a regular file";
    const auto writeFile = [&](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    };
    const Case cases[] = {
        {"a writable file", "cuewright.ini", writeFile, nullptr},
        {"no file yet", "new/cuewright.ini", [](const QString&) {}, nullptr},
        {"a folder in its place", "cuewright.ini", [](const QString& path) { QDir().mkpath(path); }, special},
        // Written over by a rename, the link would become a file of its own.
        // (A link to a FIFO would block the settings' reading instead.)
        {"a link to a device in its place", "cuewright.ini",
         [](const QString& path) {
             if (MakeNullDevice(path + QStringLiteral(".device")))
                 QFile::link(path + QStringLiteral(".device"), path);
         },
         special},
        {"a read-only file", "cuewright.ini",
         [&](const QString& path) {
             writeFile(path);
             ::chmod(QFile::encodeName(path).constData(), 0444);
         },
         unsaved},
        {"a folder that takes no files", "locked/cuewright.ini",
         [](const QString& path) {
             const QString folder = QFileInfo(path).path();
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0555);
         },
         unsaved},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        c.spoil(path);
        // Only root can make the device.
        if (c.error == special && !QFileInfo(path).exists())
            continue;
        FWindows.reset();
        FWindows = std::make_unique<TWindows>(path);
        QStringList logged;
        {
            TFilePermissionsHold permissions;
            if (!permissions.Holds())
                GTEST_SKIP() << "the test runs as root and cannot give up root's rights over files";
            logged = End();
        }
        const bool fails = c.error != nullptr;
        if (fails) {
            EXPECT_EQ(logged, QStringList{QStringLiteral("2 ") + QString::fromLatin1(c.error).arg(path)}) << c.name;
        } else {
            EXPECT_EQ(logged, QStringList()) << c.name;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_TRUE(file.readAll().contains("[FillDlg]")) << c.name << ": the settings were written";
        }
        if (QFileInfo(path).isSymLink()) {
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), path + QStringLiteral(".device")) << c.name << ": the link stays";
        } else if (QFileInfo(path).isFile() && fails) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kept) << c.name << ": the file is as it was";
        }
        // Let the temporary folder go.
        ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0700);
    }
}

TEST_F(SettingsFileTest, AChangeReachesTheFileSoonAfterAndNothingElseIsWritten)
{
    const auto fileSays = [this](const QByteArray& line) {
        QFile file(SettingsFile());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(line);
    };
    TOpt& options = *FWindows->Opt;
    options.show();
    auto* autosave = options.findChild<QCheckBox*>(QStringLiteral("Autosave"));
    ASSERT_NE(autosave, nullptr);
    ASSERT_FALSE(autosave->isChecked());

    // Input that changes no stored value writes nothing: the file of a first
    // start does not even appear.
    QTest::mouseClick(&options, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::qWait(TSettingsWriter::Delay + 500);
    EXPECT_FALSE(QFile::exists(SettingsFile()));

    QTest::mouseClick(autosave, Qt::LeftButton);
    ASSERT_TRUE(autosave->isChecked());
    EXPECT_TRUE(RunUntil([&] { return fileSays("Autosave.Checked=true"); }))
        << "the change waited for the end of the program";

    // Back again: the file follows the next change too.
    QTest::mouseClick(autosave, Qt::LeftButton);
    EXPECT_TRUE(RunUntil([&] { return fileSays("Autosave.Checked=false"); }));
}

// The layout goes to its file as the settings do, so a program that is
// killed keeps its panels too; quietly, since only the end tells the log.
TEST_F(SettingsFileTest, ALayoutChangeReachesItsFileSoonAfterWithoutAWordInTheLog)
{
    StartWith({});
    const QString layout = FWindows->LCW->LayoutFileName();
    FWindows->LCW->show();
    ASSERT_TRUE(RunUntil([&] { return FWindows->LCW->isVisible(); }));
    const auto state = [&] {
        QFile file(layout);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const int logged = FWindows->Log->Entries().rowCount();
    const QByteArray before = state();

    ASSERT_FALSE(FWindows->Log->isVisible());
    RunCommand("ActLog");
    ASSERT_TRUE(FWindows->Log->isVisible());
    FWindows->Log->move(FWindows->Log->pos() + QPoint(40, 30));
    EXPECT_TRUE(RunUntil([&] { return !state().isEmpty() && state() != before; }))
        << "the layout waited for the end of the program";
    QStringList told;
    for (int row = logged; row < FWindows->Log->Entries().rowCount(); ++row)
        told << FWindows->Log->Entries().Text(row);
    EXPECT_FALSE(told.join('\n').contains(QStringLiteral("Save layout"))) << told.join('\n').toStdString();

    // What the file holds restores the panel as it is now.
    const QByteArray written = state();
    FWindows->Log->hide();
    ASSERT_TRUE(LayoutFile::Load(*FWindows->LCW, layout));
    EXPECT_TRUE(FWindows->Log->isVisible());
    EXPECT_EQ(state(), written);
}

// The folder of the settings, the default layout and the recovery copies.
TEST(SettingsFolderTest, BesideTheProgramOnlyForAPortableCopy)
{
    struct Case {
        const char* name;
        // Prepares the program's folder.
        std::function<void(const QDir& bin)> prepare;
        bool overridden;
        // Where the settings and the copies go: "bin", "override" or the user's.
        const char* settings;
    };
    const auto file = [](const char* name) {
        return [name](const QDir& bin) { QFile(bin.filePath(QLatin1String(name))).open(QIODevice::WriteOnly); };
    };
    const Case cases[] = {
        // A per-user install: the folder takes files, but it is no place for them.
        {"a writable folder of an installed program", [](const QDir&) {}, false, "user"},
        {"a folder that holds the settings file", file("cuewright.ini"), false, "bin"},
        {"a folder with the marker file", file("portable"), false, "bin"},
        {"a folder named like the settings file", [](const QDir& bin) { bin.mkdir(QStringLiteral("cuewright.ini")); },
         false, "user"},
        {"another program's settings", file("other.ini"), false, "user"},
        {"an override beside a portable copy", file("portable"), true, "override"},
        {"an override for an installed program", [](const QDir&) {}, true, "override"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        c.prepare(QDir(dir.filePath(QStringLiteral("bin"))));
        ProgramFiles::TPlaces places;
        places.Program = dir.filePath(QStringLiteral("bin/cuewright"));
        places.Override = c.overridden ? dir.filePath(QStringLiteral("own")) : QString();
        places.UserConfig = dir.filePath(QStringLiteral("config"));
        places.UserState = dir.filePath(QStringLiteral("state"));

        const QString settings = QLatin1String(c.settings);
        const QString folder = settings == "bin"        ? dir.filePath(QStringLiteral("bin"))
                               : settings == "override" ? dir.filePath(QStringLiteral("own"))
                                                        : dir.filePath(QStringLiteral("config/Cuewright"));
        const QString recovery =
            settings == "user" ? dir.filePath(QStringLiteral("state/Cuewright/recovery")) : folder + "/recovery";
        EXPECT_EQ(ProgramFiles::SettingsFolder(places), folder) << c.name;
        EXPECT_EQ(ProgramFiles::RecoveryFolder(places), recovery) << c.name;
        EXPECT_EQ(ProgramFiles::SettingsFile(QStringLiteral(".layout"), places), folder + "/cuewright.layout")
            << c.name;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << c.name << ": the folder is made for the file";
    }
}

} // namespace
