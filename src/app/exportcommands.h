#pragma once

class TActions;

// "Export animation as GIF..." and "Export animation as PNG sequence...":
// the animation as the preview plays it, written from a copy of the open
// project, so that the project keeps its colours, picture, mode, modified
// flag and history.
namespace ExportCommands {

void Wire(const TActions& actions);

} // namespace ExportCommands
