#pragma once
// The SDL window and its GL context: GL 3.3 core, or GLES 3.0 when asked (the renderer runs
// the same code on both). A hidden window still has a full back buffer, so tests and offscreen
// screenshots render and read pixels without showing anything.
//
// Destroy every renderer made on a window before the window: GL objects die with the context.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"

struct SDL_Window;
union SDL_Event;

namespace tb {

struct WindowOptions {
    std::string title = "Trailbreak";
    glm::ivec2 size{1280, 720};
    bool fullscreen = false;  // borderless at the desktop's resolution
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;
    GraphicsApi api = GraphicsApi::Gl33;
    int msaaSamples = 0;
};

// "1280x720" (or "1280X720"); nothing for anything else or sizes outside 1..16384.
std::optional<glm::ivec2> ParseWindowSize(std::string_view text);

class Window {
public:
    // Nothing, with `error` saying why, when video, the window or the context cannot be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    GraphicsApi Api() const { return m_api; }
    // The driver's version and renderer strings, e.g. "OpenGL ES 3.2 Mesa ...".
    const std::string& GlVersion() const { return m_glVersion; }
    const std::string& GlRenderer() const { return m_glRenderer; }

    glm::ivec2 Size() const;
    // Pixels the renderer draws into (differs from Size() on high-density screens).
    glm::ivec2 DrawableSize() const;
    bool IsMinimised() const { return m_minimised; }
    // The player is with the window: it has the focus (until another window takes it) and is
    // not minimised (the page: not blurred, not hidden). A window starts out as having it, so
    // a desktop that never hands out focus (a bare X server) does not count as one taking it.
    bool HasFocus() const { return m_focused && !m_minimised; }
    bool IsFullscreen() const { return m_fullscreen; }
    void SetFullscreen(bool on);
    // False when the driver refuses (the old setting stays).
    bool SetVsync(bool on);
    // Whether the driver took a swap interval that waits for the display. Some take it and
    // still return at once (Mesa on a virtual X server), so a loop paces itself either way.
    bool VsyncRequested() const { return m_vsync; }
    // The refresh rate of the display the window is on; 60 when the display does not say.
    double RefreshRate() const;
    // Minimised or hidden: nothing on screen to keep up with.
    bool IsOutOfSight() const;
    // True once after the GL context was lost and came back empty (a page's WebGL context):
    // everything made on it must be made again. A desktop context is never lost.
    bool TakeContextRestored();

    bool QuitRequested() const { return m_quit; }
    void RequestQuit() { m_quit = true; }

    // Drains SDL's queue: quit and window events are handled here, then every event goes to
    // `sink` (the input layer) if given.
    void PollEvents(const std::function<void(const SDL_Event&)>& sink = {});
    void Swap();
    void MakeCurrent();
    void Hide();
    SDL_Window* Handle() const { return m_window; }

    // The key that saves a screenshot (F12), among the events PollEvents passes on.
    static bool IsScreenshotKey(const SDL_Event& event);
    // Tells the player why the game cannot go on, where no log is in sight: a message box.
    static void ShowError(const std::string& message);

private:
    Window() = default;
    bool Create(const WindowOptions& options, std::string& error);
    void HandleWindowEvent(const SDL_Event& event);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    GraphicsApi m_api = GraphicsApi::None;
    std::string m_glVersion;
    std::string m_glRenderer;
    bool m_videoInit = false;
    bool m_minimised = false;
    bool m_focused = true;
    bool m_fullscreen = false;
    bool m_vsync = false;
    bool m_quit = false;
};

}  // namespace tb
