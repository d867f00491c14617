#pragma once

#include "actionstates.h"

class TActions;

// The snapshot of the windows that the command states are computed from.
TAppSnapshot TakeAppSnapshot(const TActions& actions);

// Puts computed states on the commands and the controls that follow them.
void ApplyActionStates(const TActionStates& states, const TActions& actions);
