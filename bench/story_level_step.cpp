// Frames of story level 1 (the pickup's drive from the village out to the farm, through the mud
// patch, up to the hay field) loaded headless through the scene manager while the scenario
// autopilot drives its route on the input axes, so the story components (level set-up, the HUD
// with its per-frame coin label, checkpoints, the mud volume, the marker HUD, the camera rig,
// both parked and driven vehicles) all run on every system the headless game creates. The
// objective is dismissed first, as its OK button would. Each frame is 0.02 s, exactly one fixed
// step. Reported: the whole frame against Bullet's stepSimulation inside it and the bare Bullet
// part (less our wheel actions), medians and p99, and their ratios.
#include "LevelBench.h"
#include "hud/UIManager.h"

namespace tb {
namespace {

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
    bench::HeadlessGame game;
    Prefs::SetInt("TotalNewModeLevel", 11);
    Prefs::SetInt("CurrentLevel", kLevel);
    if (!game.scenes->LoadNow("NewMode")) {
        state.SkipWithError("the story scene did not load");
        return;
    }
    for (int i = 0; i < 3 && !UIManager::instance; ++i) game.world.Frame(0.02);  // the switch, then the starts
    if (!UIManager::instance) {
        state.SkipWithError("the story HUD did not start");
        return;
    }
    UIManager::instance->ObjectiveOKbtn();
    bench::RouteDriver driver(Route(game.world, kLevel));
    if (driver.size() == 0) {
        state.SkipWithError("level 1 has no route");
        return;
    }
    bench::TimeDrivenFrames(state, game, driver, "story level");
}
BENCHMARK(StoryLevelFrame)->Iterations(tb::bench::Iterations(3000))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb

BENCHMARK_MAIN();
