/*
 * Reduces each controller to its name, output settings and lamp count, and tests such a list for a
 * chosen protocol.
 */
#include "live/livetargets.h"

#include "project/controllers.h"

#include <algorithm>

std::vector<TLampSender::TTarget> TargetsOf(const TControllers& controllers)
{
    std::vector<TLampSender::TTarget> targets;
    targets.reserve(size_t(controllers.Count()));
    for (int c = 0; c < controllers.Count(); ++c)
        targets.push_back({controllers.Controller(c).Name(), controllers.Controller(c).Output(), controllers.LampCount(c)});
    return targets;
}

bool AnyOutput(const std::vector<TLampSender::TTarget>& targets)
{
    // An empty list gives false, so a project without controllers counts as having no output.
    return std::any_of(targets.begin(), targets.end(), [](const TLampSender::TTarget& target) {
        return target.Output.Protocol != TOutputProtocol::None;
    });
}
