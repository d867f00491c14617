#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <utility>
#include <vector>

// A mistake on the command line. The message is one line without the
// program's name; the tool prefixes the name and exits with status 2.
class EUsageError : public std::exception {
public:
    explicit EUsageError(QString message) : FMessage(std::move(message)), FWhat(FMessage.toUtf8()) {}

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

// The arguments of one verb: positional arguments in a fixed order,
// "--name value" options and "--name" flags. Each declaration names the
// variable it fills; an option that is not given leaves its variable alone,
// so the caller's defaults stand. The value of an option is always the next
// argument, whatever it looks like, so "--clones -1" is a range error and not
// a missing value. After "--" every argument is positional.
class TArguments {
public:
    struct TWord {
        QString Word;
        int Value;
    };

    void AddPositional(const QString& name, QString& target);
    void AddInteger(const QString& name, qint32 min, qint32 max, qint32& target);
    // A decimal number such as "2", "0.5" or ".75"; no exponent, no sign but minus.
    void AddNumber(const QString& name, double min, double max, double& target);
    void AddChoice(const QString& name, std::vector<TWord> words, int& target);
    void AddFlag(const QString& name, bool& target);
    // A text value; spelling is the option as typed, e.g. "-o" or "--project".
    void AddText(const QString& spelling, QString& target);

    // Fills the variables; raises EUsageError at the first mistake. A verb
    // gives up on any error, so variables filled before it do not matter.
    void Parse(const QStringList& args) const;

private:
    enum TKind { kInteger, kNumber, kChoice, kFlag, kText };
    struct TOption {
        QString Name;
        // As typed on the command line: "--" + Name unless given otherwise.
        QString Spelling;
        TKind Kind = kFlag;
        qint32 Min = 0;
        qint32 Max = 0;
        double NumberMin = 0;
        double NumberMax = 0;
        std::vector<TWord> Words;
        qint32* Integer = nullptr;
        double* Number = nullptr;
        int* Choice = nullptr;
        bool* Flag = nullptr;
        QString* Text = nullptr;
    };
    struct TPositional {
        QString Name;
        QString* Target;
    };

    const TOption* FindOption(const QString& arg) const;
    static void SetValue(const TOption& option, const QString& value);

    std::vector<TOption> FOptions;
    std::vector<TPositional> FPositionals;
};
