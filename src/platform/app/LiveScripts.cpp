#include "platform/app/LiveScripts.h"

namespace tb {

void OfferLiveScripts(ScenarioHost) {}

}  // namespace tb
