#include "platform/app/FrameLoop.h"

namespace tb {

void RunFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

}  // namespace tb
