// Settings that cannot be written at the end are reported, naming the file,
// instead of being lost without a word.

#include "ui/log.h"
#include "support/filepermissions.h"
#include "support/windowsfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        bool fails;
    };
    // Puts known content in place, which the read-only case later compares byte for byte.
    const auto writeFile = [&](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    };
    const Case cases[] = {
        {"a writable file", "cuewright.ini", writeFile, false},
        {"no file yet", "new/cuewright.ini", [](const QString&) {}, false},
        {"a folder in its place", "cuewright.ini", [](const QString& path) { QDir().mkpath(path); }, true},
        {"a read-only file", "cuewright.ini",
         [&](const QString& path) {
             writeFile(path);
             ::chmod(QFile::encodeName(path).constData(), 0444);
         },
         true},
        {"a folder that takes no files", "locked/cuewright.ini",
         [](const QString& path) {
             // Mode 0555 lets the folder be entered and listed but takes no new file from a user
             // without root's rights.
             const QString folder = QFileInfo(path).path();
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0555);
         },
         true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        c.spoil(path);
        // The windows on the previous file are ended first, outside End, so what they log is not
        // counted for this case.
        FWindows.reset();
        FWindows = std::make_unique<TWindows>(path);
        QStringList logged;
        {
            // Root may write despite the modes, so these rights are given up for the saving. The
            // block ends before the checks, which read the results without the hold.
            TFilePermissionsHold permissions;
            if (!permissions.Holds())
                GTEST_SKIP() << "the test runs as root and cannot give up root's rights over files";
            logged = End();
        }
        if (c.fails) {
            // The whole list is compared: exactly one error, and nothing beside it.
            EXPECT_EQ(logged, QStringList{QStringLiteral("2 Error saving settings to file \"%1\"").arg(path)}) << c.name;
        } else {
            EXPECT_EQ(logged, QStringList()) << c.name;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_TRUE(file.readAll().contains("[FillDlg]")) << c.name << ": the settings were written";
        }
        // True for the read-only case alone: a folder is no file, and in the locked folder none
        // was made.
        if (QFileInfo(path).isFile() && c.fails) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kept) << c.name << ": the file is as it was";
        }
        // Let the temporary folder go.
        ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0700);
    }
}

} // namespace
