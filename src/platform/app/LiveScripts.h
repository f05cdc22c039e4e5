#pragma once
// Scenario lines sent to the game while it plays: in a page, the browser's console (and the
// page test) can read and act on the live game through `trailbreak_script(text)`, between the
// page's own frames. Only lines that take no frames can run there: the page runs its frames
// itself. On the desktop nothing listens; scripts come with --script.
#include "platform/app/ScenarioRunner.h"

namespace tb {

void OfferLiveScripts(const ScenarioHost& host);

}  // namespace tb
