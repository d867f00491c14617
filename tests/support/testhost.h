#pragma once

#include "project/projecthost.h"
#include "support/qtprint.h"

#include <utility>
#include <vector>

// Records what the core logs, in order.
class TTestLog : public TLogSink {
public:
    using TEntry = std::pair<int, QString>;
    void Add(const QString& text, int kind) override { Entries.emplace_back(kind, text); }
    std::vector<TEntry> Entries;
};

// A project host whose options a test sets and whose questions it counts.
class TTestHost : public TProjectHost {
public:
    TLogSink& Log() override { return FLog; }
    TOptionValues Options() const override { return Values; }

    // Refers to the live list, so ClearLog empties it for the holder too.
    const std::vector<TTestLog::TEntry>& LogEntries() const { return FLog.Entries; }
    void ClearLog() { FLog.Entries.clear(); }

    TOptionValues Values;

private:
    TTestLog FLog;
};
