#pragma once

class QWidget;
class TActions;

// The Help menu's commands. Their windows belong to the main window, are made
// the first time they are asked for and then only shown and hidden, so that
// they keep their place on the screen.
namespace HelpCommands {

void Wire(const TActions& actions, QWidget* main);

} // namespace HelpCommands
