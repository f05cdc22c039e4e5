#pragma once
// The interactive loop's driver: calls `frame` until it returns false. On the desktop a plain
// loop (the frame paces itself). In the browser the browser's own frame loop calls it once per
// display frame and this never returns, nor is the caller's stack kept (emscripten's unwinding
// hands it back): whatever `frame` uses must live on the heap.
#include <functional>

namespace tb {

void RunFrameLoop(const std::function<bool()>& frame);

}  // namespace tb
