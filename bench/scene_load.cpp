// How long each registered scene takes to load: from the load request, through the frame at
// whose end it switches in, to the end of its first frame. Each iteration is a fresh game with
// every system the app creates, headless, and again in the app's 1280x720 GL window (run on a
// virtual X server; without a display those cases skip). The first iteration of a process is
// the run's first load of that scene (only what an earlier scene of the same process made is
// kept); the later ones show what a run keeps between loads. Both kinds keep the app's on-disk
// caches (edge data, and textures in a window) in one folder under the temporary directory, so
// the first run of the program after emptying it pays for making them and later runs read them.
// Reported per scene: the first load and the median, in milliseconds.
//
// `LevelSwitch/` times what switching a level on in play costs (the level select starting
// timed level 9, a story level change): the scene loaded and run a few frames, then the frame
// in which the level's object is switched on (its props built and every object woken), beside
// the frame before it.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "LevelBench.h"
#include "platform/physics/EdgeInfoCache.h"

namespace tb {
namespace {

double LoadOnce(const std::string& name, bool window, std::string& error) {
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "trailbreak-scene-load";
    SetEdgeInfoCacheDir(dataDir / "cache");  // as the app does
    bench::HeadlessGame game(window, dataDir);
    if (!game.opened) {
        error = "the game did not open";
        return 0.0;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!game.scenes->LoadScene(name)) {
        error = "the scene manager does not know " + name;
        return 0.0;
    }
    game.world.Frame(Time::kFixedDeltaTime);  // switches in at its end
    game.world.Frame(Time::kFixedDeltaTime);  // the scene's first frame
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!game.scenes->IsActive(name)) error = name + " did not become the active scene";
    return seconds;
}

void SceneLoad(benchmark::State& state, const std::string& name, bool window) {
    const char* display = std::getenv("DISPLAY");
    if (window && (!display || !*display)) {
        state.SkipWithError("no X display: run on a virtual X server");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        std::string error;
        const double seconds = LoadOnce(name, window, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    const double first = times.front() * 1e3, median = bench::Percentile(times, 0.5) * 1e3;
    state.counters["first_ms"] = first;
    state.counters["median_ms"] = median;
    std::printf("%s %s load to first frame: first %.1f ms, median %.1f ms\n", name.c_str(),
                window ? "window" : "headless", first, median);
}

struct SwitchTimes {
    double before = 0, switching = 0;
};

SwitchTimes SwitchOnce(const std::string& scene, const std::string& level, bool window, std::string& error) {
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "trailbreak-scene-load";
    SetEdgeInfoCacheDir(dataDir / "cache");
    bench::HeadlessGame game(window, dataDir);
    if (!game.opened || !game.scenes->LoadScene(scene)) {
        error = "the game did not open " + scene;
        return {};
    }
    for (int i = 0; i < 10; ++i) game.world.Frame(Time::kFixedDeltaTime);
    GameObject* target = game.world.Find(level);
    if (!target || target->activeInHierarchy()) {
        error = level + " is not an inactive object of " + scene;
        return {};
    }
    auto timeFrame = [&](const std::function<void()>& before) {
        const auto start = std::chrono::steady_clock::now();
        before();
        game.world.Frame(Time::kFixedDeltaTime);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    SwitchTimes t;
    t.before = timeFrame([] {});
    t.switching = timeFrame([&] { target->SetActive(true); });
    return t;
}

void LevelSwitch(benchmark::State& state, const std::string& scene, const std::string& level, bool window) {
    const char* display = std::getenv("DISPLAY");
    if (window && (!display || !*display)) {
        state.SkipWithError("no X display: run on a virtual X server");
        return;
    }
    std::vector<double> before, switching;
    for (auto _ : state) {
        std::string error;
        const SwitchTimes t = SwitchOnce(scene, level, window, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(t.switching);
        before.push_back(t.before);
        switching.push_back(t.switching);
    }
    const double frame = bench::Percentile(before, 0.5) * 1e3, median = bench::Percentile(switching, 0.5) * 1e3;
    state.counters["frame_ms"] = frame;
    state.counters["switch_frame_ms"] = median;
    std::printf("%s %s %s on: frame %.2f ms, frame switching it on %.2f ms (median)\n", scene.c_str(),
                window ? "window" : "headless", level.c_str(), frame, median);
}

// The registry's scenes, by their own names, in its order.
std::vector<std::string> RegisteredScenes() {
    Log::SetEcho(false);
    World world;
    SceneManager scenes(world, std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes");
    std::vector<std::string> names;
    for (const SceneEntry& entry : scenes.entries()) names.push_back(entry.names.front());
    return names;
}

}  // namespace
}  // namespace tb

int main(int argc, char** argv) {
    for (const bool window : {false, true}) {
        for (const std::string& name : tb::RegisteredScenes()) {
            const std::string label = std::string(window ? "SceneLoadWindow/" : "SceneLoad/") + name;
            benchmark::RegisterBenchmark(
                label.c_str(), [name, window](benchmark::State& state) { tb::SceneLoad(state, name, window); })
                ->Iterations(tb::bench::Iterations(5))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    struct Switch {
        const char* scene;
        const char* level;
    };
    for (const bool window : {false, true})
        for (const Switch& sw : {Switch{"Gameplay", "/Levels/Level9"}, Switch{"NewMode", "/Levels/Level5"}}) {
            const std::string label = std::string(window ? "LevelSwitchWindow/" : "LevelSwitch/") + sw.scene;
            benchmark::RegisterBenchmark(
                label.c_str(),
                [sw, window](benchmark::State& state) { tb::LevelSwitch(state, sw.scene, sw.level, window); })
                ->Iterations(tb::bench::Iterations(5))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
