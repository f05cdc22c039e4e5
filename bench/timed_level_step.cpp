// Frames of timed level 9 (the longest: mesa, both bridges, causeway) loaded headless through
// the scene manager while the scenario autopilot drives its route on the input axes, so the
// game's components (countdown, fuel, pickups, route guide, HUD labels, camera rig) all run on
// every system the headless game creates. Each timed frame is 0.02 s, exactly one fixed step.
// Reported: the whole frame against Bullet's stepSimulation inside it and the bare Bullet part
// (less our wheel actions), medians and p99, and their ratios.
#include "LevelBench.h"

namespace tb {
namespace {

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
    bench::HeadlessGame game;
    Prefs::SetInt("CurrentLevels", kLevel);
    if (!game.scenes->LoadNow("Gameplay")) {
        state.SkipWithError("the timed scene did not load");
        return;
    }
    game.world.Frame(0.02);
    bench::RouteDriver driver(Route(game.world, kLevel));
    if (driver.size() == 0) {
        state.SkipWithError("level 9 has no route");
        return;
    }
    bench::TimeDrivenFrames(state, game, driver, "timed level");
}
BENCHMARK(TimedLevelFrame)->Iterations(tb::bench::Iterations(3000))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb

BENCHMARK_MAIN();
