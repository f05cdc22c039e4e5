#include "platform/app/App.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include <fmt/format.h>

#include "platform/ads/AdConfig.h"
#include "platform/ads/AdEventPump.h"
#include "platform/ads/AdScriptHooks.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/adview/AdOverlay.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/app/AppGraphics.h"
#include "platform/app/AppPause.h"
#include "platform/app/Autopilot.h"
#include "platform/app/BootTiming.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/LiveScripts.h"
#include "platform/app/PointerEvents.h"
#include "platform/app/ScenarioBackends.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/app/ScenarioTargets.h"
#include "platform/app/StillFrames.h"
#include "platform/application/Application.h"
#include "platform/audio/scene/AudioSystem.h"
#include "platform/config/AppConfig.h"
#include "platform/graphics/GraphicsQuality.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/input/Gamepads.h"
#include "platform/input/Input.h"
#include "platform/input/KeyboardFeed.h"
#include "platform/input/SdlGamepads.h"
#include "platform/log/Log.h"
#include "platform/physics/EdgeInfoCache.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrivateFiles.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scenario/ScenarioParser.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/FramePacer.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiScenario.h"

namespace tb {

namespace fs = std::filesystem;

App::App(AppOptions options) : m_options(std::move(options)) {}

App::~App() {
    m_pause.reset();
    if (m_adOverlay) m_ui->RemoveCover(m_adOverlay.get());
    m_adOverlay.reset();
    m_adPump.reset();
    m_graphics.reset();  // before the world: its render system is one of the world's systems
    m_sdlPads.reset();
    m_pads.reset();
    m_ui.reset();
    m_input.reset();
    m_physics.reset();  // before the world, which it is a system of
    m_scenes.reset();
    m_audio.reset();  // sources may outlive the device; they go quiet
    m_world.reset();
    SetEdgeInfoCacheDir({});
    Analytics::Use(nullptr);
    Prefs::Use(nullptr);
    Log::CloseFile();
}

fs::path App::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "trailbreak";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/trailbreak";
    return fs::current_path() / "trailbreak-data";
}

fs::path App::FindContentRoot(const AppOptions& options, const char* argv0) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    fs::path beside = exe.parent_path();
    if (fs::exists(beside / "assets/scenes/registry.json", ec)) return beside;
#ifdef TB_SOURCE_DIR
    if (fs::exists(fs::path(TB_SOURCE_DIR) / "assets/scenes/registry.json", ec)) return TB_SOURCE_DIR;
#endif
    return beside;
}

bool App::Setup() {
    m_dataDir = m_options.dataDir.empty() ? DefaultDataDir() : fs::path(m_options.dataDir);
    // Made private when we make it; a folder the player names keeps its mode (a shared one
    // must stay shared). A folder that cannot be made shows up when the store opens.
    std::string dirError;
    EnsurePrivateDir(m_dataDir, dirError);
    std::string lockWarning;
    if (!LockDataDir(lockWarning)) return false;
    Log::OpenFile(m_dataDir / "trailbreak.log");
    if (!lockWarning.empty()) Log::Write(lockWarning);
    Application::SetHeadless(m_options.headless);
    try {
        AppConfig::Use(AppConfig::Load(m_contentRoot / "config"));
        AdConfig::Use(AdConfig::Load(m_contentRoot / "config"));
    } catch (const std::exception& e) {
        std::cerr << "trailbreak: " << e.what() << "\n";
        return false;
    }
    m_prefs = PrefStore::Open(m_dataDir);
    Prefs::Use(m_prefs.get());
    m_analytics = LocalAnalytics::Open(m_dataDir);
    Analytics::Use(m_analytics.get());
    m_ads = std::make_unique<SimulatedAdNetwork>(AdConfig::Current());
    m_ads->SetWindowed(!m_options.headless);
    AdSdk::Use(m_ads.get());
    m_world = std::make_unique<World>();
    m_adPump = std::make_unique<AdEventPump>(*m_world, *m_ads);
    m_audio = std::make_unique<AudioSystem>(*m_world, m_contentRoot / "assets/audio",
                                            m_options.headless && !m_options.listen);
    // The interstitial and the rewarded ad interrupt play and hold the game; the app-open ad
    // comes up as the app comes to the front, over a menu at rest.
    m_pause = std::make_unique<AppPause>(*m_world, m_audio->device(), [this] {
        const auto show = m_ads->onShow();
        return show && show->format != AdFormat::AppOpen;
    });
    try {
        m_scenes = std::make_unique<SceneManager>(*m_world, m_contentRoot / "assets/scenes");
    } catch (const std::exception& e) {
        std::cerr << "trailbreak: " << e.what() << "\n";
        return false;
    }
    // Scripts repeat in a window too: a background load then finishes at the next frame.
    m_scenes->SetDeterministic(m_options.headless || !m_options.script.empty());
    m_input = std::make_unique<InputSystem>(*m_world);
    m_physics = std::make_unique<PhysicsSystem>(*m_world);
    SetEdgeInfoCacheDir(m_dataDir / "cache");  // beside the texture cache
    m_ui = std::make_unique<UiSystem>(*m_world);
    m_ui->SetSafeInsets({static_cast<float>(m_options.safeLeft), static_cast<float>(m_options.safeTop),
                         static_cast<float>(m_options.safeRight), static_cast<float>(m_options.safeBottom)});
    m_graphics = std::make_unique<AppGraphics>();
    std::string error;
    if (!m_graphics->Open(*m_world, m_options, m_dataDir, error)) {
        std::cerr << "trailbreak: " << error << "\n";
        return false;
    }
    if (m_options.bootTiming) {
        m_bootTiming = std::make_unique<BootTiming>();
        m_bootTiming->WindowOpened();
    }
    m_graphics->SetEventSink(m_eventSink);
    WirePads();
    WireUi();
    WireScenarioBackends();
    return true;
}

// A second copy is refused before it opens anything in the folder, the first one's log
// included. A lock that cannot be taken at all (a read-only folder) does not stop the game.
bool App::LockDataDir(std::string& warning) {
    m_dataDirLock = std::make_unique<DataDirLock>(m_dataDir);
    if (!m_dataDirLock->Refused()) {
        if (!m_dataDirLock->Held()) warning = m_dataDirLock->Message();
        return true;
    }
    const std::string message =
        m_dataDirLock->Message() + "; close that one first, or start this one with another --data-dir";
    std::cerr << "trailbreak: " << message << "\n";
    // A scripted run in a window must not wait for a click.
    if (!m_options.headless && m_options.script.empty()) Window::ShowError(message);
    return false;
}

void App::WireUi() {
    RenderSystem& render = m_graphics->renderSystem();
    render.SetUiOverlay(&m_ui->LastFrame());
    m_ui->SetPaintWanted([this] { return m_graphics->renderSystem().picturesWanted(); });
    m_ui->SetScreenSize(render.surfaceSize());
    m_ui->SetTextMeasure([this](const std::string& text, float px, FontStyle style) {
        return m_graphics->renderer().MeasureText(text, px, style);
    });
    m_ui->SetTextPreparer([this](const UiList& lines) { m_graphics->renderer().PrepareText(lines); });
    if (!m_eventSink && m_graphics->windowed())
        m_graphics->SetEventSink([this](const SDL_Event& e) {
            ForwardPointerEvent(*m_ui, *m_graphics->window(), e);
            ForwardMenuKey(*m_ui, e);
            if (m_sdlPads) m_sdlPads->Handle(e);
        });
    // Headless there is nothing to see and no finger to take: scripts finish ads themselves.
    if (m_graphics->windowed()) {
        m_adOverlay = std::make_unique<AdOverlay>(*m_ads);
        m_adOverlay->SetSafeInsets(m_ui->safeInsets());
        m_ui->AddCover(m_adOverlay.get());
    }
}

// Real controllers only where the desktop's input is read: a script's pad is its own.
void App::WirePads() {
    m_pads = std::make_unique<Gamepads>(*m_input);
    m_pads->SetNavSink([this](NavMove move) { m_ui->Navigate(move); });
    if (!m_graphics->windowed() || !m_options.script.empty()) return;
    m_sdlPads = std::make_unique<SdlGamepads>(*m_pads);
    std::string error;
    if (!m_sdlPads->Start(error)) {
        Log::Write(error);
        m_sdlPads.reset();
    }
}

void App::WireScenarioBackends() {
    ScenarioBackends& b = Backends();
    b.press = PressAsFinger;
    b.adsReady = AdsReady;
    b.adsFail = AdsFail;
    b.adsFinish = AdsFinish;
    b.sdkCounter = SdkCounter;
    b.windowFocus = [this](bool focused) {
        m_pause->SetFocus(focused);
        return std::string();
    };
    b.slide = SlideAsFinger;
    b.interactable = IsInteractable;
    b.focused = [this]() -> const GameObject* {
        const Widget* widget = m_ui->focus().focused();
        return widget && m_ui->focus().visible() ? &widget->gameObject() : nullptr;
    };
    b.axis = [](const std::string& axis, float value) -> std::string {
        if (!Input::IsAxisName(axis)) throw ScriptError("unknown axis \"" + axis + "\"");
        InputSystem::Current()->script().axes[axis] = value;
        return {};
    };
    b.key = [](const std::string& name, bool down) -> std::string {
        Key key;
        if (!Input::KeyFromName(name, key)) throw ScriptError("unknown key \"" + name + "\" (Q, E, Space or R)");
        InputSystem::Current()->script().keys[static_cast<std::size_t>(key)] = down;
        return {};
    };
    b.button = [](const std::string& name) -> std::string {
        InputSystem::Current()->PressScriptButton(name);
        return {};
    };
    // Far from SDL's instance ids, which start at 0.
    constexpr int kScriptPad = -100;
    b.padButton = [this](const std::string& name) -> std::string {
        PadButton button;
        if (!Gamepads::ButtonFromName(name, button))
            throw ScriptError("unknown pad button \"" + name +
                              "\" (a, b, x, y, back, start, leftshoulder, "
                              "rightshoulder, dpup, dpdown, dpleft, dpright)");
        m_pads->Tap(kScriptPad, button);
        return {};
    };
    b.padAxis = [this](const std::string& name, float value) -> std::string {
        PadAxis axis;
        if (!Gamepads::AxisFromName(name, axis))
            throw ScriptError("unknown pad axis \"" + name +
                              "\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
        m_pads->SetAxis(kScriptPad, axis, value);
        return {};
    };
    b.padUnplug = [this] {
        m_pads->Disconnect(kScriptPad);
        return std::string();
    };
    b.keyPress = [this](const std::string& name) -> std::string {
        NavMove move;
        if (!MenuKeyFromName(name, move))
            throw ScriptError("unknown menu key \"" + name + "\" (Up, Down, Left, Right, Return or Escape)");
        m_ui->Navigate(move);
        return {};
    };
    b.screenshot = [this](const std::string& file) { return m_graphics->Screenshot(file); };
    m_autopilot = std::make_unique<Autopilot>();
    b.autopilotStep = [this](GameObject& target, bool walking, std::string& error) {
        return m_autopilot->Step(target, walking, error);
    };
    b.autopilotStop = [this] { m_autopilot->Stop(); };
}

bool App::StartScene(const std::string& scene) {
    // Before the first frame (and after a script's stores), so the first picture is drawn as
    // the player chose.
    RenderSettings::SetQuality(LoadGraphicsQuality());
    return scene.empty() ? m_scenes->LoadNow(0) : m_scenes->LoadNow(scene);
}

void App::StepWorld(double dt) {
    m_pause->BeforeFrame();
    m_world->Frame(dt);
    m_pads->FrameDone();
}

// Scripted frames: a fixed frame time and no desktop input, so runs repeat in a window too.
void App::Frame() {
    m_graphics->PollEvents(false);
    m_graphics->BeginScriptedFrame();
    m_ui->SetScreenSize(m_graphics->renderSystem().surfaceSize());
    if (m_graphics->quitRequested()) m_world->RequestQuit();
    StepWorld(m_options.frameDt);
    m_graphics->Present();
    if (m_options.listen) {
        // The sound plays on the clock, so the frames keep to it: a second of script is a
        // second of sound. A frame that ran late does not make the next ones hurry.
        m_listenPacer.SetRate(1.0 / m_options.frameDt);
        m_listenPacer.Wait();
    }
}

int App::RunScript() {
    scenario::ParseResult parsed = scenario::ParseScenarioFile(m_options.script);
    if (!parsed.Ok()) {
        std::cerr << parsed.Error().Message() << "\n";
        return 2;
    }
    ScenarioHost host;
    host.start = [this](const std::string& scene) { return StartScene(scene.empty() ? m_options.scene : scene); };
    host.frame = [this] { Frame(); };
    host.frameTime = [this] { return m_options.frameDt; };
    host.quit = [this] { return m_world->quitRequested(); };
    int status = RunScenario(parsed.Script(), host);
    // A screenshot asked for on the last line waits for a frame that the script did not run.
    if (m_graphics->screenshotPending() && !m_world->quitRequested()) Frame();
    return status;
}

// Lines sent to the playing game run between its frames: they join the game as it is and run
// none of their own.
ScenarioHost App::LiveHost() {
    ScenarioHost host;
    host.start = [](const std::string& scene) { return scene.empty(); };
    host.frame = [] { throw ScriptError("the playing game runs its own frames: send only lines that take none"); };
    host.frameTime = [this] { return m_options.frameDt; };
    host.quit = [this] { return m_world->quitRequested(); };
    return host;
}

int App::RunLoop() {
    if (!StartScene(m_options.scene)) return 2;  // like a bad command line: the run cannot start
    if (m_options.headless) {
        while (!m_world->quitRequested()) {
            StepWorld(m_options.frameDt);
        }
        return 0;
    }
    // Off the stack: in the browser the loop runs on after this function's frame is gone.
    struct Live {
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        FramePacer pacer;
        StillFrames still;
        bool windowFocus = true;
    };
    auto live = std::make_shared<Live>();
    OfferLiveScripts(LiveHost());
    RunFrameLoop([this, live] {
        if (m_world->quitRequested() || m_graphics->quitRequested()) return false;
        RenderSystem& render = m_graphics->renderSystem();
        m_graphics->PollEvents(true);
        // Only the window's changes: a focus a live script set holds until the desktop's moves.
        if (const bool focus = m_graphics->window()->HasFocus(); focus != live->windowFocus) {
            live->windowFocus = focus;
            m_pause->SetFocus(focus);
        }
        if (!live->still.ShouldDraw(m_graphics->hadEvents(), render.screenshotPending())) m_graphics->SkipDrawing();
        m_ui->SetScreenSize(render.surfaceSize());
        FeedKeyboard(m_input->keyboard());
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - live->last).count();
        live->last = now;
        // A long stall (a dragged window, a breakpoint) must not become one huge step.
        const std::uint64_t structure = m_world->structureVersion();
        StepWorld(std::min(dt, 0.1));
        live->still.FinishedLive(m_ui->LastFrame(), render.frameRendered(), m_world->structureVersion() != structure);
        m_graphics->Present();
        if (m_bootTiming && m_bootTiming->FrameShown(*m_world, *m_ui, render.frameRendered())) {
            std::cout << m_bootTiming->Line(m_world->activeScene().name()) << std::endl;
            m_world->RequestQuit();
        }
        live->pacer.SetRate(m_graphics->frameRate());
        // A still frame that changed the world's shape (the menu switched in at its end) is
        // followed by one that draws it: that one starts at once. Not while drawing is paused
        // (minimised), when no frame draws and none may run unpaced.
        if (!render.frameRendered() && !render.paused() && m_world->structureVersion() != structure)
            live->pacer.StartAt(FramePacer::Clock::now());
        else if (const auto wake = render.frameRendered()
                                       ? std::nullopt
                                       : StillFrameWake(/*drew=*/false, Time::suspended(), Time::timeScale(),
                                                        m_world->SecondsToNextInvoke()))
            live->pacer.Wait(FramePacer::Clock::now() + *wake);
        else
            live->pacer.Wait();
        return true;
    });
    return 0;
}

int App::Run() {
    if (!Setup()) return 2;
    return m_options.script.empty() ? RunLoop() : RunScript();
}

int RunTrailbreak(int argc, const char* const* argv) {
    ParsedCommandLine cl = ParseCommandLine(argc, argv);
    if (!cl.options) {
        (cl.exitCode == 0 ? std::cout : std::cerr) << cl.message << "\n";
        return cl.exitCode;
    }
    // On the heap: in the browser the frame loop goes on using the app after this returns.
    auto app = std::make_unique<App>(*cl.options);
    app->SetContentRoot(App::FindContentRoot(*cl.options, argc > 0 ? argv[0] : nullptr));
    return app->Run();
}

}  // namespace tb
