// The browser build's window. Headless runs (the scenario runner under node) never open one;
// the page's canvas and WebGL 2 context are not wired up yet, so asking for a window says so.
#include <cstdio>

#include "platform/render/Window.h"

namespace tb {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<Window> window(new Window());
    if (!window->Create(options, error)) return nullptr;
    return window;
}

bool Window::Create(const WindowOptions&, std::string& error) {
    m_videoInit = false;
    m_context = nullptr;
    error = "window: the browser build has no window yet; run with --headless";
    return false;
}

Window::~Window() = default;

glm::ivec2 Window::Size() const {
    return {0, 0};
}

glm::ivec2 Window::DrawableSize() const {
    return {0, 0};
}

void Window::SetFullscreen(bool on) {
    m_fullscreen = on;
}

bool Window::SetVsync(bool on) {
    // The browser paces every frame to the display.
    m_vsync = on;
    return true;
}

double Window::RefreshRate() const {
    return 60.0;
}

bool Window::IsOutOfSight() const {
    return m_minimised;
}

void Window::PollEvents(const std::function<void(const SDL_Event&)>&) {}

void Window::HandleWindowEvent(const SDL_Event&) {}

void Window::Swap() {}

void Window::MakeCurrent() {}

void Window::Hide() {}

bool Window::IsScreenshotKey(const SDL_Event&) {
    return false;
}

void Window::ShowError(const std::string& message) {
    std::fprintf(stderr, "Trailbreak: %s\n", message.c_str());
}

}  // namespace tb
