// One fixed step of the ProvingGround scene with the engine's components (the vehicle
// driving in circles, the tow rig and rope active, the walker walking), loaded headless
// through the scene manager. Each timed World frame runs exactly one fixed step. Reported
// separately: Bullet's stepSimulation inside that step and the bare Bullet part of it (less our
// wheel and rope actions), as medians and p99, and the ratios of the whole frame to them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

#include "Smoke.h"

namespace tb {
namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void ProvingGroundFixedStep(benchmark::State& state) {
    Log::SetEcho(false);
    Time::Reset();
    World world;
    InputSystem input(world);
    PhysicsSystem physics(world);
    SceneManager scenes(world, std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes");
    scenes.SetDeterministic(true);
    if (!scenes.LoadNow("ProvingGround")) {
        state.SkipWithError("ProvingGround did not load");
        return;
    }
    world.Frame(0.02);
    world.Find("/TowRig")->SetActive(true);
    input.script().axes["Vertical"] = 0.7f;
    input.script().axes["Horizontal"] = 0.5f;
    for (int i = 0; i < 100; ++i) world.Frame(0.02);  // rolling, rope laid
    physics.SetProfiling(true);
    std::vector<double> frames, bullet, bare;
    const std::uint64_t stepsBefore = physics.world().StepCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Frame(Time::kFixedDeltaTime);
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const PhysicsWorld::StepTimes t = physics.world().LastStepTimes();
        bullet.push_back(t.stepSimulation);
        bare.push_back(t.stepSimulation - t.actions);  // less our wheels and rope limit
    }
    const double steps = static_cast<double>(physics.world().StepCount() - stepsBefore);
    const double frameMedian = Percentile(frames, 0.5), bulletMedian = Percentile(bullet, 0.5);
    const double bareMedian = Percentile(bare, 0.5);
    state.counters["steps_per_frame"] = steps / static_cast<double>(frames.size());
    state.counters["fixed_step_median_us"] = frameMedian * 1e6;
    state.counters["fixed_step_p99_us"] = Percentile(frames, 0.99) * 1e6;
    state.counters["bullet_step_median_us"] = bulletMedian * 1e6;
    state.counters["bullet_step_p99_us"] = Percentile(bullet, 0.99) * 1e6;
    state.counters["bare_bullet_median_us"] = bareMedian * 1e6;
    state.counters["ratio_to_stepSimulation"] = bulletMedian > 0 ? frameMedian / bulletMedian : 0.0;
    state.counters["ratio_to_bare"] = bareMedian > 0 ? frameMedian / bareMedian : 0.0;
    std::printf(
        "fixed step median %.1f us (p99 %.1f); Bullet stepSimulation median %.1f us, of which bare "
        "Bullet %.1f us; ratios %.2f and %.2f\n",
        frameMedian * 1e6, Percentile(frames, 0.99) * 1e6, bulletMedian * 1e6, bareMedian * 1e6,
        bulletMedian > 0 ? frameMedian / bulletMedian : 0.0, bareMedian > 0 ? frameMedian / bareMedian : 0.0);
    physics.SetProfiling(false);
}
BENCHMARK(ProvingGroundFixedStep)->Iterations(tb::bench::Iterations(2000))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb

BENCHMARK_MAIN();
