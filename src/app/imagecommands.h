#pragma once

class TActions;

// "Import image into frame...": a picture file's colours go into the
// selected frame, or become new frames, one per picture of an animation.
namespace ImageCommands {

void Wire(const TActions& actions);

} // namespace ImageCommands
