// Frames of timed level 9 (the longest: mesa, both bridges, causeway) loaded headless through
// the scene manager while the scenario autopilot drives its route on the input axes, so the
// game's components (countdown, fuel, pickups, route guide, HUD labels, camera rig) all run.
// Each timed frame is 0.02 s, exactly one fixed step. Reported: the whole frame against Bullet's
// stepSimulation inside it and the bare Bullet part (less our wheel actions), medians and p99,
// and their ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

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

// The route's waypoints in order, then the finish.
std::vector<GameObject*> Route(World& world, int level) {
    std::vector<GameObject*> route;
    const std::string base = "/Levels/Level" + std::to_string(level);
    for (int i = 1; GameObject* p = world.Find(base + "/Route/P" + std::to_string(i)); ++i) route.push_back(p);
    if (GameObject* finish = world.Find(base + "/Finish")) route.push_back(finish);
    return route;
}

void TimedLevelFrame(benchmark::State& state) {
    constexpr int kLevel = 9;
    Log::SetEcho(false);
    Time::Reset();
    auto prefs = PrefStore::InMemory();
    Prefs::Use(prefs.get());
    Prefs::SetInt("CurrentLevels", kLevel);
    World world;
    InputSystem input(world);
    PhysicsSystem physics(world);
    SceneManager scenes(world, std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes");
    scenes.SetDeterministic(true);
    if (!scenes.LoadNow("Gameplay")) {
        state.SkipWithError("the timed scene did not load");
        return;
    }
    world.Frame(0.02);
    const std::vector<GameObject*> route = Route(world, kLevel);
    if (route.empty()) {
        state.SkipWithError("level 9 has no route");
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
    state.counters["waypoints_reached"] = static_cast<double>(next);
    state.counters["frame_median_us"] = frameMedian * 1e6;
    state.counters["frame_p99_us"] = Percentile(frames, 0.99) * 1e6;
    state.counters["bullet_step_median_us"] = bulletMedian * 1e6;
    state.counters["bullet_step_p99_us"] = Percentile(bullet, 0.99) * 1e6;
    state.counters["bare_bullet_median_us"] = bareMedian * 1e6;
    state.counters["ratio_to_stepSimulation"] = bulletMedian > 0 ? frameMedian / bulletMedian : 0.0;
    state.counters["ratio_to_bare"] = bareMedian > 0 ? frameMedian / bareMedian : 0.0;
    std::printf("timed level frame median %.1f us (p99 %.1f); Bullet stepSimulation median %.1f us (p99 %.1f), "
                "of which bare Bullet %.1f us; ratios %.2f and %.2f; %zu of %zu route points reached\n",
                frameMedian * 1e6, Percentile(frames, 0.99) * 1e6, bulletMedian * 1e6, Percentile(bullet, 0.99) * 1e6,
                bareMedian * 1e6, bulletMedian > 0 ? frameMedian / bulletMedian : 0.0,
                bareMedian > 0 ? frameMedian / bareMedian : 0.0, next, route.size());
    physics.SetProfiling(false);
    Prefs::Use(nullptr);
}
BENCHMARK(TimedLevelFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb

BENCHMARK_MAIN();
