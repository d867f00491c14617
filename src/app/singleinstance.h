#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

// One running copy of the program per user. The first copy listens under
// the identifier; a later one hands its arguments over and ends at once.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // The identifier is made per user, and only this user may connect.
    explicit TSingleInstance(const QString& identifier);

    // True when another copy already runs: the arguments were sent to it and
    // this copy must end. Otherwise this copy now is the one that runs.
    bool HandOver(const QStringList& arguments);

    static QString ServerName(const QString& identifier);

signals:
    // Another copy was started; its arguments, which nobody uses.
    void OtherInstance(int parameterCount, const QStringList& parameters);

private:
    void Receive(QLocalSocket* socket);

    QString FName;
    QLocalServer FServer;
};
