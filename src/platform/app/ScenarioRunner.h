#pragma once
// Runs a parsed scenario script against the running game. Exit status: 0 when every
// expectation held, 1 at the first failed one ("FILE:LINE: expected ..., got ..."), 2 for a
// script that cannot run ("FILE:LINE: reason").
#include <functional>
#include <string>

#include "platform/scenario/ScenarioScript.h"

namespace tb {

struct ScenarioHost {
    std::function<bool(const std::string& scene)> start;  // empty name: the boot scene
    std::function<void()> frame;                          // runs one frame
    std::function<double()> frameTime;                    // unscaled seconds per frame
    std::function<bool()> quit;                           // the game asked to quit
};

int RunScenario(const scenario::ScenarioScript& script, ScenarioHost& host);

}  // namespace tb
