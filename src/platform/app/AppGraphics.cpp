#include "platform/app/AppGraphics.h"

#include <chrono>
#include <ctime>
#include <iostream>

#include <fmt/format.h>

#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/TerrainSource.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Terrain.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/rig/LineCast.h"

namespace tb {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
Window* g_keptWindow = nullptr;
#endif

AppGraphics::AppGraphics() = default;

AppGraphics::~AppGraphics() {
    // GL objects die with the context: the render system and renderer go before the window.
    m_system.reset();
    if (m_window) m_window->MakeCurrent();
    m_renderer.reset();
#if defined(__SANITIZE_ADDRESS__)
    // Closing the last context unloads the GL driver, and the leak check would then blame the
    // driver's own leftovers on us: in checked builds the window lives until the process ends.
    if (m_window) {
        m_window->Hide();
        g_keptWindow = m_window.release();
    }
#endif
    m_window.reset();
}

bool AppGraphics::Open(World& world, const AppOptions& options, fs::path dataDir, std::string& error) {
    m_dataDir = std::move(dataDir);
    WireHooks();
    if (options.headless) {
        m_renderer = CreateNullRenderer();
    } else {
        WindowOptions w;
        w.size = {options.windowWidth, options.windowHeight};
        w.fullscreen = options.fullscreen;
        w.api = options.gles ? GraphicsApi::Gles30 : GraphicsApi::Gl33;
        // A script paces itself; waiting for the display would only slow it down.
        w.vsync = options.script.empty();
        m_window = Window::Open(w, error);
        if (!m_window) return false;
        m_renderer = CreateGlRenderer(*m_window, GlOptions(), error);
        if (!m_renderer) return false;
    }
    m_system = std::make_unique<RenderSystem>(world, *m_renderer);
    if (m_window) m_system->SetSurfaceSize(m_window->DrawableSize());
    return true;
}

RendererOptions AppGraphics::GlOptions() const {
    RendererOptions options;
    options.textureCache = m_dataDir / "cache";
    return options;
}

// The old renderer's GL names went with the lost context (deleting them now does nothing), so
// it goes first; a new one is made on the restored context, and the render system makes its
// meshes, materials and targets again from their components as it next draws them. The world
// itself never noticed: the level goes on where it was.
void AppGraphics::RemakeRenderer() {
    m_renderer.reset();
    std::string error;
    m_renderer = CreateGlRenderer(*m_window, GlOptions(), error);
    if (!m_renderer) {
        Log::Write("The renderer could not be made again on the restored context (" + error +
                   "); the game goes on without pictures");
        m_renderer = CreateNullRenderer();
    }
    m_system->UseRenderer(*m_renderer);
}

void AppGraphics::WireHooks() {
    TerrainSource::SetReader([](const GameObject& object, HeightGrid& out) {
        Terrain* terrain = object.GetComponent<Terrain>();
        if (!terrain || terrain->Heights().empty()) return false;
        out.heights = terrain->Heights();
        out.columns = out.rows = terrain->resolution;
        out.spacing = terrain->spacing();
        return true;
    });
    LineCasts::Set([](const glm::vec3& from, const glm::vec3& to) -> std::optional<LineCastHit> {
        RaycastHit hit;
        if (!Physics::Linecast(from, to, hit)) return std::nullopt;
        return LineCastHit{hit.point, hit.distance};
    });
}

void AppGraphics::PollEvents(bool forwardInput) {
    if (!m_window) return;
    m_events = 0;
    m_window->PollEvents([&](const SDL_Event& e) {
        ++m_events;
        if (Window::IsScreenshotKey(e)) ScreenshotToDataDir();
        if (forwardInput && m_sink) m_sink(e);
    });
    if (m_window->TakeContextRestored()) {
        RemakeRenderer();
        ++m_events;  // the picture on screen went with the old context: this frame draws
    }
    m_system->SetPaused(m_window->IsMinimised());
    m_system->SetSurfaceSize(m_window->DrawableSize());
}

bool AppGraphics::quitRequested() const {
    return m_window && m_window->QuitRequested();
}

void AppGraphics::SkipDrawing() {
    if (m_system) m_system->SetStill(true);
}

void AppGraphics::Present() {
    if (m_window && m_system->frameRendered()) m_window->Swap();
}

double AppGraphics::frameRate() const {
    if (!m_window) return 0.0;
    // Out of sight the world still runs, at a rate that keeps its steps few and small.
    if (m_window->IsOutOfSight()) return 15.0;
    // A swap that really waits sets the pace; aiming a little faster keeps a clock that runs
    // slightly apart from the display's from making a frame miss its refresh.
    const double display = m_window->RefreshRate();
    return m_window->VsyncRequested() ? display * 1.02 : display;
}

void AppGraphics::BeginScriptedFrame() {
    if (!m_window) return;
    const bool draw = m_system->screenshotPending() || m_scriptedFrames++ % 30 == 0;
    m_system->SetPaused(!draw || m_window->IsMinimised());
}

std::string AppGraphics::Screenshot(const std::string& file) {
    if (!m_window) {
        std::cout << "screenshot " << file << ": headless run, no picture taken\n";
        return {};
    }
    fs::path path(file);
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) return fmt::format("cannot make the folder for \"{}\": {}", file, ec.message());
    m_system->RequestScreenshot(path, [file](bool ok) {
        if (!ok) std::cerr << "screenshot " << file << ": could not be written (see the log)\n";
    });
    return {};
}

bool AppGraphics::screenshotPending() const {
    return m_system && m_system->screenshotPending();
}

void AppGraphics::ScreenshotToDataDir() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    fs::path file = m_dataDir / fmt::format("screenshot-{}-{}.png", stamp, ++m_shotCount);
    m_system->RequestScreenshot(file);
}

}  // namespace tb

// SDL's video start-up keeps one D-Bus buffer for the life of the process on purpose. Mesa's
// software rasteriser keeps its shader variants' state behind pointers held in the code it
// compiles, memory the leak check does not scan, so a long run with render targets looks leaky.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks for
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}
