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

// A project host whose options a test sets and whose requests it counts.
class TTestHost : public TProjectHost {
public:
    TLogSink& Log() override { return FLog; }
    TOptionValues Options() const override { return Values; }
    void RequestRepaint() override { ++Repaints; }
    void UpdateCaptions() override { ++CaptionUpdates; }
    void BitmapResized(int width, int height) override { ControlSize = {width, height}; }
    TDebugHost* Debugger() override { return Debug; }

    const std::vector<TTestLog::TEntry>& LogEntries() const { return FLog.Entries; }
    void ClearLog() { FLog.Entries.clear(); }

    TOptionValues Values;
    int Repaints = 0;
    int CaptionUpdates = 0;
    std::pair<int, int> ControlSize{0, 0};
    TDebugHost* Debug = nullptr;

private:
    TTestLog FLog;
};
