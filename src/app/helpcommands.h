#pragma once

class QWidget;
class TActions;

// The Help menu's commands. Their windows belong to the main window, are made
// the first time they are asked for and then only shown and hidden, so that
// they keep their place on the screen.
class THelpCommands {
public:
    // What the handlers work with, handed by the windows' composition root.
    struct TUses {
        // The windows' owner.
        QWidget& Main;
    };
    explicit THelpCommands(const TUses& uses) : FUses(uses) {}

    void Wire(const TActions& actions);

private:
    TUses FUses;
};
