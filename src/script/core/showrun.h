#pragma once

#include "interpreter.h"

#include <QStringList>
#include <memory>
#include <vector>

class TLogSink;
class TProject;

// One lamp of a picture as the controller would light it.
struct TLamp {
    quint8 R = 0;
    quint8 G = 0;
    quint8 B = 0;
    quint8 Bright = 0;
    qint8 Fade = 0;
    bool operator==(const TLamp&) const = default;
};

class TShowRun;

// Whoever shows the whole installation: told after every tick in which at
// least one controller showed a new picture.
class TShowRunView {
public:
    virtual ~TShowRunView() = default;
    virtual void ShowPictures(const TShowRun& run) = 0;
};

// Every controller's machine at once, as the installation runs them: one
// interpreter per controller, each on a copy of its own lamps in place
// order, with its own variables, pen, loops, reverse flag and random
// numbers. A tick gives each machine still running one tick of its clock,
// so they keep in step as the controllers do. A machine whose script ended
// keeps its last picture; the run ends when every one has ended.
class TShowRun {
public:
    // scripts[i] is the script of the project's controller i; a missing or
    // empty one ends at once and shows its lamps as they started. Machine i
    // draws its random numbers from seed + i, so no two draw alike.
    TShowRun(const TProject& project, std::vector<QStringList> scripts, quint32 seed);
    ~TShowRun();
    TShowRun(const TShowRun&) = delete;
    TShowRun& operator=(const TShowRun&) = delete;

    void SetView(TShowRunView* view) { FView = view; }

    int Count() const { return int(FMachines.size()); }
    // The picture controller shows now, its lamps in place order.
    const std::vector<TLamp>& Picture(int controller) const;
    // The template index of each lamp of the controller, in place order.
    const std::vector<qint32>& PixelsOf(int controller) const;
    const TInterpreter& Machine(int controller) const;
    bool Running(int controller) const;
    // Why the machine ended: "script" (it ran past its last line), "END",
    // or empty while it runs.
    const QString& EndReason(int controller) const;
    // No machine runs any more.
    bool Ended() const { return FRunning == 0; }
    qint64 Ticks() const { return FTicks; }

    // One tick of every running machine, at the run timer's pace: a wait
    // step, or the next line. Tells the view when a picture changed.
    void Tick();
    // Every lamp of the project in template order, taken from its
    // controller's picture; pixels beyond the project's are left alone.
    void FillTemplateOrder(TOwningList<TPixel>& pixels) const;

private:
    class TMachineHost;
    struct TMachine;

    std::vector<std::unique_ptr<TMachine>> FMachines;
    TShowRunView* FView = nullptr;
    int FRunning = 0;
    qint64 FTicks = 0;
    bool FShown = false;
};
