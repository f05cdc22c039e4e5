/*
 * Turns scene names and indices from a registry into built scenes and hands them to the world at
 * once, at the end of a frame, or from a background build that is polled. Each load goes through
 * Build, which only produces data, and then Install, which links the result and switches or queues
 * it. Prepare builds one scene ahead, and LoadSceneAsync takes that build over when the index
 * matches. BeginFrame moves background builds on and EndFrame carries out the latest LoadScene
 * request, so a load asked for between them waits for those calls.
 */
#include "platform/scene/SceneManager.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/jobs/Background.h"
#include "platform/log/Log.h"

namespace tb {

namespace fs = std::filesystem;

namespace {
SceneManager* g_manager = nullptr;

// An entry's position in the "scenes" array becomes its scene index, and all its names lead to
// that one index. Any problem throws, so a registry is read whole or not at all.
std::vector<SceneEntry> ReadRegistry(const fs::path& dir) {
    const fs::path file = dir / "registry.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("{}: cannot read the scene registry", file.string()));
    std::stringstream ss;
    ss << in.rdbuf();
    PositionTable positions;
    std::string error;
    std::unique_ptr<Json> doc = ParseJsonWithPositions(ss.str(), file.string(), positions, error);
    if (!doc) throw std::runtime_error(error);
    // Always throws, so the code after a failed check may rely on the shape it tested. Falls back
    // to the file path when the node has no recorded position.
    auto fail = [&](const Json& node, const std::string& what) {
        auto p = positions.Find(&node);
        throw std::runtime_error(fmt::format("{}: {}", p ? p->ToString() : file.string(), what));
    };
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array())
        fail(*doc, "the registry is {\"scenes\": [{\"names\": [...], \"file\": \"...\"}]}");
    std::vector<SceneEntry> entries;
    for (const Json& e : (*doc)["scenes"]) {
        // The order matters: `[]` on a const object needs the key to exist, so contains() comes
        // first. An empty name list is refused because Build uses names.front().
        if (!e.is_object() || !e.contains("names") || !e.contains("file") || !e["file"].is_string() ||
            !e["names"].is_array() || e["names"].empty())
            fail(e, "a scene entry has \"names\" (a list of strings) and \"file\"");
        SceneEntry entry;
        for (const Json& n : e["names"]) {
            if (!n.is_string()) fail(n, "a scene name is a string");
            entry.names.push_back(n.get<std::string>());
        }
        entry.file = dir / e["file"].get<std::string>();
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) fail(*doc, "the registry lists no scenes");
    return entries;
}
}  // namespace

// The registry is read before the manager registers itself, so a throw leaves the global pointer
// and the world as they were. The former manager is remembered and comes back on destruction, so
// managers must end in reverse order.
SceneManager::SceneManager(World& world, fs::path scenesDir)
    : m_world(world), m_dir(std::move(scenesDir)), m_entries(ReadRegistry(m_dir)) {
    m_previous = g_manager;
    g_manager = this;
    m_world.AddSystem(this);
}

SceneManager::~SceneManager() {
    // Background builds use this object through a raw pointer, so they must finish before its
    // members go. A future whose result was already taken is not valid and must not be waited on.
    for (auto& load : m_loads)
        if (load->m_result.valid()) load->m_result.wait();
    if (m_prepared.valid()) m_prepared.wait();
    m_world.RemoveSystem(this);
    g_manager = m_previous;
}

SceneManager& SceneManager::Get() {
    if (!g_manager) throw std::logic_error("no scene manager is running");
    return *g_manager;
}

const SceneEntry* SceneManager::Entry(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &m_entries[static_cast<std::size_t>(i)];
}

const SceneEntry* SceneManager::Entry(int index) const {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<std::size_t>(index)];
}

// Exact match; if two entries share a name, the earlier one wins. Gives -1 for an unknown name.
int SceneManager::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        for (const std::string& n : m_entries[i].names)
            if (n == name) return static_cast<int>(i);
    return -1;
}

// Any name of the active entry matches: with names ["A", "B"] both give true, whichever was used
// to load it. A scene whose index is not in the registry is compared by its own name.
bool SceneManager::IsActive(std::string_view name) const {
    const SceneEntry* e = Entry(m_world.activeScene().buildIndex());
    if (!e) return m_world.activeScene().name() == name;
    for (const std::string& n : e->names)
        if (n == name) return true;
    return false;
}

BuiltScene SceneManager::Build(const SceneEntry& entry, int index, std::atomic<float>* progress) const {
    SceneBuildOptions options;
    options.root = m_dir;
    options.progress = progress;
    return BuildSceneFromFile(entry.file, entry.names.front(), index, options);
}

// Linking comes last before the switch because it resolves against the live world. A failed build
// or link is logged and the current scene stays.
bool SceneManager::Install(BuiltScene built, bool atOnce) {
    if (!built.ok() || !built.Link(m_world)) {
        Log::Write("Scene load failed: " + built.error);
        return false;
    }
    if (atOnce)
        m_world.SwitchScene(std::move(built.scene));
    else
        m_world.QueueSceneSwitch(std::move(built.scene));
    return true;
}

bool SceneManager::LoadNow(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Write(fmt::format("Scene load failed: no scene is named \"{}\"", name));
        return false;
    }
    return LoadNow(index);
}

bool SceneManager::LoadNow(int index) {
    const SceneEntry* e = Entry(index);
    if (!e) {
        Log::Write(fmt::format("Scene load failed: no scene has index {}", index));
        return false;
    }
    return Install(Build(*e, index, nullptr), true);
}

bool SceneManager::LoadScene(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Write(fmt::format("Scene load failed: no scene is named \"{}\"", name));
        return false;
    }
    // Only noted here; a later request in the same frame replaces it. True means the scene is
    // known, not that it will build.
    m_pendingIndex = index;
    return true;
}

bool SceneManager::LoadScene(int index) {
    if (!Entry(index)) {
        Log::Write(fmt::format("Scene load failed: no scene has index {}", index));
        return false;
    }
    m_pendingIndex = index;
    return true;
}

std::future<BuiltScene> SceneManager::BuildInBackground(int index, std::shared_ptr<std::atomic<float>> progress) const {
    // The task owns copies of the entry and of the progress pointer, so the counter lives as long
    // as the build writes to it. The index must already be checked.
    const SceneEntry entry = m_entries[static_cast<std::size_t>(index)];
    return RunInBackground(
        [this, entry, index, progress = std::move(progress)] { return Build(entry, index, progress.get()); });
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    const bool prepared = index == m_preparedIndex;
    if (prepared) {
        op->m_building = std::move(m_preparedProgress);
        // CheckPrepared may already have taken the result out of its future. It is then wrapped in
        // a fulfilled promise, so Advance handles both cases alike.
        if (m_preparedScene) {
            std::promise<BuiltScene> finished;
            finished.set_value(std::move(*m_preparedScene));
            op->m_result = finished.get_future();
            m_preparedScene.reset();
        } else {
            op->m_result = std::move(m_prepared);
        }
        m_preparedIndex = -1;
    } else {
        op->m_building = std::make_shared<std::atomic<float>>(0.0f);
        op->m_result = BuildInBackground(index, op->m_building);
    }
    m_loads.push_back(op);
    // A build that was prepared and is finished need not wait for the next frame's check.
    if (prepared && op->m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !Advance(*op))
        m_loads.pop_back();
    return op;
}

// There is one slot: another scene replaces the prepared one, after waiting for its build if that
// still runs. A repeated call for the same scene does nothing.
void SceneManager::Prepare(std::string_view name) {
    const int index = IndexOf(name);
    if (m_deterministic || index < 0 || index == m_preparedIndex) return;
    if (m_prepared.valid()) m_prepared.wait();  // the build it replaces must not outlive it
    m_preparedScene.reset();
    m_preparedIndex = index;
    m_preparedProgress = std::make_shared<std::atomic<float>>(0.0f);
    m_prepared = BuildInBackground(index, m_preparedProgress);
}

bool SceneManager::Prepared(std::string_view name) const {
    const int index = IndexOf(name);
    // The stored scene is tested first, since m_prepared is empty once its result was taken and
    // may not be polled. A failed build counts as prepared too.
    return index >= 0 && index == m_preparedIndex &&
           (m_preparedScene || m_prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void SceneManager::CheckPrepared() {
    if (m_preparedIndex < 0 || !m_prepared.valid() ||
        m_prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // get() empties the future, so the check above lets each prepared scene be announced only
    // once.
    m_preparedScene = m_prepared.get();
    // A build that failed is reported by the load that takes it.
    if (m_preparedScene->ok()) m_world.AnnouncePrepared(*m_preparedScene->scene);
}

// Returns whether the operation stays in m_loads. A successful load needs two calls: one queues
// the switch, the next marks it done.
bool SceneManager::Advance(AsyncOperation& op) {
    if (op.m_switchQueued) {
        // The switch happened at the end of the last frame.
        op.m_done = true;
        op.m_progress = 1.0f;
        return false;
    }
    if (m_deterministic) op.m_result.wait();
    const bool ready = op.m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!ready) {
        // A build at 0.5 shows 0.45; a full 1.0 is capped and shows 0.891, so 0.9 appears only
        // once the result is ready.
        op.m_progress = 0.9f * std::min(op.m_building->load(), 0.99f);
        return true;
    }
    op.m_progress = 0.9f;
    if (!Install(op.m_result.get(), false)) return false;  // logged; it stays at its ready point, never done
    op.m_switchQueued = true;
    return true;
}

void SceneManager::BeginFrame() {
    CheckPrepared();
    for (auto it = m_loads.begin(); it != m_loads.end();) it = Advance(**it) ? it + 1 : m_loads.erase(it);
}

void SceneManager::EndFrame() {
    if (m_pendingIndex < 0) return;
    const int index = m_pendingIndex;
    // Cleared before building, so a scene that fails is not tried again every frame.
    m_pendingIndex = -1;
    Install(Build(m_entries[static_cast<std::size_t>(index)], index, nullptr), false);
}

}  // namespace tb
