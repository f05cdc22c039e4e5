// Frames of the render showcase at 1280x720 in a GL window (run it on a virtual X server;
// with Mesa that is the software rasteriser), split into the time inside renderer calls and
// the buffer swap (the GL driver's share) and the rest (the engine's own CPU time), and the
// same scene on the null renderer for comparison. Without a display the GL cases skip.
#include <chrono>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/TerrainSource.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Terrain.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

#include "Smoke.h"

namespace tb {
namespace {

using Clock = std::chrono::steady_clock;

void UseSceneTerrain() {
    TerrainSource::SetReader([](const GameObject& object, HeightGrid& out) {
        Terrain* t = object.GetComponent<Terrain>();
        if (!t || t->Heights().empty()) return false;
        out = {t->Heights(), t->resolution, t->resolution, t->spacing()};
        return true;
    });
}

struct Showcase {
    World world;
    std::unique_ptr<SceneManager> scenes;
    bool ok = false;
    explicit Showcase() {
        Log::SetEcho(false);
        Time::Reset();
        UseSceneTerrain();
        scenes = std::make_unique<SceneManager>(world, std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes");
        scenes->SetDeterministic(true);
    }
    bool Load() { return ok = scenes->LoadNow("RenderShowcase"); }
};

void Report(benchmark::State& state, double frames, double renderer, double swap) {
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frames / n * 1e3;
    state.counters["in_gl_ms"] = (renderer + swap) / n * 1e3;
    state.counters["outside_gl_ms"] = (frames - renderer - swap) / n * 1e3;
}

void ShowcaseFrameGl(benchmark::State& state, GraphicsApi api) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display: run on a virtual X server");
        return;
    }
    WindowOptions options;
    options.size = {1280, 720};
    options.vsync = false;
    options.resizable = false;
    options.api = api;
    std::string error;
    auto window = Window::Open(options, error);
    auto renderer = window ? CreateGlRenderer(*window, {}, error) : nullptr;
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Showcase s;
        RenderSystem system(s.world, *renderer);
        system.SetSurfaceSize(window->DrawableSize());
        if (!s.Load()) {
            state.SkipWithError("RenderShowcase does not load");
            return;
        }
        for (int i = 0; i < 10; ++i) {  // uploads and shader warm-up out of the timing
            s.world.Frame(1.0 / 60);
            window->Swap();
        }
        double total = 0, inRenderer = 0, inSwap = 0;
        for (auto _ : state) {
            auto start = Clock::now();
            s.world.Frame(1.0 / 60);
            auto beforeSwap = Clock::now();
            window->Swap();
            auto end = Clock::now();
            total += std::chrono::duration<double>(end - start).count();
            inSwap += std::chrono::duration<double>(end - beforeSwap).count();
            inRenderer += system.lastRendererSeconds();
        }
        Report(state, total, inRenderer, inSwap);
        state.counters["draw_calls"] = system.lastStats().drawCalls;
        state.counters["gl_calls"] = system.lastStats().glCalls;
        for (const auto& root : s.world.activeScene().roots()) GameObject::Destroy(*root);
        s.world.Frame(1.0 / 60);
    }
    renderer.reset();
    // The window (and the driver with it) stays loaded: unloading it leaves the driver's own
    // allocations behind for the leak check to blame on us.
    static_cast<void>(window.release());
}

void ShowcaseFrameNull(benchmark::State& state) {
    auto renderer = CreateNullRenderer();
    Showcase s;
    RenderSystem system(s.world, *renderer);
    system.SetSurfaceSize({1280, 720});
    if (!s.Load()) {
        state.SkipWithError("RenderShowcase does not load");
        return;
    }
    s.world.Frame(1.0 / 60);
    double total = 0, inRenderer = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        s.world.Frame(1.0 / 60);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        inRenderer += system.lastRendererSeconds();
    }
    Report(state, total, inRenderer, 0.0);
}

BENCHMARK_CAPTURE(ShowcaseFrameGl, gl33, GraphicsApi::Gl33)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tb::bench::MinTime(3.0));
BENCHMARK_CAPTURE(ShowcaseFrameGl, gles30, GraphicsApi::Gles30)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tb::bench::MinTime(3.0));
BENCHMARK(ShowcaseFrameNull)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb

// The app library linked in brings the leak-check suppressions for SDL's video start-up.
BENCHMARK_MAIN();
