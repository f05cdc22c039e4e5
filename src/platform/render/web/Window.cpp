// The browser build's window: the page's canvas ("#canvas") with a WebGL 2 context, which
// the renderer drives through its GLES 3.0 path. Its size follows the canvas's CSS size times
// the device pixel ratio. The page's mouse, finger and menu key events arrive through the HTML5
// event API between frames and go into SDL's event queue as the SDL events the desktop has
// (SDL runs there without video: its events and game controllers only), so PollEvents drains
// one queue, pads included, like the desktop's. A page shows one game, so the window's
// browser-side state is kept here, once.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "platform/log/Log.h"
#include "platform/render/Window.h"
#include "platform/render/detail/Gl.h"

namespace tb {
namespace {

constexpr const char* kCanvas = "#canvas";

struct Page {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    glm::ivec2 cssSize{0};
    glm::ivec2 drawableSize{0};
    bool resized = true;
    bool hidden = false;
    bool blurred = false;
    bool contextLost = false;
    bool contextRestored = false;  // and not yet told to the app
};
Page g_page;

// The canvas's backing store made to match its shown size on this screen; done between
// frames, never inside an event.
void FitCanvas() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    g_page.cssSize = {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    g_page.drawableSize =
        glm::clamp(glm::ivec2(static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio))),
                   glm::ivec2(1), glm::ivec2(16384));
    emscripten_set_canvas_element_size(kCanvas, g_page.drawableSize.x, g_page.drawableSize.y);
    g_page.resized = false;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    g_page.resized = true;
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    g_page.hidden = e->hidden != 0;
    return EM_FALSE;
}

// The page's window losing focus is the desktop window's focus loss: the same to the game.
EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    g_page.blurred = type == EMSCRIPTEN_EVENT_BLUR;
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void*) {
    g_page.contextLost = true;
    Log::Write("window: the WebGL context was lost; the game waits for it to come back");
    return EM_TRUE;  // preventDefault: lets the browser offer it back
}

// A restored context has none of the extensions the old one had turned on.
// clang-format off
EM_JS(void, EnableExtensionsAgain, (), {
    var context = GL.currentContext;
    if (context && GL.initExtensions) {
        context.initExtensionsDone = false;
        GL.initExtensions(context);
    }
});
// clang-format on

// Every buffer, texture and program went with the old context: the app makes its renderer
// again (TakeContextRestored) before the next frame draws, and play goes on where it was.
EM_BOOL OnContextRestored(int, const void*, void*) {
    Log::Write("window: the WebGL context came back; the pictures are made again");
    emscripten_webgl_make_context_current(g_page.context);
    EnableExtensionsAgain();
    g_page.contextLost = false;
    g_page.contextRestored = true;
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    SDL_Event event{};
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Sint32>(e->targetX);
        event.motion.y = static_cast<Sint32>(e->targetY);
    } else {
        event.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<Sint32>(e->targetX);
        event.button.y = static_cast<Sint32>(e->targetY);
    }
    SDL_PushEvent(&event);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    const glm::vec2 size = glm::max(glm::vec2(g_page.cssSize), glm::vec2(1));
    const Uint32 phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? SDL_FINGERDOWN
                         : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? SDL_FINGERMOTION
                                                              : SDL_FINGERUP;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        SDL_Event event{};
        event.type = phase;
        event.tfinger.fingerId = t.identifier;
        event.tfinger.x = static_cast<float>(t.targetX) / size.x;
        event.tfinger.y = static_cast<float>(t.targetY) / size.y;
        event.tfinger.pressure = phase == SDL_FINGERUP ? 0.0f : 1.0f;
        SDL_PushEvent(&event);
    }
    return EM_TRUE;  // no scrolling, zooming or copied mouse events from a finger on the game
}

// The keys the menus take, by physical key as SDL's scancodes are; the driving keys are read
// as held state (KeyboardFeed) and need no events.
struct MenuKey {
    const char* code;
    SDL_Scancode scancode;
    SDL_Keycode sym;
};
constexpr MenuKey kMenuKeys[] = {
    {"ArrowUp", SDL_SCANCODE_UP, SDLK_UP},        {"ArrowDown", SDL_SCANCODE_DOWN, SDLK_DOWN},
    {"ArrowLeft", SDL_SCANCODE_LEFT, SDLK_LEFT},  {"ArrowRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN},  {"NumpadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
};

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    for (const MenuKey& key : kMenuKeys) {
        if (std::strcmp(e->code, key.code) != 0) continue;
        SDL_Event event{};
        event.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = type == EMSCRIPTEN_EVENT_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = e->repeat ? 1 : 0;
        event.key.keysym.scancode = key.scancode;
        event.key.keysym.sym = key.sym;
        SDL_PushEvent(&event);
        break;
    }
    return EM_FALSE;  // the browser keeps its meaning of every key (KeyboardFeed holds the arrows)
}

void Listen() {
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, OnContextRestored);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
}

std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<Window> window(new Window());
    if (!window->Create(options, error)) return nullptr;
    return window;
}

bool Window::Create(const WindowOptions& options, std::string& error) {
    // The page's events go through SDL's queue: its event subsystem, without video.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = fmt::format("window: no event queue ({})", SDL_GetError());
        return false;
    }
    m_videoInit = true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = options.msaaSamples > 1 ? EM_TRUE : EM_FALSE;
    // Screenshots read the frame back after it was drawn.
    attributes.preserveDrawingBuffer = EM_FALSE;
    g_page.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (g_page.context <= 0) {
        error = "window: this browser offers no WebGL 2 on the page's canvas";
        return false;
    }
    m_context = reinterpret_cast<void*>(static_cast<std::intptr_t>(g_page.context));
    emscripten_webgl_make_context_current(g_page.context);
    // The browser has one API for us: WebGL 2 is GLES 3.0, whatever the command line asked.
    m_api = GraphicsApi::Gles30;
    m_fullscreen = options.fullscreen;
    m_vsync = true;
    m_glVersion = GlString(GL_VERSION);
    m_glRenderer = GlString(GL_RENDERER);
    Listen();
    FitCanvas();
    Log::Write(fmt::format("window: {} x {}, {} ({}, {})", g_page.drawableSize.x, g_page.drawableSize.y,
                           ToString(m_api), m_glVersion, m_glRenderer));
    return true;
}

Window::~Window() {
    if (g_page.context > 0) emscripten_webgl_destroy_context(g_page.context);
    g_page = Page{};
    if (m_videoInit) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

glm::ivec2 Window::Size() const {
    return g_page.cssSize;
}

glm::ivec2 Window::DrawableSize() const {
    return g_page.drawableSize;
}

void Window::SetFullscreen(bool on) {
    // Only a player's gesture may ask for full screen; the page's own button does that.
    m_fullscreen = on;
}

bool Window::SetVsync(bool on) {
    // Every frame of the browser's loop is paced to the display.
    m_vsync = on;
    return true;
}

double Window::RefreshRate() const {
    return 60.0;
}

bool Window::IsOutOfSight() const {
    return m_minimised || g_page.hidden || g_page.contextLost;
}

bool Window::TakeContextRestored() {
    return std::exchange(g_page.contextRestored, false);
}

void Window::PollEvents(const std::function<void(const SDL_Event&)>& sink) {
    if (g_page.resized) FitCanvas();
    m_minimised = g_page.hidden || g_page.contextLost;
    m_focused = !g_page.blurred;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        if (sink) sink(event);
}

void Window::HandleWindowEvent(const SDL_Event&) {}

void Window::Swap() {
    // The browser shows the canvas when the frame's callback returns.
}

void Window::MakeCurrent() {
    if (g_page.context > 0) emscripten_webgl_make_context_current(g_page.context);
}

void Window::Hide() {}

bool Window::IsScreenshotKey(const SDL_Event&) {
    return false;  // F12 belongs to the browser's own tools
}

void Window::ShowError(const std::string& message) {
    std::fprintf(stderr, "Trailbreak: %s\n", message.c_str());
}

}  // namespace tb
