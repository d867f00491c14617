#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <functional>

// The parts of the info box's line, in the order they show. Each has one
// writer, which sets its own text and never another's, so that the pointer,
// the zoom and the preview's frame can all be told at once.
enum class TInfoPart {
    Preview, // the frame the animation preview shows, while it plays
    Pointer, // the pointer's place on the virtual screen and the selection
    Zoom,    // the virtual screen's zoom, when it is not 100%
    Output,  // the pictures sent to the lamps, while output is on
    Listen,  // the sources the monitor hears and their rates, while it listens
    PartCount
};

// The info line as its parts' texts. Views follow it through the change
// callback; writers only ever Set their own part.
class TInfoLine {
public:
    // An empty text takes the part off the line.
    void Set(TInfoPart part, const QString& text);
    const QString& Part(TInfoPart part) const { return FParts[size_t(part)]; }
    // The parts that have a text, joined by ", ".
    QString Text() const;

    void SetOnChanged(std::function<void()> changed) { FChanged = std::move(changed); }

private:
    std::array<QString, size_t(TInfoPart::PartCount)> FParts;
    std::function<void()> FChanged;
};
