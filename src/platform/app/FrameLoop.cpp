/*
 * Runs the callback back to back until it returns false.
 */
#include "platform/app/FrameLoop.h"

namespace tb {

void RunFrameLoop(const std::function<bool()>& frame) {
    while (frame()) {
    }
}

}  // namespace tb
