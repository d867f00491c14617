#pragma once

#include "project/options.h"

#include <QString>
#include <QUuid>

#include <QObject>

class QSettings;

// The user's settings: what the options dialog shows and edits, what the
// project, the exporter, the screen and the autosave read. The dialog is
// only one of its editors; a reader is handed this object (or its values)
// and never asks a window.
//
// A setter stores only a value that differs and then tells which one
// changed, so a follower can act on that value alone (a new grid only when
// its kind changed). Out-of-range numbers are held at the nearest bound, as
// the dialog's spin edits have always held them.
class TSettings : public QObject, public TOptions {
    Q_OBJECT
public:
    enum class TKey {
        GridShow,
        GridSnap,
        GridSquare,
        CloneVisible,
        CloneToFreeSpace,
        CloneToRight,
        PixelColor,
        Fade,
        Bright,
        Duration,
        Background,
        Optimize,
        Comment,
        OneFrame,
        InsertScript,
        Autosave,
        AutosaveEnabled,
        Interval,
        HideToolBar,
        OnTop,
        ControllersFolder,
        OutputCid,
    };
    Q_ENUM(TKey)

    struct TRange {
        qint32 Min;
        qint32 Max;
    };
    static constexpr TRange FadeRange{-128, 127};
    static constexpr TRange BrightRange{0, 255};
    static constexpr TRange DurationRange{0, 255};
    static constexpr TRange IntervalRange{0, 60};

    explicit TSettings(QObject* parent = nullptr);

    TOptionValues Values() const override { return FValues; }
    // Every value of the given set, each one that differs told as it would
    // be by its own setter.
    void SetValues(const TOptionValues& values);

    bool GridShow() const { return FValues.GridShow; }
    void SetGridShow(bool value);
    bool GridSnap() const { return FValues.GridSnap; }
    void SetGridSnap(bool value);
    // A square grid, or else a hexagon one.
    bool GridSquare() const { return FValues.GridSquare; }
    void SetGridSquare(bool value);
    bool CloneVisible() const { return FValues.CloneVisible; }
    void SetCloneVisible(bool value);
    bool CloneToFreeSpace() const { return FValues.CloneToFreeSpace; }
    void SetCloneToFreeSpace(bool value);
    // Clones to the right, or else below.
    bool CloneToRight() const { return FValues.CloneToRight; }
    void SetCloneToRight(bool value);
    TColor PixelColor() const { return FValues.PixelColor; }
    void SetPixelColor(TColor value);
    qint32 Fade() const { return FValues.Fade; }
    void SetFade(qint32 value);
    qint32 Bright() const { return FValues.Bright; }
    void SetBright(qint32 value);
    qint32 Duration() const { return FValues.Duration; }
    void SetDuration(qint32 value);
    TColor Background() const { return FValues.Background; }
    void SetBackground(TColor value);
    bool Optimize() const { return FValues.Optimize; }
    void SetOptimize(bool value);
    bool Comment() const { return FValues.Comment; }
    void SetComment(bool value);
    bool OneFrame() const { return FValues.OneFrame; }
    void SetOneFrame(bool value);
    bool InsertScript() const { return FValues.InsertScript; }
    void SetInsertScript(bool value);
    bool Autosave() const { return FValues.Autosave; }
    void SetAutosave(bool value);
    // Whether the user may switch autosave. The file has always kept it, and
    // nothing in the program takes it away; a file that does is obeyed.
    bool AutosaveEnabled() const { return FAutosaveEnabled; }
    void SetAutosaveEnabled(bool value);
    // In minutes.
    qint32 Interval() const { return FValues.Interval; }
    void SetInterval(qint32 value);
    bool HideToolBar() const { return FValues.HideToolBar; }
    void SetHideToolBar(bool value);
    bool OnTop() const { return FValues.OnTop; }
    void SetOnTop(bool value);
    // The folder "Export all controllers..." last wrote into: where "Show
    // run..." takes each controller's script from at first. Not an option
    // of the dialog, so Load and Save leave it to a section of its own.
    const QString& ControllersFolder() const { return FControllersFolder; }
    void SetControllersFolder(const QString& value);
    // Who the lamps' receivers see sending: one source from one start of the
    // program to the next. Made on first use; kept in a section of its own.
    const QUuid& OutputCid() const { return FOutputCid; }
    QUuid OutputCidOrNew();
    void SetOutputCid(const QUuid& value);

    // Reads and writes the settings' current section ("Opt") under the keys
    // the file has always used ("GridShow.Checked", "Interval.Value",
    // "PixelColor.ButtonColor"), the two choices of a pair each under its
    // own key. A missing or unreadable value keeps the one held.
    void Load(QSettings& section);
    void Save(QSettings& section) const;

signals:
    void Changed(TSettings::TKey key);

private:
    template <class T>
    void Assign(T& field, T value, TKey key);

    TOptionValues FValues;
    bool FAutosaveEnabled = true;
    QString FControllersFolder;
    QUuid FOutputCid;
};
