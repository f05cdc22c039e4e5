// What the level benchmarks share: every system the headless game creates, a scene loaded
// through the scene manager, the scenario autopilot driving a route, and frames timed against
// the Bullet step inside them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/ads/AdConfig.h"
#include "platform/ads/AdEventPump.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/app/AppGraphics.h"
#include "platform/app/Autopilot.h"
#include "platform/audio/scene/AudioSystem.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"

#include "Smoke.h"

namespace tb::bench {

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The systems App creates for a headless run, in its order; with `window`, the app's 1280x720
// GL window and renderer instead of the null one, keeping what it keeps in `dataDir`.
struct HeadlessGame {
    std::unique_ptr<PrefStore> prefs = PrefStore::InMemory();
    std::unique_ptr<SimulatedAdNetwork> ads;
    World world;
    std::unique_ptr<AdEventPump> adPump;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<PhysicsSystem> physics;
    std::unique_ptr<UiSystem> ui;
    AppGraphics graphics;  // the null (or GL) renderer, with the app's terrain and line-cast hooks
    bool opened = false;   // false: no renderer (said on standard error)

    explicit HeadlessGame(bool window = false,
                          const std::filesystem::path& dataDir = std::filesystem::temp_directory_path()) {
        Log::SetEcho(false);
        Time::Reset();
        Prefs::Use(prefs.get());
        const std::filesystem::path root(TB_SOURCE_DIR);
        AdConfig::Use(AdConfig::Load(root / "config"));
        ads = std::make_unique<SimulatedAdNetwork>(AdConfig::Current());
        AdSdk::Use(ads.get());
        adPump = std::make_unique<AdEventPump>(world, *ads);
        audio = std::make_unique<AudioSystem>(world, root / "assets/audio", true);
        scenes = std::make_unique<SceneManager>(world, root / "assets/scenes");
        scenes->SetDeterministic(true);
        input = std::make_unique<InputSystem>(world);
        physics = std::make_unique<PhysicsSystem>(world);
        ui = std::make_unique<UiSystem>(world);
        AppOptions options;
        options.headless = !window;
        options.script = "bench";  // as a scripted run: never waits for the display
        std::string error;
        if (!graphics.Open(world, options, dataDir, error)) {
            std::fprintf(stderr, "no game to measure: %s\n", error.c_str());
            return;
        }
        RenderSystem& render = graphics.renderSystem();
        render.SetUiOverlay(&ui->LastFrame());
        ui->SetPaintWanted([this] { return graphics.renderSystem().picturesWanted(); });
        ui->SetScreenSize(render.surfaceSize());
        ui->SetTextMeasure([this](const std::string& text, float px, FontStyle style) {
            return graphics.renderer().MeasureText(text, px, style);
        });
        opened = true;
    }
    ~HeadlessGame() {
        for (const auto& root : world.activeScene().roots()) GameObject::Destroy(*root);
        world.Frame(Time::kFixedDeltaTime);
        Prefs::Use(nullptr);
        AdSdk::Use(nullptr);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};

// The autopilot steering through the points in order, one step per frame.
class RouteDriver {
public:
    explicit RouteDriver(std::vector<GameObject*> route) : m_route(std::move(route)) {}
    ~RouteDriver() { m_pilot.Stop(); }
    RouteDriver(const RouteDriver&) = delete;
    RouteDriver& operator=(const RouteDriver&) = delete;
    void Step() {
        if (m_next < m_route.size() && m_pilot.Step(*m_route[m_next], false, m_error)) ++m_next;
    }
    std::size_t reached() const { return m_next; }
    std::size_t size() const { return m_route.size(); }

private:
    std::vector<GameObject*> m_route;
    Autopilot m_pilot;
    std::size_t m_next = 0;
    std::string m_error;
};

// Seconds of each timed frame, of Bullet's step inside it and of bare Bullet (that step less
// our actions: the wheels, the rope's limit).
struct FrameSamples {
    std::vector<double> frames, bullet, bare;
};

// Times whole frames of one fixed step each; `beforeEach` runs untimed ahead of each frame.
template <typename BeforeEach>
FrameSamples SampleFrames(benchmark::State& state, HeadlessGame& game, BeforeEach beforeEach) {
    PhysicsSystem& physics = *game.physics;
    physics.SetProfiling(true);
    FrameSamples s;
    for (auto _ : state) {
        beforeEach();
        const auto start = std::chrono::steady_clock::now();
        game.world.Frame(Time::kFixedDeltaTime);
        s.frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const PhysicsWorld::StepTimes t = physics.world().LastStepTimes();
        s.bullet.push_back(t.stepSimulation);
        s.bare.push_back(t.stepSimulation - t.actions);
    }
    physics.SetProfiling(false);
    return s;
}

// Times whole frames of one fixed step each while the driver drives; reports medians, p99 and
// the frame's ratio to Bullet's stepSimulation and to bare Bullet (less our wheel actions).
inline void TimeDrivenFrames(benchmark::State& state, HeadlessGame& game, RouteDriver& driver, const char* label) {
    for (int i = 0; i < 50; ++i) {  // settled on the wheels and rolling
        driver.Step();
        game.world.Frame(Time::kFixedDeltaTime);
    }
    PhysicsSystem& physics = *game.physics;
    const std::uint64_t stepsBefore = physics.world().StepCount();
    const auto [frames, bullet, bare] = SampleFrames(state, game, [&driver] { driver.Step(); });
    const double steps = static_cast<double>(physics.world().StepCount() - stepsBefore);
    const double frameMedian = Percentile(frames, 0.5), bulletMedian = Percentile(bullet, 0.5);
    const double bareMedian = Percentile(bare, 0.5);
    const double toStep = bulletMedian > 0 ? frameMedian / bulletMedian : 0.0;
    const double toBare = bareMedian > 0 ? frameMedian / bareMedian : 0.0;
    state.counters["steps_per_frame"] = steps / static_cast<double>(frames.size());
    state.counters["route_points_reached"] = static_cast<double>(driver.reached());
    state.counters["frame_median_us"] = frameMedian * 1e6;
    state.counters["frame_p99_us"] = Percentile(frames, 0.99) * 1e6;
    state.counters["bullet_step_median_us"] = bulletMedian * 1e6;
    state.counters["bullet_step_p99_us"] = Percentile(bullet, 0.99) * 1e6;
    state.counters["bare_bullet_median_us"] = bareMedian * 1e6;
    state.counters["ratio_to_stepSimulation"] = toStep;
    state.counters["ratio_to_bare"] = toBare;
    std::printf(
        "%s frame median %.1f us (p99 %.1f); Bullet stepSimulation median %.1f us (p99 %.1f), "
        "of which bare Bullet %.1f us; ratios %.2f and %.2f; %zu of %zu route points reached\n",
        label, frameMedian * 1e6, Percentile(frames, 0.99) * 1e6, bulletMedian * 1e6, Percentile(bullet, 0.99) * 1e6,
        bareMedian * 1e6, toStep, toBare, driver.reached(), driver.size());
}

}  // namespace tb::bench
