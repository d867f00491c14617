#include "settingswriter.h"

#include "settings.h"

#include "project/regularfile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QWidget>

TSettingsWriter::TSettingsWriter(QSettings& file, TCollect collect, TReport report)
    : FFile(file), FCollect(std::move(collect)), FReport(std::move(report))
{
    FWritten = Collect();
    FTimer.setSingleShot(true);
    FTimer.setInterval(Delay);
    connect(&FTimer, &QTimer::timeout, this, &TSettingsWriter::WriteChanged);
    // Every stored value changes through the user's hands (a click, a key,
    // the wheel's zoom, a dialog that closes, a panel moved by the window
    // manager) or through a file opened or saved, which the owner reports.
    QCoreApplication::instance()->installEventFilter(this);
}

TSettingsWriter::~TSettingsWriter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TSettingsWriter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        Poke();
        break;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            Poke();
        break;
    default:
        break;
    }
    return false;
}

void TSettingsWriter::Poke()
{
    FTimer.start();
}

QVariantMap TSettingsWriter::Collect() const
{
    // A settings object without a file holds its values in memory only:
    // collecting into the real one would rewrite the file each time, changed
    // or not.
    QSettings scratch(QString(), QSettings::IniFormat);
    FCollect(scratch);
    QVariantMap values;
    for (const QString& key : scratch.allKeys())
        values.insert(key, scratch.value(key));
    return values;
}

void TSettingsWriter::WriteChanged()
{
    FTimer.stop();
    if (Refused())
        return;
    // Only values are ever set, never removed: a key that is not collected
    // any more keeps what the file has.
    bool changed = false;
    const QVariantMap values = Collect();
    for (auto i = values.cbegin(); i != values.cend(); ++i) {
        const auto written = FWritten.constFind(i.key());
        if (written != FWritten.cend() && *written == i.value())
            continue;
        FFile.setValue(i.key(), i.value());
        FWritten.insert(i.key(), i.value());
        changed = true;
    }
    if (changed)
        Write();
    if (FAlso)
        FAlso();
}

void TSettingsWriter::WriteAll()
{
    FTimer.stop();
    if (Refused())
        return;
    FCollect(FFile);
    FWritten = Collect();
    Write();
}

bool TSettingsWriter::Refused()
{
    // QSettings replaces its file by renaming a new one over it, also when
    // it is a device or a FIFO; and whatever was set would be written when
    // the object ends, so nothing is set at all.
    const QString error = CheckWriteTarget(FFile.fileName());
    if (error.isEmpty())
        return false;
    if (!FReported) {
        FReported = true;
        FReport(error);
    }
    return true;
}

void TSettingsWriter::Write()
{
    const QString error = SettingsFile::Write(FFile);
    // A file that takes no values now will not take them a second later.
    if (!error.isEmpty() && !FReported) {
        FReported = true;
        FReport(error);
    }
}
