#include "recovery.h"

#include "projectcommands.h"
#include "ui/prompter.h"

#include "document/document.h"
#include "project/logsink.h"
#include "project/project.h"
#include "project/projectfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString CopySuffix = QStringLiteral(".lcwbp");
const QString RecordSuffix = QStringLiteral(".json");
const QString LockSuffix = QStringLiteral(".lock");
constexpr int DefaultInterval = 30000;

QString KeyOf(const QString& identifier)
{
    const QByteArray hash = QCryptographicHash::hash(identifier.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("cuewright-") + QString::fromLatin1(hash.toHex().left(16));
}

// What a run calls its copy: unique among the runs of the key, also for two
// runs in one process (the tests make several).
QString RunName()
{
    static int made = 0;
    static const qint64 started = QDateTime::currentMSecsSinceEpoch();
    return QStringLiteral("%1-%2-%3").arg(QCoreApplication::applicationPid()).arg(started).arg(++made);
}

QString WriteRecord(const QString& path, const QString& fileName)
{
    const QJsonObject record{{QStringLiteral("file"), fileName},
                             {QStringLiteral("written"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson()) < 0 || !file.commit())
        return QStringLiteral("Unable to create file \"%1\"").arg(path);
    return {};
}

// The file a record names; false when the record cannot be read.
bool ReadRecord(const QString& path, QString* fileName)
{
    QFile file(path);
    // A record is a line of JSON; anything much larger is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return false;
    const QJsonDocument record = QJsonDocument::fromJson(file.readAll());
    const QJsonValue name = record.object().value(QStringLiteral("file"));
    if (!record.isObject() || !name.isString())
        return false;
    *fileName = name.toString();
    return true;
}

} // namespace

TRecovery::TRecovery(TDocument& document, const QString& folder, const QString& identifier, int interval)
    : FDocument(document), FFolder(folder), FKey(KeyOf(identifier))
{
    FBase = FFolder + QLatin1Char('/') + FKey + QLatin1Char('-') + RunName();
    connect(&FDocument, &TDocument::Changed, this, [this] { FChanged = true; });
    connect(&FDocument, &TDocument::ModifiedChanged, this, [this] { FChanged = true; });
    // What is in the file, or what the user chose to drop, needs no copy.
    connect(&FDocument, &TDocument::Saved, this, [this] {
        Remove();
        FChanged = false;
    });
    connect(&FDocument, &TDocument::ProjectReplaced, this, [this] {
        Remove();
        FChanged = true;
    });
    FTimer.setInterval(interval);
    connect(&FTimer, &QTimer::timeout, this, &TRecovery::Tick);
    FTimer.start();
}

TRecovery::~TRecovery() = default;

int TRecovery::IntervalFromEnvironment()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("CUEWRIGHT_RECOVERY_INTERVAL", &ok);
    return ok && set > 0 ? set : DefaultInterval;
}

QString TRecovery::Question(const QString& fileName)
{
    const QString name = fileName.isEmpty() ? QStringLiteral("the unnamed project") : QFileInfo(fileName).fileName();
    return QStringLiteral("A newer copy of %1 was kept when the program ended unexpectedly: open it?").arg(name);
}

void TRecovery::Tick()
{
    const TProject* project = FDocument.Project();
    if (!project || !project->Modyfied()) {
        Remove();
        return;
    }
    if (FChanged || !FHasCopy)
        Write();
}

void TRecovery::WriteNow()
{
    const TProject* project = FDocument.Project();
    if (project && project->Modyfied())
        Write();
}

void TRecovery::Finish()
{
    FTimer.stop();
    Remove();
}

void TRecovery::Write()
{
    const TProject* project = FDocument.Project();
    if (!project)
        return;
    // The copies hold the user's work: nobody else needs to read them.
    if (!QFileInfo(FFolder).isDir()) {
        QDir().mkpath(FFolder);
        QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (!FLock) {
        FLock = std::make_unique<QLockFile>(FBase + LockSuffix);
        FLock->tryLock(0);
    }
    // The next start may run in another folder than the one the name was
    // given in.
    const QString fileName =
        project->FileName().isEmpty() ? QString() : QFileInfo(project->FileName()).absoluteFilePath();
    QString error = WriteRecord(RecordPath(), fileName);
    if (error.isEmpty())
        error = TProjectFile::Write(*project, CopyPath());
    if (!error.isEmpty()) {
        if (!FFailed)
            project->Host().Log().AddError(error);
        FFailed = true;
        return;
    }
    FFailed = false;
    FHasCopy = true;
    FChanged = false;
}

void TRecovery::Remove()
{
    if (!FHasCopy)
        return;
    // The reverse order of writing: never a copy without its record.
    QFile::remove(CopyPath());
    QFile::remove(RecordPath());
    FHasCopy = false;
}

QList<TKeptCopy> TRecovery::Kept() const
{
    QList<TKeptCopy> kept;
    const QDir folder(FFolder);
    const QString own = QFileInfo(FBase).fileName();
    const QStringList names = folder.entryList({FKey + QStringLiteral("-*")}, QDir::Files);
    QStringList bases;
    for (const QString& name : names) {
        const QString base = QFileInfo(name).completeBaseName();
        if (base != own && !bases.contains(base) && (name.endsWith(CopySuffix) || name.endsWith(RecordSuffix)))
            bases << base;
    }
    for (const QString& base : std::as_const(bases)) {
        const QString path = folder.filePath(base);
        // A run that still holds its lock still works on its copy. The age of
        // a lock says nothing here: a run may go on for days.
        QLockFile lock(path + LockSuffix);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        TKeptCopy copy{path + CopySuffix, path + RecordSuffix, {}, {}};
        const QFileInfo copyFile(copy.Copy);
        if (!copyFile.isFile() || !ReadRecord(copy.Record, &copy.FileName)) {
            // Killed between the record and the copy, or while removing them.
            Discard(copy);
            continue;
        }
        copy.Written = copyFile.lastModified();
        kept << copy;
    }
    std::sort(kept.begin(), kept.end(), [](const TKeptCopy& a, const TKeptCopy& b) { return a.Written > b.Written; });
    return kept;
}

void TRecovery::Discard(const TKeptCopy& kept)
{
    QFile::remove(kept.Copy);
    QFile::remove(kept.Record);
}

void TRecovery::Offer(TProjectCommands& projects, TPrompter& prompter, TLogSink& log)
{
    for (const TKeptCopy& kept : Kept()) {
        const QFileInfo file(kept.FileName);
        if (!kept.FileName.isEmpty() && file.exists() && file.lastModified() > kept.Written) {
            // Saved since, by another run or another program: the copy
            // would only undo that.
            log.AddInfo(QStringLiteral("The copy of \"%1\" kept at %2 is older than the file: removed")
                            .arg(kept.FileName, kept.Written.toString(Qt::ISODate)));
            Discard(kept);
            continue;
        }
        const TPrompter::TAnswer answer =
            prompter.AskYesNoCancel(QMessageBox::Warning, QStringLiteral("Attention!"), Question(kept.FileName));
        if (answer == TPrompter::No) {
            Discard(kept);
            continue;
        }
        // Cancel keeps it for the next start, as the question about the open
        // project does.
        if (answer == TPrompter::Cancel || !projects.QuerySaveProject())
            return;
        FDocument.Close();
        TOpenResult opened = TProject::Open(projects, kept.Copy);
        // Under its file's name, so that Save writes the file; a copy that
        // could not be read whole stays unnamed, as any such project does, and
        // so never replaces the file by what little was read.
        if (opened.Ok())
            opened.Project->SetFileName(kept.FileName);
        opened.Project->SetModified(true);
        projects.SetProject(std::move(opened.Project));
        log.AddInfo(QStringLiteral("Restored the copy of %1 kept at %2")
                        .arg(kept.FileName.isEmpty() ? QStringLiteral("the unnamed project")
                                                     : QStringLiteral("\"%1\"").arg(kept.FileName),
                             kept.Written.toString(Qt::ISODate)));
        // The kept copy goes only once this run holds its own.
        WriteNow();
        Discard(kept);
        return;
    }
}
