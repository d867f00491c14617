#pragma once

#include <QString>
#include <QTime>

// Kinds of log messages; the value is also the index of the kind's icon.
enum TLogKind : int { lkInfo = 0, lkWarning = 1, lkError = 2, lkDebug = 3 };

// Where the core reports what it does. The window's log panel is one sink,
// the command-line tool writes to standard error through another.
class TLogSink {
public:
    virtual ~TLogSink() = default;

    // Always records the message, whatever its kind.
    virtual void Add(const QString& text, int kind) = 0;

    void AddInfo(const QString& text) { Add(text, lkInfo); }
    void AddWarning(const QString& text) { Add(text, lkWarning); }
    void AddError(const QString& text) { Add(text, lkError); }
    // Debug messages are dropped unless debug logging was switched on.
    void AddDebug(const QString& text)
    {
        if (FDebugLogging)
            Add(text, lkDebug);
    }

    bool DebugLogging() const { return FDebugLogging; }
    void SetDebugLogging(bool value) { FDebugLogging = value; }

private:
    bool FDebugLogging = false;
};

// "14:03:07.045": the time of day with exactly three digits of milliseconds.
QString FormatLogTime(const QTime& time);

// One line of the terminal echo: "HH:MM:SS.mmm K text".
QString FormatLogLine(const QTime& time, int kind, const QString& text);

// Writes one log line to standard error and flushes it, so that a user who
// starts the program from a terminal sees messages as they happen.
void EchoLogLine(const QTime& time, int kind, const QString& text);

// A sink that drops every message, for work whose messages nobody reads
// (a check behind the user's back, benchmarks, fuzzing).
class TNullLogSink : public TLogSink {
public:
    void Add(const QString&, int) override {}
};

// A sink that only echoes to standard error (command-line tool, tests).
class TStderrLogSink : public TLogSink {
public:
    void Add(const QString& text, int kind) override { EchoLogLine(QTime::currentTime(), kind, text); }
};
