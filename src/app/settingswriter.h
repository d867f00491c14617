#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>

class QSettings;

// Writes the settings soon after they change instead of only at the end, so
// that a program that is killed keeps what its user chose. A moment after
// the user's last input (or a file opened or saved by other means) the values
// are collected afresh; the file is written only when they differ from what
// it was last given.
class TSettingsWriter : public QObject {
public:
    // Puts every stored value into the settings given.
    using TCollect = std::function<void(QSettings&)>;
    // Told the error of a write that failed, once per run.
    using TReport = std::function<void(const QString&)>;

    // The values as they are now count as written: they were just read.
    TSettingsWriter(QSettings& file, TCollect collect, TReport report);
    ~TSettingsWriter() override;

    // Something may have changed: the values are looked at after the delay,
    // counted from the last call.
    void Poke();
    // Writes the values at once when they changed.
    void WriteChanged();
    // What else is written when the settings are looked at: a file of its
    // own that changes through the same hands (the window layout).
    void Also(std::function<void()> write) { FAlso = std::move(write); }
    // At the end: every value is written, changed or not.
    void WriteAll();

    static constexpr int Delay = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariantMap Collect() const;
    void Write();
    // True, and told once, when the file may not be written.
    bool Refused();

    QSettings& FFile;
    TCollect FCollect;
    TReport FReport;
    std::function<void()> FAlso;
    QVariantMap FWritten;
    QTimer FTimer;
    bool FReported = false;
};
