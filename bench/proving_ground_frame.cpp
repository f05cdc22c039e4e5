// Whole frames of the dressed ProvingGround at 1280x720 in a GL window (run it on a virtual X
// server; with Mesa that is the software rasteriser): physics, the game's components, the
// chase camera, the rear-view mirror, the HUD and the touch controls, with the vehicle
// driving in circles. Each frame is split into the time inside renderer calls and the buffer
// swap (the GL driver's share) and the rest (our own CPU time), as medians and p90. The same
// frames on the null renderer show the engine's cost with no driver at all, back to back and
// after a wait as long as a window frame's. The window cases
// also give the last frame's draws and GL calls (draw_calls, gl_calls), for ProvingGround and,
// in SceneFrameGl, for the timed level, the story level and the main menu.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "LevelBench.h"

#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/TerrainSource.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Terrain.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"

#include "Smoke.h"

namespace tb {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;
const glm::ivec2 kSize{1280, 720};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void UseSceneTerrain() {
    TerrainSource::SetReader([](const GameObject& object, HeightGrid& out) {
        Terrain* t = object.GetComponent<Terrain>();
        if (!t || t->Heights().empty()) return false;
        out = {t->Heights(), t->resolution, t->resolution, t->spacing()};
        return true;
    });
}

// The systems a player's frame runs, minus audio, on the renderer given.
struct ProvingGround {
    World world;
    InputSystem input{world};
    PhysicsSystem physics{world};
    UiSystem ui{world};
    RenderSystem render;
    std::unique_ptr<SceneManager> scenes;

    ProvingGround(Renderer& renderer, glm::ivec2 surface) : render(world, renderer) {
        Log::SetEcho(false);
        Time::Reset();
        UseSceneTerrain();
        render.SetSurfaceSize(surface);
        render.SetUiOverlay(&ui.LastFrame());
        ui.SetScreenSize(surface);
        ui.SetTextMeasure([&renderer](const std::string& text, float px, FontStyle style) {
            return renderer.MeasureText(text, px, style);
        });
        scenes = std::make_unique<SceneManager>(world, std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes");
        scenes->SetDeterministic(true);
    }
    ~ProvingGround() {
        for (const auto& root : world.activeScene().roots()) GameObject::Destroy(*root);
        world.Frame(kFrame);
    }
    ProvingGround(const ProvingGround&) = delete;
    ProvingGround& operator=(const ProvingGround&) = delete;

    bool Start() {
        if (!scenes->LoadNow("ProvingGround")) return false;
        input.script().axes["Vertical"] = 0.6f;
        input.script().axes["Horizontal"] = 0.45f;
        return true;
    }
};

struct FrameTimes {
    std::vector<double> total, inGl;
    void Report(benchmark::State& state, const char* label) const {
        std::vector<double> outside(total.size());
        for (std::size_t i = 0; i < total.size(); ++i) outside[i] = total[i] - inGl[i];
        state.counters["frame_ms"] = Percentile(total, 0.5) * 1e3;
        state.counters["frame_p90_ms"] = Percentile(total, 0.9) * 1e3;
        state.counters["in_gl_ms"] = Percentile(inGl, 0.5) * 1e3;
        state.counters["outside_gl_ms"] = Percentile(outside, 0.5) * 1e3;
        state.counters["outside_gl_p90_ms"] = Percentile(outside, 0.9) * 1e3;
        std::printf("%s: frame median %.2f ms (p90 %.2f); in the GL driver %.2f ms; outside it %.2f ms (p90 %.2f)\n",
                    label, Percentile(total, 0.5) * 1e3, Percentile(total, 0.9) * 1e3, Percentile(inGl, 0.5) * 1e3,
                    Percentile(outside, 0.5) * 1e3, Percentile(outside, 0.9) * 1e3);
    }
};

void ProvingGroundFrameGl(benchmark::State& state, GraphicsApi api) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display: run on a virtual X server");
        return;
    }
    WindowOptions options;
    options.size = kSize;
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
        ProvingGround pg(*renderer, window->DrawableSize());
        if (!pg.Start()) {
            state.SkipWithError("ProvingGround does not load");
            return;
        }
        for (int i = 0; i < 30; ++i) {  // uploads, shader variants and the mirror's target out of the timing
            pg.world.Frame(kFrame);
            window->Swap();
        }
        FrameTimes times;
        for (auto _ : state) {
            const auto start = Clock::now();
            pg.world.Frame(kFrame);
            const auto beforeSwap = Clock::now();
            window->Swap();
            const auto end = Clock::now();
            times.total.push_back(std::chrono::duration<double>(end - start).count());
            times.inGl.push_back(std::chrono::duration<double>(end - beforeSwap).count() +
                                 pg.render.lastRendererSeconds());
        }
        times.Report(state, api == GraphicsApi::Gles30 ? "ProvingGround GLES 3.0" : "ProvingGround GL 3.3");
        state.counters["draw_calls"] = pg.render.lastStats().drawCalls;
        state.counters["gl_calls"] = pg.render.lastStats().glCalls;
    }
    renderer.reset();
    // The window (and the driver with it) stays loaded: unloading it leaves the driver's own
    // allocations behind for the leak check to blame on us.
    static_cast<void>(window.release());
}

// `waitMs`: a sleep between frames, outside the timing, as long as a window frame spends
// waiting on the driver: the same work then meets a core that was idle (caches cold, the
// clock possibly lowered), as a window frame's work does after its swap.
void ProvingGroundFrameNull(benchmark::State& state, int waitMs) {
    auto renderer = CreateNullRenderer();
    ProvingGround pg(*renderer, kSize);
    if (!pg.Start()) {
        state.SkipWithError("ProvingGround does not load");
        return;
    }
    for (int i = 0; i < 30; ++i) pg.world.Frame(kFrame);
    FrameTimes times;
    for (auto _ : state) {
        if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        const auto start = Clock::now();
        pg.world.Frame(kFrame);
        times.total.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        times.inGl.push_back(pg.render.lastRendererSeconds());
    }
    times.Report(state, waitMs > 0 ? "ProvingGround null renderer, after a wait" : "ProvingGround null renderer");
}

// The other scenes' GL traffic in the app's own window (GL 3.3): what a frame of each asks of
// the driver, beside ProvingGround's.
void SceneFrameGl(benchmark::State& state, const char* scene) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display: run on a virtual X server");
        return;
    }
    bench::HeadlessGame game(true);
    if (!game.opened || !game.scenes->LoadNow(scene)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    RenderSystem& render = game.graphics.renderSystem();
    Window& window = *game.graphics.window();
    for (int i = 0; i < 30; ++i) {
        game.world.Frame(kFrame);
        window.Swap();
    }
    FrameTimes times;
    for (auto _ : state) {
        const auto start = Clock::now();
        game.world.Frame(kFrame);
        const auto beforeSwap = Clock::now();
        window.Swap();
        const auto end = Clock::now();
        times.total.push_back(std::chrono::duration<double>(end - start).count());
        times.inGl.push_back(std::chrono::duration<double>(end - beforeSwap).count() + render.lastRendererSeconds());
    }
    times.Report(state, scene);
    state.counters["draw_calls"] = render.lastStats().drawCalls;
    state.counters["gl_calls"] = render.lastStats().glCalls;
}

BENCHMARK_CAPTURE(ProvingGroundFrameGl, gl33, GraphicsApi::Gl33)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tb::bench::Iterations(600));
BENCHMARK_CAPTURE(ProvingGroundFrameGl, gles30, GraphicsApi::Gles30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tb::bench::Iterations(600));
BENCHMARK_CAPTURE(ProvingGroundFrameNull, back_to_back, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tb::bench::Iterations(600));
BENCHMARK_CAPTURE(ProvingGroundFrameNull, after_20ms_wait, 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tb::bench::Iterations(300));
BENCHMARK_CAPTURE(SceneFrameGl, Gameplay, "Gameplay")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tb::bench::Iterations(120));
BENCHMARK_CAPTURE(SceneFrameGl, NewMode, "NewMode")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tb::bench::Iterations(120));
BENCHMARK_CAPTURE(SceneFrameGl, Main_menu, "Main_menu")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tb::bench::Iterations(120));

}  // namespace
}  // namespace tb

// The app library linked in brings the leak-check suppressions for SDL's video start-up.
BENCHMARK_MAIN();
