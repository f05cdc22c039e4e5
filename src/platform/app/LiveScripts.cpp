/*
 * Ignores the host it is offered and returns at once.
 */
#include "platform/app/LiveScripts.h"

namespace tb {

void OfferLiveScripts(const ScenarioHost&) {}

}  // namespace tb
