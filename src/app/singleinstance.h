#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

#include <sys/types.h>

// One running copy of the program per user. The first copy listens under
// the identifier; a later one hands its arguments over and ends at once.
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

    // True when another copy already runs: the arguments were sent to it and
    // this copy must end. Otherwise this copy now is the one that runs.
    bool HandOver(const QStringList& arguments);

    // The socket's path; empty when there is no private folder for it.
    const QString& ServerName() const { return FName; }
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

signals:
    // Another copy was started, with these arguments.
    void OtherInstance(int parameterCount, const QStringList& parameters);

private:
    void Place(const QString& identifier, const QString& folder);
    bool SocketTrusted() const;
    void Receive(QLocalSocket* socket);

    uid_t FUser;
    QString FName;
    QString FProblem;
    QLocalServer FServer;
};
