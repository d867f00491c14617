#pragma once

#include "live/sender.h"

#include <vector>

class TControllers;

// Every controller of the project as a sender's or the monitor's target, in
// order, those without an output included so that the indices stay the
// controllers'.
std::vector<TLampSender::TTarget> TargetsOf(const TControllers& controllers);
// Some target has a protocol to send or listen on.
bool AnyOutput(const std::vector<TLampSender::TTarget>& targets);
