#pragma once
// The application: finds its folders, opens the log, preference store and analytics, builds
// the world and the scene manager, then runs the main loop or a scenario script.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/CommandLine.h"
#include "platform/time/FramePacer.h"

union SDL_Event;

namespace tb {

struct ScenarioHost;
class World;
class SceneManager;
class PrefStore;
class AnalyticsService;
class InputSystem;
class Gamepads;
class SdlGamepads;
class PhysicsSystem;
class AudioSystem;
class UiSystem;
class AppGraphics;
class SimulatedAdNetwork;
class AdEventPump;
class AdOverlay;
class Autopilot;
class DataDirLock;
class BootTiming;
class AppPause;

class App {
public:
    explicit App(AppOptions options);
    ~App();

    // Returns the process exit status.
    int Run();

    // The folder holding assets/ and config/: --assets, else beside the binary once
    // installed, else the source tree of a build-tree binary.
    static std::filesystem::path FindContentRoot(const AppOptions& options, const char* argv0);
    static std::filesystem::path DefaultDataDir();

    void SetContentRoot(std::filesystem::path root) { m_contentRoot = std::move(root); }
    // Window events (mouse, fingers, keys) after the window has seen them; the UI's finger
    // path hangs here. Set before Run().
    void SetEventSink(std::function<void(const SDL_Event&)> sink) { m_eventSink = std::move(sink); }

private:
    bool Setup();
    bool LockDataDir(std::string& warning);
    bool StartScene(const std::string& scene);
    void Frame();
    void StepWorld(double dt);  // one frame of the game: the pause's say, the world, the pads
    int RunScript();
    int RunLoop();
    ScenarioHost LiveHost();
    void WireScenarioBackends();
    void WireUi();
    void WirePads();

    AppOptions m_options;
    std::filesystem::path m_contentRoot, m_dataDir;
    std::unique_ptr<DataDirLock> m_dataDirLock;  // before the stores: let go after they close
    std::unique_ptr<PrefStore> m_prefs;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<World> m_world;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<InputSystem> m_input;
    std::unique_ptr<Gamepads> m_pads;        // on the input system; scripts feed it too
    std::unique_ptr<SdlGamepads> m_sdlPads;  // interactive windowed runs only
    std::unique_ptr<PhysicsSystem> m_physics;
    std::unique_ptr<UiSystem> m_ui;
    std::unique_ptr<AppGraphics> m_graphics;
    std::function<void(const SDL_Event&)> m_eventSink;
    std::unique_ptr<SimulatedAdNetwork> m_ads;
    std::unique_ptr<AdEventPump> m_adPump;
    std::unique_ptr<AdOverlay> m_adOverlay;  // windowed runs only
    std::unique_ptr<Autopilot> m_autopilot;
    std::unique_ptr<AudioSystem> m_audio;
    std::unique_ptr<AppPause> m_pause;         // after the world and the sound it pauses
    std::unique_ptr<BootTiming> m_bootTiming;  // --boot-timing only
    FramePacer m_listenPacer;                  // --listen: frames one script frame time apart
};

// main(): parses the command line and runs the app.
int RunTrailbreak(int argc, const char* const* argv);

}  // namespace tb
