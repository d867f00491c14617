#pragma once

class TActions;

// The effects that write frames: each command opens the effect dialog for
// its effect, plays what OK would write on the virtual screen while the
// dialog is open, and writes the frames as one step.
namespace EffectCommands {

void Wire(const TActions& actions);

} // namespace EffectCommands
