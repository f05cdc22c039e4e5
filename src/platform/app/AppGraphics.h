#pragma once
// The app's pictures: the window and GL renderer (or the null renderer headless), the render
// system, window events, screenshots (the scenario command and F12) and the hooks that let
// drawing and camera code reach the physics layer (terrain heights, line casts).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/CommandLine.h"

union SDL_Event;

namespace tb {

class RenderSystem;
class Renderer;
struct RendererOptions;
class Window;
class World;

class AppGraphics {
public:
    AppGraphics();
    ~AppGraphics();
    AppGraphics(const AppGraphics&) = delete;
    AppGraphics& operator=(const AppGraphics&) = delete;

    // Headless: the null renderer. Otherwise a window with GL 3.3 (GLES 3.0 with --gles);
    // false, with `error`, when there is none to be had.
    bool Open(World& world, const AppOptions& options, std::filesystem::path dataDir, std::string& error);

    bool windowed() const { return m_window != nullptr; }
    Window* window() { return m_window.get(); }
    RenderSystem& renderSystem() { return *m_system; }
    Renderer& renderer() { return *m_renderer; }

    // Mouse, finger and key events go here too (the UI's finger path); empty: dropped.
    void SetEventSink(std::function<void(const SDL_Event&)> sink) { m_sink = std::move(sink); }
    // Drains the window's events (quit, resize, minimise, F12); `forwardInput` false keeps
    // scripted runs repeatable by not passing the desktop's input on.
    void PollEvents(bool forwardInput);
    // Whether the latest PollEvents found any.
    bool hadEvents() const { return m_events > 0; }
    // The coming frame draws nothing and the window keeps its picture (RenderSystem::SetStill).
    void SkipDrawing();
    bool quitRequested() const;
    // After the world's frame: shows it.
    void Present();
    // Frames a second an interactive window loop paces itself to (the display's, lower while
    // out of sight); 0 headless.
    double frameRate() const;
    // Scripted runs draw only the frames a screenshot needs, and one in 30 so a watcher sees
    // the run move: the software GL of a CI machine would otherwise dominate the test time.
    void BeginScriptedFrame();

    // The scenario command: in a window the next rendered frame goes to `file` (parent folders
    // are made); headless it prints a note. Empty on success, else why not.
    std::string Screenshot(const std::string& file);
    bool screenshotPending() const;
    // Writes a PNG of the next frame into the data directory (F12).
    void ScreenshotToDataDir();

private:
    void WireHooks();
    RendererOptions GlOptions() const;
    void RemakeRenderer();

    std::unique_ptr<Window> m_window;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<RenderSystem> m_system;
    std::function<void(const SDL_Event&)> m_sink;
    std::filesystem::path m_dataDir;
    int m_shotCount = 0;
    long long m_scriptedFrames = 0;
    int m_events = 0;
};

}  // namespace tb
