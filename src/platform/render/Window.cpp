/*
 * Opens an SDL window with a GL context and keeps its state current from SDL's events. Open runs
 * Create, which takes video, window and context in that order and gives up at the first failure;
 * the destructor then releases whatever was reached. After that, PollEvents is what moves the
 * minimised, focus and quit flags, so they are only as fresh as its last call.
 */
#include "platform/render/Window.h"

#include <string_view>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "platform/log/Log.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/Sdl.h"

namespace tb {
namespace {

// SDL reads these attributes when it creates the window and context, so they must be set before
// both. The reset drops what an earlier window asked for; without it, old multisampling would
// survive when msaaSamples is 0 or 1.
void SetContextAttributes(const WindowOptions& options) {
    bool gles = options.api == GraphicsApi::Gles30;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (options.msaaSamples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
    }
}

std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString gives null on an error, and a std::string must not be built from null.
    return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Window> window(new Window());
    if (!window->Create(options, error)) {
        return nullptr;
    }
    return window;
}

bool Window::Create(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("window: no video ({})", SDL_GetError());
        return false;
    }
    // Set at once, so that each later return in Create still has its SDL_QuitSubSystem in the
    // destructor.
    m_videoInit = true;
    // With no display SDL falls back to its offscreen driver: the game would run unseen. Only a
    // driver the user names in SDL_VIDEODRIVER may be one that shows nothing.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The match is on the variable's whole value: SDL_VIDEODRIVER=dummy allows the dummy driver,
    // while an unset variable refuses it. `asked` is tested first because it may be null.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error =
            "window: no display to open a window on (DISPLAY and WAYLAND_DISPLAY reach none); "
            "start a desktop session, or run with --headless";
        return false;
    }
    SetContextAttributes(options);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    flags |= options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    // A size of 0 x -5 becomes 1 x 1 here instead of failing; the upper bound is the one
    // ParseWindowSize enforces.
    glm::ivec2 size = glm::clamp(options.size, glm::ivec2(1), glm::ivec2(16384));
    m_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (m_window == nullptr) {
        error = fmt::format("window: cannot create a {} window ({})", ToString(options.api), SDL_GetError());
        return false;
    }
    // SDL also makes the new context current, which the glGetString, epoxy and swap interval calls
    // below rely on.
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr) {
        error = fmt::format("window: no {} context ({})", ToString(options.api), SDL_GetError());
        return false;
    }
    // Any value other than Gles30 counts as Gl33, the same choice SetContextAttributes makes. It
    // is stored before the check below, which compares against it.
    m_api = options.api == GraphicsApi::Gles30 ? GraphicsApi::Gles30 : GraphicsApi::Gl33;
    m_fullscreen = options.fullscreen;
    m_glVersion = GlString(GL_VERSION);
    m_glRenderer = GlString(GL_RENDERER);
    bool esContext = !epoxy_is_desktop_gl();
    // A driver may hand out another kind of context than the one asked for. epoxy gives the
    // version as major * 10 + minor, so 30 stands for 3.0.
    if (esContext != (m_api == GraphicsApi::Gles30) || epoxy_gl_version() < 30) {
        error = fmt::format("window: asked for {} but got \"{}\"", ToString(m_api), m_glVersion);
        return false;
    }
    // Missing vsync does not fail the opening; it is only logged, and only when it was asked for.
    if (!SetVsync(options.vsync) && options.vsync) {
        Log::Write("window: vsync not available, frames are not paced");
    }
    Log::Write(fmt::format("window: {} x {}, {} ({}, {})", size.x, size.y, ToString(m_api), m_glVersion, m_glRenderer));
    return true;
}

// Releases in the reverse order of Create, the context before the window it was made on. Each step
// is guarded because Create may have stopped before it.
Window::~Window() {
    if (m_context != nullptr) {
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    if (m_videoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

glm::ivec2 Window::Size() const {
    glm::ivec2 s{0};
    SDL_GetWindowSize(m_window, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 s{0};
    SDL_GL_GetDrawableSize(m_window, &s.x, &s.y);
    return s;
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        // Changed only on success, so IsFullscreen keeps telling the mode the window is really in.
        m_fullscreen = on;
    } else {
        Log::Write(fmt::format("window: cannot switch fullscreen ({})", SDL_GetError()));
    }
}

// Acts on the context that is current, so with several windows call MakeCurrent first. If both
// intervals are refused, m_vsync keeps its old value.
bool Window::SetVsync(bool on) {
    // Adaptive sync first: a late frame tears instead of waiting a whole refresh.
    const bool ok =
        on ? SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0 : SDL_GL_SetSwapInterval(0) == 0;
    if (ok) {
        m_vsync = on;
    }
    return ok;
}

double Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    // SDL reports a rate of 0 when it is unknown; that and both failed queries end in the 60
    // below, so a caller can divide by the result.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return 60.0;
    }
    return mode.refresh_rate;
}

bool Window::IsOutOfSight() const {
    // Hiding sets no member, so SDL's live flags are asked too; they also show a change whose
    // event has not been polled yet.
    return m_minimised || (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

// The window's own state is updated before the sink runs, so a sink that gets SDL_QUIT already
// sees QuitRequested() as true. Events of other windows skip HandleWindowEvent but still reach the
// sink.
void Window::PollEvents(const std::function<void(const SDL_Event&)>& sink) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            m_quit = true;
        } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(m_window)) {
            HandleWindowEvent(event);
        }
        if (sink) {
            sink(event);
        }
    }
}

void Window::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            m_minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back straight to maximised, so this clears the flag as
        // RESTORED does.
        case SDL_WINDOWEVENT_MAXIMIZED:
            m_minimised = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_focused = true;
            break;
        // SDL adds SDL_QUIT only when the last window closes; with another one open, this event is
        // the only sign.
        case SDL_WINDOWEVENT_CLOSE:
            m_quit = true;
            break;
        default:
            break;
    }
}

bool Window::TakeContextRestored() {
    return false;
}

void Window::Hide() {
    SDL_HideWindow(m_window);
}

bool Window::IsScreenshotKey(const SDL_Event& event) {
    // The type is tested first because SDL_Event is a union and `key` holds only for key events.
    // repeat == 0 gives one screenshot per press, however long the key is held.
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0;
}

void Window::ShowError(const std::string& message) {
    // The null parent lets this work without any window, for instance after Open has failed.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Trailbreak", message.c_str(), nullptr);
}

void Window::Swap() {
    SDL_GL_SwapWindow(m_window);
}

// Creating another window's context makes that one current; call this before drawing to this
// window again.
void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(m_window, m_context);
}

}  // namespace tb
