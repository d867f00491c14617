#pragma once

#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class TDocument;
class TLogSink;
class TPrompter;
class TProjectCommands;

// A copy of a project that an earlier run left behind, with the name of the
// file it belongs to (empty for a project never saved).
struct TKeptCopy {
    QString Copy;
    QString Record;
    QString FileName;
    QDateTime Written;
};

// Copies of the modified project, so that a crash, a kill or a session that
// ends does not take the work since the last save with it. While the project
// has changes that its file has not, a copy is written every interval
// (through the project file's own crash-safe writing) into the recovery
// folder; saving the project, replacing it or a normal close removes it.
// The next start offers what a run left behind.
//
// Each run writes under a name of its own (the instance's identifier, the
// process, the moment it started), so a copy that waits to be offered is
// never overwritten, and holds a lock beside it, so that a copy of a program
// that still runs is never offered. A small record beside the copy names the
// project's file; it is written before the copy and removed after it, so a
// copy is only ever offered with its record.
class TRecovery : public QObject {
public:
    // The copies of one instance identifier share a key, so that copies of
    // the program run under other identifiers (tests) never meet them.
    TRecovery(TDocument& document, const QString& folder, const QString& identifier, int interval);
    ~TRecovery() override;

    // The interval the program uses: 30 s, or the milliseconds that
    // CUEWRIGHT_RECOVERY_INTERVAL gives.
    static int IntervalFromEnvironment();

    // Writes the copy now when the project has unsaved changes; as the
    // program ends on a signal, when nobody can be asked about them.
    void WriteNow();
    // The program closed normally: the user was asked about the changes,
    // the copy is no longer needed.
    void Finish();

    // The copies earlier runs of this identifier left, newest first. Pieces
    // of a copy that never got complete are removed on the way.
    QList<TKeptCopy> Kept() const;
    static void Discard(const TKeptCopy& kept);

    // Asks about each kept copy, newest first: Yes opens it as the current,
    // modified project under its file's name (after the question about the
    // open project), No removes it, Cancel leaves it for the next start.
    // A copy older than its file is removed without a question.
    void Offer(TProjectCommands& projects, TPrompter& prompter, TLogSink& log);

    // The question about a copy of the file of that name.
    static QString Question(const QString& fileName);
    // Where this run writes its copy and its record.
    QString CopyPath() const { return FBase + QStringLiteral(".lcwbp"); }
    QString RecordPath() const { return FBase + QStringLiteral(".json"); }

private:
    void Tick();
    void Write();
    void Remove();

    TDocument& FDocument;
    QString FFolder;
    QString FKey;
    // The folder, the key, this run: the path of the copy without extension.
    QString FBase;
    QTimer FTimer;
    std::unique_ptr<QLockFile> FLock;
    // Changes since the copy was written.
    bool FChanged = false;
    bool FHasCopy = false;
    // A failure is logged once, not at every tick.
    bool FFailed = false;
};
