// The floor under the game's windowed start: the window a windowed run of the game opens (the
// same options: 1280x720, GL 3.3, vsync, resizable) and one cleared frame shown, nothing else.
// Timed from the process's start (its static objects) like the game's --boot-timing line, and
// meant to be timed as a whole process beside it; prints one line and exits.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <epoxy/gl.h>

#include "platform/render/Window.h"

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point g_processStart = Clock::now();

double Ms(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - g_processStart).count();
}
}  // namespace

int main() {
    std::string error;
    const tb::WindowOptions options;  // the game's window, as AppGraphics opens it
    std::unique_ptr<tb::Window> window = tb::Window::Open(options, error);
    if (!window) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) std::printf("no X display: run on a virtual X server\n");
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 2;
    }
    const Clock::time_point opened = Clock::now();
    glClearColor(0.06f, 0.11f, 0.18f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window->Swap();
    const Clock::time_point shown = Clock::now();
    std::printf("empty window timing: window open %.1f ms, first frame %.1f ms\n", Ms(opened), Ms(shown));
    return 0;
}
