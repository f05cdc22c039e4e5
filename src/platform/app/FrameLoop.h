#pragma once
// The interactive loop's driver: calls `frame` until it returns false. On the desktop a plain
// loop (the frame paces itself). In the browser the browser's own frame loop calls it once per
// display frame and this never returns: the caller's stack, and what lives on it, stays as it
// is for the calls to come.
#include <functional>

namespace tb {

void RunFrameLoop(std::function<bool()> frame);

}  // namespace tb
