#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>

#include <sys/types.h>

// One running copy of the program per user. The copy that holds the lock
// file beside the socket listens under the identifier; a later one hands its
// arguments over and ends at once.
//
// The lock, not the socket, decides who serves: two copies started at the
// same moment both find no socket, and the one that then cleared the way for
// its own would remove the other's fresh one. The system lets go of the lock
// when its holder ends, however it ends, so a copy that crashed never keeps
// the next one out, and the socket it left is known to be stale.
//
// The socket lives in a folder that only the user may enter, never at a name
// in a shared place that another user could take first; and each side checks
// that the other runs as the same user before it sends or reads anything.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Meets the user's other copies in the user's runtime folder.
    explicit TSingleInstance(const QString& identifier);
    // Meets them in the folder given, trusting only the user given.
    TSingleInstance(const QString& identifier, const QString& folder, uid_t user);
    ~TSingleInstance() override;

    // True when another copy already runs: the arguments were sent to it and
    // this copy must end. Otherwise this copy now is the one that runs
    // (listening, unless Problem says why not).
    bool HandOver(const QStringList& arguments);
    // Stops listening and lets go of the lock, so that the next start is the
    // one that runs instead of handing over to a copy that is ending.
    void Release();

    // The socket's path; empty when there is no private folder for it.
    const QString& ServerName() const { return FName; }
    // The lock file beside the socket.
    QString LockName() const { return FName + QStringLiteral(".lock"); }
    bool Listening() const { return FServer.isListening(); }
    // Why this copy neither looks for another nor can be found, to be logged
    // once the log exists; empty when all is well.
    const QString& Problem() const { return FProblem; }

    // The folder for the sockets: the runtime folder when it is the user's own
    // and private, otherwise <tempDir>/cuewright-<uid>, made if missing and
    // used only if it then is private too. Empty, with the reason in problem,
    // when neither can be trusted.
    static QString SocketFolder(const QString& runtimeDir, const QString& tempDir, uid_t user, QString* problem);
    // A folder of the user (not a link to one) with mode 0700.
    static bool IsPrivateFolder(const QString& path, uid_t user);
    // The user of the process at the other end of a connected local socket;
    // -1 when it cannot be told.
    static qint64 PeerUser(qintptr descriptor);

    // A hand-over is a few file names; a copy that sends more is dropped.
    static constexpr qint64 MaxMessageSize = 64 * 1024;
    // How long a later copy tries to reach the lock's holder, which may still
    // be on its way from taking the lock to listening.
    static constexpr int StartWaitMs = 3000;
    // A later copy sends its few names at once and goes: a connection still
    // open after this long is dropped.
    static constexpr int ClientTimeoutMs = 3000;
    // Connections open at a time; a further one drops the oldest, so that
    // silent clients can neither use up the descriptors nor shut out a start.
    static constexpr int MaxClients = 16;
    // How often a copy that holds the lock checks that it still listens: the
    // server stops when the system has no descriptor left to accept with.
    static constexpr int ListenCheckMs = 1000;

signals:
    // Another copy was started, with these arguments.
    void OtherInstance(int parameterCount, const QStringList& parameters);

private:
    void Place(const QString& identifier, const QString& folder);
    int OpenLock();
    bool IsLockFile(int lock) const;
    void Serve(int lock);
    bool Send(const QStringList& arguments) const;
    bool SocketTrusted() const;
    void Receive(QLocalSocket* socket);
    void Drop(QLocalSocket* socket);
    void Accept();
    void Listen();

    uid_t FUser;
    // The lock file's descriptor while this copy holds the lock, else -1.
    int FLock = -1;
    QString FName;
    QString FProblem;
    QLocalServer FServer;
    // The connections being read, oldest first.
    std::deque<QLocalSocket*> FClients;
    QTimer FListenCheck;
};
