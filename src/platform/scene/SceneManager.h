#pragma once
// Scene registry and loading. Index 0 is the boot scene; an entry may have several names
// ("Gameplay" and "GamePlay" are one scene). A load at once switches at the end of the frame;
// a background load parses and builds on a worker thread, reports progress 0 to 0.9, and
// switches at the end of the frame in which it first reports ready. A scene that fails to
// load writes one log line and never half-replaces the current one.
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

namespace tb {

struct SceneEntry {
    std::vector<std::string> names;  // the first is the scene's own name
    std::filesystem::path file;
};

class AsyncOperation {
public:
    AsyncOperation() = default;
    // A load standing still at `progress` (tests of loading screens).
    static std::shared_ptr<AsyncOperation> Stalled(float progress, bool done = false) {
        auto op = std::make_shared<AsyncOperation>();
        op->m_progress = progress;
        op->m_done = done;
        return op;
    }
    void SetStalled(float progress, bool done) {
        m_progress = progress;
        m_done = done;
    }
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }

private:
    friend class SceneManager;
    float m_progress = 0;
    bool m_done = false;
    bool m_switchQueued = false;
    std::shared_ptr<std::atomic<float>> m_building;
    std::future<BuiltScene> m_result;
};

class SceneManager : public EngineSystem {
public:
    // Reads `scenesDir`/registry.json. Throws with a clear message when it is bad.
    SceneManager(World& world, std::filesystem::path scenesDir);
    ~SceneManager() override;

    static SceneManager& Get();

    const SceneEntry* Entry(std::string_view name) const;
    const SceneEntry* Entry(int index) const;
    int IndexOf(std::string_view name) const;
    const std::vector<SceneEntry>& entries() const { return m_entries; }
    const std::filesystem::path& scenesDir() const { return m_dir; }

    // Loads now (used at start-up); false and a log line on failure.
    bool LoadNow(std::string_view name);
    bool LoadNow(int index);
    // Switches at the end of this frame; false for an unknown scene.
    bool LoadScene(std::string_view name);
    bool LoadScene(int index);
    // nullptr when no scene has that name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Starts building a scene in the background without loading it, for a load sure to follow
    // (the boot scene's wait before the main menu): a background load of it then takes the
    // build, and when that is finished reports ready in the frame it is asked for. Nothing is
    // linked, woken or switched before that load; another Prepare drops it. Deterministic runs
    // prepare nothing, so that they repeat frame by frame, and nor does an unknown name.
    // At the first frame that finds the build finished, the world's systems hear of it
    // (EngineSystem::ScenePrepared) and may make ahead what its first frame would.
    void Prepare(std::string_view name);
    // A prepared build of `name` (any of its names) is finished and waits for its load.
    bool Prepared(std::string_view name) const;

    // Headless runs wait for each background load at the next frame, so runs repeat exactly.
    void SetDeterministic(bool on) { m_deterministic = on; }
    // True when `name` names the active scene (any of its names).
    bool IsActive(std::string_view name) const;

    void BeginFrame() override;
    void EndFrame() override;

private:
    BuiltScene Build(const SceneEntry& entry, int index, std::atomic<float>* progress) const;
    // Starts building scene `index` on a worker, reporting to `progress`.
    std::future<BuiltScene> BuildInBackground(int index, std::shared_ptr<std::atomic<float>> progress) const;
    bool Install(BuiltScene built, bool atOnce);
    // A background load's check once a frame; false when it is over and leaves the list.
    bool Advance(AsyncOperation& op);
    // Takes a finished prepared build out of its future and announces it.
    void CheckPrepared();

    World& m_world;
    std::filesystem::path m_dir;
    std::vector<SceneEntry> m_entries;
    int m_pendingIndex = -1;
    std::vector<std::shared_ptr<AsyncOperation>> m_loads;
    int m_preparedIndex = -1;
    std::shared_ptr<std::atomic<float>> m_preparedProgress;
    std::future<BuiltScene> m_prepared;
    std::optional<BuiltScene> m_preparedScene;  // the finished build, once announced
    bool m_deterministic = false;
    SceneManager* m_previous = nullptr;
};

}  // namespace tb
