#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The model's general error. Its message is the exact text that the caller
// logs, so readers and writers raise it deep inside and the one place that
// talks to the user (opening or saving a project) reports it unchanged.
class EError : public std::exception {
public:
    explicit EError(QString message) : FMessage(std::move(message)), FWhat(FMessage.toUtf8()) {}

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};
