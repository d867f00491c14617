#pragma once

#include "output.h"

#include <QString>
#include <QtGlobal>
#include <vector>

class TProject;
class TTemplate;

// One Lumaweave controller of the installation. The lamps wired to it take
// the numbers 0, 1, ... in template order; its output settings hang on it.
class TController {
public:
    TController() = default;
    explicit TController(QString name) : FName(std::move(name)) {}
    const QString& Name() const { return FName; }
    void SetName(const QString& value) { FName = value; }
    const TOutputSettings& Output() const { return FOutput; }
    void SetOutput(const TOutputSettings& value) { FOutput = value; }
    bool operator==(const TController&) const = default;

private:
    QString FName;
    TOutputSettings FOutput;
};

// Which controller each template pixel hangs on, by template index.
using TAssignment = std::vector<qint32>;

// The controllers in order and the assignment of every pixel: what the
// splitting functions propose for a preview, what a step keeps to put the
// old state back, and what the file's section holds.
struct TControllerPlan {
    std::vector<TController> Controllers;
    TAssignment Assignment;
    bool operator==(const TControllerPlan&) const = default;
    // At least one controller, one entry per pixel, each naming one of them.
    bool IsValid(qint32 pixelCount) const;
};

// The controllers of a project. Every template pixel belongs to exactly one
// of them (the index is kept on the pixel, so it travels with the pixel when
// pixels are added, deleted or reordered); a pixel's number on its
// controller is its place among that controller's pixels in template order.
// A project that never had controllers set has one, "Controller 1", holding
// every pixel, so the numbers are the pixels' places as they always were.
//
// Places are computed once into a table and computed again only after the
// template's list or an assignment changed.
class TControllers {
public:
    // A pixel map names at most this many lamps (two hex digits each).
    static constexpr qint32 MaxLamps = 256;
    // One controller per lamp is the most that makes sense.
    static constexpr qint32 MaxControllers = 65536;
    // "Controller <index + 1>".
    static QString DefaultName(int index);

    explicit TControllers(const TProject& project);

    int Count() const { return int(FControllers.size()); }
    const TController& Controller(int index) const { return FControllers[size_t(index)]; }
    const std::vector<TController>& List() const { return FControllers; }
    // The controller of the pixel at that template index.
    int ControllerOf(int pixelIndex) const;
    // The pixel's number on its controller: its place among that
    // controller's pixels in template order.
    int PlaceOnController(int pixelIndex) const;
    // The template indices of a controller's pixels, in place order.
    const std::vector<qint32>& PixelsOf(int controller) const;
    int LampCount(int controller) const { return int(PixelsOf(controller).size()); }
    // How messages name whose lamps a script numbers: "controller "North""
    // while there are several, empty for the only one (the project's own).
    QString LampOwner(int controller) const;
    // One controller with the default name: nothing to store in the file,
    // nothing for the views to show.
    bool IsDefault() const;
    // Some controller sends its lamps somewhere: the file keeps the outputs.
    bool HasOutputs() const;
    void SetOutput(int index, const TOutputSettings& output);

    // The present state as a plan, and a plan put in place. A plan that is
    // not valid for the template is refused (false) and changes nothing.
    TControllerPlan Plan() const;
    bool SetPlan(const TControllerPlan& plan);
    // Back to the one default controller holding every pixel.
    void Reset();
    void SetName(int index, const QString& name);
    // The project's template list or a pixel's controller changed: the
    // places are computed again when next asked.
    void Invalidate() { FCacheValid = false; }

    // Pure steps on plans, so that a dialog can show the result before it
    // changes anything. Each returns the plan after the step.
    //
    // The pixels at those template indices go to the controller of that
    // index; an index of plan.Controllers.size() makes a new controller at
    // the end, named name (or its default name when name is empty).
    static TControllerPlan Assign(const TControllerPlan& plan, const std::vector<qint32>& pixels, int controller,
                                  const QString& name = {});
    // The controller at from takes the place to; its pixels go with it.
    static TControllerPlan Move(const TControllerPlan& plan, int from, int to);
    // The controller leaves the list; its pixels go to the one before it
    // (the first one's to the one after). The only controller stays.
    static TControllerPlan Delete(const TControllerPlan& plan, int index);
    // The template in wiring order (template order) cut into controllers of
    // at most maxLamps lamps, named by default.
    static TControllerPlan SplitByCount(const TTemplate& layout, int maxLamps);
    // The layout's extent cut into columns (or rows) of equal width (height);
    // every column with lamps becomes one controller, left to right (top to
    // bottom), so each controller takes a compact block.
    static TControllerPlan SplitByColumns(const TTemplate& layout, int columns);
    static TControllerPlan SplitByRows(const TTemplate& layout, int rows);

private:
    void Rebuild() const;

    const TProject& FProject;
    std::vector<TController> FControllers;
    // The place table and what it was computed for.
    mutable bool FCacheValid = false;
    mutable const TTemplate* FCacheTemplate = nullptr;
    mutable quint64 FCacheRevision = 0;
    mutable std::vector<qint32> FPlaces;
    mutable std::vector<std::vector<qint32>> FPixelsOf;
};
