// Frames of story level 1 (the pickup's drive from the village out to the farm, through the mud
// patch, up to the hay field) loaded headless through the scene manager while the scenario
// autopilot drives its route on the input axes, so the story components (level set-up, the HUD
// with its per-frame coin label, checkpoints, the mud volume, the marker HUD, the camera rig,
// both parked and driven vehicles) all run. The objective is dismissed first, as its OK button
// would. Each frame is 0.02 s, exactly one fixed step. Reported: the whole frame against
// Bullet's stepSimulation inside it and the bare Bullet part (less our wheel actions), medians
// and p99, and their ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hud/UIManager.h"
#include "platform/ads/AdConfig.h"
#include "platform/ads/AdEventPump.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/app/Autopilot.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The route's points in order, then the hay field's parking bay.
std::vector<GameObject*> Route(World& world, int level) {
    std::vector<GameObject*> route;
    const std::string base = "/Levels/Level" + std::to_string(level);
    for (int i = 1; GameObject* p = world.Find(base + "/Route/R" + std::to_string(i)); ++i) route.push_back(p);
    if (GameObject* bay = world.Find(base + "/HayField")) route.push_back(bay);
    return route;
}

void StoryLevelFrame(benchmark::State& state) {
    constexpr int kLevel = 1;
    Log::SetEcho(false);
    Time::Reset();
    auto prefs = PrefStore::InMemory();
    Prefs::Use(prefs.get());
    Prefs::SetInt("TotalNewModeLevel", 11);
    Prefs::SetInt("CurrentLevel", kLevel);
    // The HUD's start hides the medium-rectangle ad first, so the scene needs an ad network.
    AdConfig::Use(AdConfig::Load(std::filesystem::path(TB_SOURCE_DIR) / "config"));
    SimulatedAdNetwork ads(AdConfig::Current());
    AdSdk::Use(&ads);
    World world;
    AdEventPump adPump(world, ads);
    InputSystem input(world);
    PhysicsSystem physics(world);
    SceneManager scenes(world, std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes");
    scenes.SetDeterministic(true);
    if (!scenes.LoadNow("NewMode")) {
        state.SkipWithError("the story scene did not load");
        return;
    }
    for (int i = 0; i < 3 && !UIManager::instance; ++i) world.Frame(0.02);  // the switch, then the starts
    if (!UIManager::instance) {
        state.SkipWithError("the story HUD did not start");
        return;
    }
    UIManager::instance->ObjectiveOKbtn();
    const std::vector<GameObject*> route = Route(world, kLevel);
    if (route.empty()) {
        state.SkipWithError("level 1 has no route");
        return;
    }
    Autopilot pilot;
    std::size_t next = 0;
    std::string error;
    auto drive = [&] {
        if (next < route.size() && pilot.Step(*route[next], false, error)) ++next;
    };
    for (int i = 0; i < 50; ++i) {  // settled on the wheels and rolling
        drive();
        world.Frame(0.02);
    }
    physics.SetProfiling(true);
    std::vector<double> frames, bullet, bare;
    const std::uint64_t stepsBefore = physics.world().StepCount();
    for (auto _ : state) {
        drive();
        const auto start = std::chrono::steady_clock::now();
        world.Frame(Time::kFixedDeltaTime);
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const PhysicsWorld::StepTimes t = physics.world().LastStepTimes();
        bullet.push_back(t.stepSimulation);
        bare.push_back(t.stepSimulation - t.actions);
    }
    pilot.Stop();
    const double steps = static_cast<double>(physics.world().StepCount() - stepsBefore);
    const double frameMedian = Percentile(frames, 0.5), bulletMedian = Percentile(bullet, 0.5);
    const double bareMedian = Percentile(bare, 0.5);
    state.counters["steps_per_frame"] = steps / static_cast<double>(frames.size());
    state.counters["route_points_reached"] = static_cast<double>(next);
    state.counters["frame_median_us"] = frameMedian * 1e6;
    state.counters["frame_p99_us"] = Percentile(frames, 0.99) * 1e6;
    state.counters["bullet_step_median_us"] = bulletMedian * 1e6;
    state.counters["bullet_step_p99_us"] = Percentile(bullet, 0.99) * 1e6;
    state.counters["bare_bullet_median_us"] = bareMedian * 1e6;
    state.counters["ratio_to_stepSimulation"] = bulletMedian > 0 ? frameMedian / bulletMedian : 0.0;
    state.counters["ratio_to_bare"] = bareMedian > 0 ? frameMedian / bareMedian : 0.0;
    std::printf("story level frame median %.1f us (p99 %.1f); Bullet stepSimulation median %.1f us (p99 %.1f), "
                "of which bare Bullet %.1f us; ratios %.2f and %.2f; %zu of %zu route points reached\n",
                frameMedian * 1e6, Percentile(frames, 0.99) * 1e6, bulletMedian * 1e6, Percentile(bullet, 0.99) * 1e6,
                bareMedian * 1e6, bulletMedian > 0 ? frameMedian / bulletMedian : 0.0,
                bareMedian > 0 ? frameMedian / bareMedian : 0.0, next, route.size());
    physics.SetProfiling(false);
    Prefs::Use(nullptr);
    AdSdk::Use(nullptr);
}
BENCHMARK(StoryLevelFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb

BENCHMARK_MAIN();
