/*
 * Keeps the settings in memory and moves them to and from a QSettings section. The setters pass
 * through Assign, which compares, stores and then emits Changed, so an edit, a whole set given to
 * SetValues and a file read by Load are announced in the same way. The Stored table ties each file
 * key to a getter and to an action that calls a setter; Load and Save both walk it, so a setting
 * added there is read and written with no other change to them. Numbers and colours are brought
 * into range in their setters, before the comparison.
 */
#include "appsettings.h"

#include <QSettings>

#include <algorithm>

namespace {

// Brings a number to the nearest end of its range: with FadeRange, 200 gives 127 and -200 gives
// -128. std::clamp needs Min not above Max, so a new range has to keep that order.
qint32 Bound(qint32 value, TSettings::TRange range)
{
    return std::clamp(value, range.Min, range.Max);
}

// One key of the file: its type there, how it is written and how a value
// read from it is taken.
struct TStoredSetting {
    // Relative to the group the caller has opened in the QSettings.
    const char* Key;
    // Load converts to this type before Take runs, because a text format such as an INI file hands
    // its values back as strings.
    QMetaType::Type Type;
    // Both members are plain function pointers, so the lambdas in the table can capture nothing
    // and get the settings as an argument.
    QVariant (*Get)(const TSettings&);
    void (*Take)(TSettings&, const QVariant&);
};

// The file's keys in the order they have always been read. The order
// matters for the choices of a pair: a choice read as ticked is chosen,
// and one read as not ticked chooses nothing (the other one is not taken by
// that), so a file that ticks both ends with the second of the list.
const TStoredSetting Stored[] = {
    {"Autosave.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.Autosave()); },
     [](TSettings& s, const QVariant& v) { s.SetAutosave(v.toBool()); }},
    {"Autosave.Enabled", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.AutosaveEnabled()); },
     [](TSettings& s, const QVariant& v) { s.SetAutosaveEnabled(v.toBool()); }},
    {"Background.ButtonColor", QMetaType::Int, [](const TSettings& s) { return QVariant(int(s.Background())); },
     [](TSettings& s, const QVariant& v) { s.SetBackground(TColor(v.toInt())); }},
    {"Bright.Value", QMetaType::Int, [](const TSettings& s) { return QVariant(int(s.Bright())); },
     [](TSettings& s, const QVariant& v) { s.SetBright(v.toInt()); }},
    {"CloneToBottom.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(!s.CloneToRight()); },
     [](TSettings& s, const QVariant& v) {
         // A false here must not be passed on as "to the right": the other key of the pair speaks
         // for that half.
         if (v.toBool())
             s.SetCloneToRight(false);
     }},
    {"CloneToFreeSpace.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.CloneToFreeSpace()); },
     [](TSettings& s, const QVariant& v) { s.SetCloneToFreeSpace(v.toBool()); }},
    {"CloneToRight.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.CloneToRight()); },
     [](TSettings& s, const QVariant& v) {
         // With both clone keys true, CloneToBottom first sets false and this entry then sets
         // true, so the clones go to the right. With both false neither entry acts and the held
         // choice stays.
         if (v.toBool())
             s.SetCloneToRight(true);
     }},
    {"CloneVisible.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.CloneVisible()); },
     [](TSettings& s, const QVariant& v) { s.SetCloneVisible(v.toBool()); }},
    {"Comment.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.Comment()); },
     [](TSettings& s, const QVariant& v) { s.SetComment(v.toBool()); }},
    {"Duration.Value", QMetaType::Int, [](const TSettings& s) { return QVariant(int(s.Duration())); },
     [](TSettings& s, const QVariant& v) { s.SetDuration(v.toInt()); }},
    {"Fade.Value", QMetaType::Int, [](const TSettings& s) { return QVariant(int(s.Fade())); },
     [](TSettings& s, const QVariant& v) { s.SetFade(v.toInt()); }},
    {"GridHexagon.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(!s.GridSquare()); },
     [](TSettings& s, const QVariant& v) {
         // The getter writes the negation of GridSquare, so the two grid keys are saved as
         // opposites and one of them is ticked when the file is read back.
         if (v.toBool())
             s.SetGridSquare(false);
     }},
    {"GridShow.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.GridShow()); },
     [](TSettings& s, const QVariant& v) { s.SetGridShow(v.toBool()); }},
    {"GridSnap.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.GridSnap()); },
     [](TSettings& s, const QVariant& v) { s.SetGridSnap(v.toBool()); }},
    {"GridSquare.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.GridSquare()); },
     [](TSettings& s, const QVariant& v) {
         // Read after GridHexagon.Checked, so a file that ticks both ends with the square grid.
         if (v.toBool())
             s.SetGridSquare(true);
     }},
    {"HideToolBar.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.HideToolBar()); },
     [](TSettings& s, const QVariant& v) { s.SetHideToolBar(v.toBool()); }},
    {"InsertScript.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.InsertScript()); },
     [](TSettings& s, const QVariant& v) { s.SetInsertScript(v.toBool()); }},
    {"Interval.Value", QMetaType::Int, [](const TSettings& s) { return QVariant(int(s.Interval())); },
     [](TSettings& s, const QVariant& v) { s.SetInterval(v.toInt()); }},
    {"OneFrame.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.OneFrame()); },
     [](TSettings& s, const QVariant& v) { s.SetOneFrame(v.toBool()); }},
    {"Optimize.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.Optimize()); },
     [](TSettings& s, const QVariant& v) { s.SetOptimize(v.toBool()); }},
    {"PixelColor.ButtonColor", QMetaType::Int, [](const TSettings& s) { return QVariant(int(s.PixelColor())); },
     [](TSettings& s, const QVariant& v) { s.SetPixelColor(TColor(v.toInt())); }},
    {"OnTop.Checked", QMetaType::Bool, [](const TSettings& s) { return QVariant(s.OnTop()); },
     [](TSettings& s, const QVariant& v) { s.SetOnTop(v.toBool()); }},
};

} // namespace

TSettings::TSettings(QObject* parent) : QObject(parent) {}

// The one place where Changed is emitted. T is deduced from the field and from the value, so a
// setter has to pass exactly the field's type. Being a template defined here, it can be used in
// this source file alone.
template <class T>
void TSettings::Assign(T& field, T value, TKey key)
{
    // Ends the echo between two editors that follow each other. The value arrives already bounded:
    // with Fade at 127, a request for 200 is also 127 and nothing is announced.
    if (field == value)
        return;
    // Stored before the signal, because a directly connected slot runs inside the emit and reads
    // the new value through the getters.
    field = value;
    emit Changed(key);
}

// Runs setter by setter, so a slot called by an early one sees a mixture: when GridShow is
// announced, OnTop still has its old value. AutosaveEnabled, the controllers folder and the output
// id are not part of TOptionValues and stay as they are.
void TSettings::SetValues(const TOptionValues& v)
{
    SetGridShow(v.GridShow);
    SetGridSnap(v.GridSnap);
    // The pair is one choice, told by its hexagon half.
    SetGridSquare(!v.GridHexagon);
    SetCloneVisible(v.CloneVisible);
    SetCloneToFreeSpace(v.CloneToFreeSpace);
    SetCloneToRight(v.CloneToRight);
    SetPixelColor(v.PixelColor);
    SetFade(v.Fade);
    SetBright(v.Bright);
    SetDuration(v.Duration);
    SetBackground(v.Background);
    SetOptimize(v.Optimize);
    SetComment(v.Comment);
    SetOneFrame(v.OneFrame);
    SetInsertScript(v.InsertScript);
    SetAutosave(v.Autosave);
    SetInterval(v.Interval);
    SetHideToolBar(v.HideToolBar);
    SetOnTop(v.OnTop);
}

void TSettings::SetGridShow(bool value)
{
    Assign(FValues.GridShow, value, TKey::GridShow);
}

void TSettings::SetGridSnap(bool value)
{
    Assign(FValues.GridSnap, value, TKey::GridSnap);
}

// The pair has one key, GridSquare, for both halves. The hexagon half is written even when the
// square half is unchanged, so the two cannot stay in disagreement after a call.
void TSettings::SetGridSquare(bool value)
{
    // Both halves of the choice hold before anyone hears of it.
    FValues.GridHexagon = !value;
    Assign(FValues.GridSquare, value, TKey::GridSquare);
}

void TSettings::SetCloneVisible(bool value)
{
    Assign(FValues.CloneVisible, value, TKey::CloneVisible);
}

void TSettings::SetCloneToFreeSpace(bool value)
{
    Assign(FValues.CloneToFreeSpace, value, TKey::CloneToFreeSpace);
}

void TSettings::SetCloneToRight(bool value)
{
    Assign(FValues.CloneToRight, value, TKey::CloneToRight);
}

void TSettings::SetPixelColor(TColor value)
{
    // Keeps the low 24 bits: 0xFF123456 is held as 0x123456. Two values that differ in the top
    // byte alone therefore count as equal and announce nothing.
    Assign(FValues.PixelColor, value & 0xFFFFFF, TKey::PixelColor);
}

void TSettings::SetFade(qint32 value)
{
    Assign(FValues.Fade, Bound(value, FadeRange), TKey::Fade);
}

void TSettings::SetBright(qint32 value)
{
    Assign(FValues.Bright, Bound(value, BrightRange), TKey::Bright);
}

void TSettings::SetDuration(qint32 value)
{
    Assign(FValues.Duration, Bound(value, DurationRange), TKey::Duration);
}

void TSettings::SetBackground(TColor value)
{
    // Masked as in SetPixelColor, so a negative number read from the file also ends up within 24
    // bits.
    Assign(FValues.Background, value & 0xFFFFFF, TKey::Background);
}

void TSettings::SetOptimize(bool value)
{
    Assign(FValues.Optimize, value, TKey::Optimize);
}

void TSettings::SetComment(bool value)
{
    Assign(FValues.Comment, value, TKey::Comment);
}

void TSettings::SetOneFrame(bool value)
{
    Assign(FValues.OneFrame, value, TKey::OneFrame);
}

void TSettings::SetInsertScript(bool value)
{
    Assign(FValues.InsertScript, value, TKey::InsertScript);
}

void TSettings::SetAutosave(bool value)
{
    Assign(FValues.Autosave, value, TKey::Autosave);
}

// Held outside FValues, so SetValues cannot change it, while Load and Save do carry it.
void TSettings::SetAutosaveEnabled(bool value)
{
    Assign(FAutosaveEnabled, value, TKey::AutosaveEnabled);
}

void TSettings::SetInterval(qint32 value)
{
    // Minutes outside the range are bounded: 90 becomes 60 and -5 becomes 0, so a reader has to
    // expect 0.
    Assign(FValues.Interval, Bound(value, IntervalRange), TKey::Interval);
}

void TSettings::SetHideToolBar(bool value)
{
    Assign(FValues.HideToolBar, value, TKey::HideToolBar);
}

void TSettings::SetOnTop(bool value)
{
    Assign(FValues.OnTop, value, TKey::OnTop);
}

// Has no entry in Stored; whoever wants it kept has to store it when Changed tells of it.
void TSettings::SetControllersFolder(const QString& value)
{
    Assign(FControllersFolder, value, TKey::ControllersFolder);
}

// Goes through SetOutputCid, so making the id emits Changed and a follower can store it. Later
// calls return the same id without a signal, unless a null one is set in between.
QUuid TSettings::OutputCidOrNew()
{
    if (FOutputCid.isNull())
        SetOutputCid(QUuid::createUuid());
    return FOutputCid;
}

void TSettings::SetOutputCid(const QUuid& value)
{
    Assign(FOutputCid, value, TKey::OutputCid);
}

// Values go in through the setters: they are bounded and announced one at a time, in table order.
// Followers connected before this call hear of each value that differs from the one held.
void TSettings::Load(QSettings& section)
{
    for (const TStoredSetting& s : Stored) {
        const QString key = QLatin1String(s.Key);
        if (!section.contains(key))
            continue;
        QVariant value = section.value(key);
        // A failed conversion leaves the variant without its value, and toInt would then give 0.
        // Skipping it means that "abc" under Interval.Value does not turn the interval into 0.
        if (!value.convert(QMetaType(s.Type)))
            continue;
        s.Take(*this, value);
    }
}

// Writes every key of the table, including values that were never changed. Colours go out as
// decimal numbers: 0xFF0000 is written as 16711680.
void TSettings::Save(QSettings& section) const
{
    for (const TStoredSetting& s : Stored)
        section.setValue(QLatin1String(s.Key), s.Get(*this));
}
