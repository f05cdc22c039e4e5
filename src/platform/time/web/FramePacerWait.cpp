// The browser calls each frame at the display's pace: a sleep would only block the page.
#include "platform/time/FramePacer.h"

namespace tb {

void FramePacer::Wait(Clock::time_point) {}

}  // namespace tb
