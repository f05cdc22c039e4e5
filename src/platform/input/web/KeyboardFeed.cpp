// The browser build has no SDL keyboard state; until the page feeds keys, the desktop keys
// read as released.
#include "platform/input/KeyboardFeed.h"

namespace tb {

void FeedKeyboard(InputFeed&) {}

}  // namespace tb
