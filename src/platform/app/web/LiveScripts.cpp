// The page's door to the scenario runner: `Module.ccall("trailbreak_script", "number",
// ["string"], [text])` runs `text` as a scenario against the running game and returns its exit
// status (0, 1 or 2); `print` lines and messages arrive as the page's console lines.
#include "platform/app/LiveScripts.h"

#include <emscripten/emscripten.h>

#include <iostream>

#include "platform/scenario/ScenarioParser.h"

namespace tb {
namespace {

ScenarioHost g_host;

}  // namespace

void OfferLiveScripts(const ScenarioHost& host) {
    g_host = host;
}

}  // namespace tb

extern "C" EMSCRIPTEN_KEEPALIVE int trailbreak_script(const char* text) {
    using namespace tb;
    if (!g_host.frame) {
        std::cerr << "page script: the game is not running yet\n";
        return 2;
    }
    scenario::ParseResult parsed = scenario::ParseScenario(text != nullptr ? text : "", "page script");
    if (!parsed.Ok()) {
        std::cerr << parsed.Error().Message() << "\n";
        return 2;
    }
    return RunScenario(parsed.Script(), g_host);
}
