#include "platform/app/FrameLoop.h"

#include <emscripten/emscripten.h>

namespace tb {
namespace {

std::function<bool()> g_frame;

void OneFrame() {
    // The game has quit: the page keeps its last picture, and nothing runs any more.
    if (!g_frame()) emscripten_cancel_main_loop();
}

}  // namespace

void RunFrameLoop(const std::function<bool()>& frame) {
    g_frame = frame;
    emscripten_set_main_loop(OneFrame, 0, 1);  // requestAnimationFrame; does not return
}

}  // namespace tb
