// Peak resident memory of the game for each registered scene: the game itself, started with
// --scene NAME and a script of a few seconds of frames, in the app's 1280x720 GL window and
// headless, each in a fresh process and a fresh data folder (so a first run's texture caches
// are made on the way). The window figures stand beside an empty SDL2 GL window of the same
// size on the same driver (this program again, with --empty-window), since the driver alone
// takes tens of megabytes. Peaks are the processes' high-water marks (VmHWM, as wait4 reports
// it). Budgets: a window at most 40 MB above the empty one, headless under 64 MB.
//
// With TB_BENCH_SMOKE set only the empty window and the boot scene run, for a few frames.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/Window.h"
#include "platform/render/detail/Gl.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"

#include "Smoke.h"

extern char** environ;

namespace tb {
namespace {

namespace fs = std::filesystem;

constexpr double kWindowBudgetMb = 40.0;
constexpr double kHeadlessBudgetMb = 64.0;

struct Peak {
    bool ok = false;
    double mb = 0.0;
};

// Runs the program to its end; its peak resident size, and whether it exited with 0.
Peak RunForPeak(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The game's own chatter would bury the table; its errors still show.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return {};
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

int EmptyWindow(int frames) {
    WindowOptions options;
    options.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(options, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < frames; ++i) {
        window->PollEvents();
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->Swap();
    }
    return 0;
}

std::vector<std::string> RegisteredScenes() {
    Log::SetEcho(false);
    World world;
    SceneManager scenes(world, fs::path(TB_SOURCE_DIR) / "assets/scenes");
    std::vector<std::string> names;
    for (const SceneEntry& entry : scenes.entries()) names.push_back(entry.names.front());
    return names;
}

Peak RunGame(const std::string& scene, bool window, const fs::path& work, const fs::path& script) {
    const fs::path data = work / ((window ? "window-" : "headless-") + scene);
    std::error_code ec;
    fs::remove_all(data, ec);
    std::vector<std::string> args = {TB_GAME_BINARY,  "--scene",    scene,        "--script",
                                     script.string(), "--data-dir", data.string()};
    if (window) {
        args.insert(args.end(), {"--window", "1280x720"});
    } else {
        args.emplace_back("--headless");
    }
    return RunForPeak(args);
}

int Measure(const char* self) {
    const bool smoke = bench::Smoke();
    const int frames = smoke ? 3 : 180;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("no X display: run on a virtual X server\n");
        return 0;
    }
    const fs::path work = fs::temp_directory_path() / "trailbreak-memory";
    fs::create_directories(work);
    const fs::path script = work / "frames.scn";
    std::ofstream(script) << "frames " << frames << "\n";

    const Peak empty = RunForPeak({self, "--empty-window", std::to_string(frames)});
    if (!empty.ok) {
        std::printf("ERROR OCCURRED: the empty GL window did not open\n");
        return 1;
    }
    std::printf("empty 1280x720 GL window: %.1f MB\n\n", empty.mb);
    std::printf("%-16s %10s %14s %12s\n", "scene", "window MB", "above empty", "headless MB");
    std::vector<std::string> scenes = RegisteredScenes();
    if (smoke && scenes.size() > 1) scenes.resize(1);
    int failed = 0;
    for (const std::string& scene : scenes) {
        const Peak window = RunGame(scene, true, work, script);
        const Peak headless = RunGame(scene, false, work, script);
        if (!window.ok || !headless.ok) {
            std::printf("ERROR OCCURRED: %s did not run to the end of its script (%s)\n", scene.c_str(),
                        !window.ok ? "window" : "headless");
            ++failed;
            continue;
        }
        const double above = window.mb - empty.mb;
        std::printf("%-16s %10.1f %14.1f %12.1f%s%s\n", scene.c_str(), window.mb, above, headless.mb,
                    above > kWindowBudgetMb ? "  window over budget" : "",
                    headless.mb >= kHeadlessBudgetMb ? "  headless over budget" : "");
    }
    fs::remove_all(work);
    return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tb

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--empty-window")
        return tb::EmptyWindow(argc >= 3 ? std::atoi(argv[2]) : 180);
    return tb::Measure("/proc/self/exe");
}
