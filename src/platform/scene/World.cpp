/*
 * Runs the objects of an active and a persistent scene and drives their components through their
 * lifecycle callbacks. Frame sets the order of a frame: starts, fixed steps, updates, coroutines,
 * delayed calls and rendering, and after those the queued destroys and the scene switch. Objects
 * that become active go through BuildDeferred, CollectTree and Wake to BecameLive, which queues
 * Start; RunPendingStarts then enters the started components in the phase lists. Callbacks may
 * disable or destroy other components, so many loops hold Refs and test the flags again at each
 * turn.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/time/Time.h"

namespace tb {

namespace {
World* g_current = nullptr;
std::atomic<std::uint64_t> g_structureVersions{0};

// Drawn from one sequence for every world, so a value never means two states of two worlds.
std::uint64_t NextStructureVersion() {
    return ++g_structureVersions;
}

// A lower executionOrder goes first: -10 comes before 0.
bool ByPhaseOrder(const Component* a, const Component* b) {
    int oa = a->type().executionOrder, ob = b->type().executionOrder;
    if (oa != ob) return oa < ob;
    return false;  // stable sort keeps scene order
}
}  // namespace

// The new world becomes the current one and remembers its predecessor, which the destructor puts
// back. Worlds that overlap must therefore end in the reverse order of their construction.
World::World()
    : m_active(std::make_unique<Scene>("Untitled")),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad")),
      m_structureVersion(NextStructureVersion()) {
    m_previous = g_current;
    g_current = this;
}

// Both scenes are unloaded while their objects still exist and before g_current is put back, so
// OnDisable and OnDestroy can still reach this world. The loop then frees the coroutine frames
// that no component's retirement has freed.
World::~World() {
    UnloadScene(*m_active);
    UnloadScene(*m_persistent);
    for (Running& r : m_coroutines)
        if (r.root) r.root.destroy();
    m_coroutines.clear();
    m_active.reset();
    m_persistent.reset();
    g_current = m_previous;
}

// Throws where TryCurrent returns null, so code that may run without a world should ask
// TryCurrent.
World& World::Current() {
    if (!g_current) throw std::logic_error("no world is running");
    return *g_current;
}

World* World::TryCurrent() {
    return g_current;
}

// The world keeps the bare pointer and never deletes it, so a system must be removed before it
// dies. Systems are called in the order they were added. Don't add or remove one from inside a
// system hook, as the loops walk m_systems directly.
void World::AddSystem(EngineSystem* system) {
    m_systems.push_back(system);
}
void World::RemoveSystem(EngineSystem* system) {
    std::erase(m_systems, system);
}

void World::AnnouncePrepared(const Scene& next) {
    for (EngineSystem* s : m_systems) s->ScenePrepared(next);
}

void World::ReportException(Component& c, std::string_view callback, std::string_view what) {
    Log::Write(fmt::format("Exception in {}.{} on {}: {}", c.typeName(), callback,
                           c.m_object ? c.m_object->Path() : std::string("?"), what));
}

void World::Reparented() {
    m_live.Moved();
    m_structureVersion = NextStructureVersion();
}

// --- frame ------------------------------------------------------------------------------

void World::Frame(double unscaledDelta) {
    // The number of fixed steps to run in this frame; at zero the loop below is skipped and Update
    // still runs.
    const int steps = Time::BeginFrame(unscaledDelta);
    for (EngineSystem* s : m_systems) s->BeginFrame();
    if (Time::suspended()) {
        // Behind a full-screen ad the game gets no frame at all, as a paused app on a phone:
        // only the systems run (input, the SDK, sound, drawing the cover over the scene).
        for (EngineSystem* s : m_systems) s->Render();
        for (EngineSystem* s : m_systems) s->EndFrame();
        // Pending starts, queued destroys and a queued scene are left for a later frame.
        return;
    }
    // Before the fixed steps, because a component enters the phase lists only after its Start; one
    // started here gets its FixedUpdate in this same frame.
    RunPendingStarts();
    for (int i = 0; i < steps; ++i) {
        Time::BeginFixedStep();
        m_fixed.ForEach([this](Component& c) { Guard(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        for (EngineSystem* s : m_systems) s->PhysicsStep();
        Time::EndFixedStep();
    }
    // Again, for components that became live during the fixed steps, so that they start before
    // this frame's Update. Those that become live during Update or later wait for the next frame.
    RunPendingStarts();
    m_update.ForEach([this](Component& c) { Guard(c, "Update", [&] { c.Update(); }); });
    // Resumes waits for seconds or for the next frame; the second pass, after Render, resumes the
    // end-of-frame waits.
    RunCoroutines(false);
    RunInvokes();
    m_late.ForEach([this](Component& c) { Guard(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    for (EngineSystem* s : m_systems) s->Render();
    RunCoroutines(true);
    // An object queued for destruction earlier in the frame thus still exists through LateUpdate
    // and Render.
    FlushDestroys();
    for (EngineSystem* s : m_systems) s->EndFrame();
    // Last, when no phase list is being walked. Awake and OnEnable of the new scene run here, and
    // Start follows in the next frame.
    if (m_pendingScene) SwitchScene(std::move(m_pendingScene));
}

// --- scenes -----------------------------------------------------------------------------

void World::QueueSceneSwitch(std::unique_ptr<Scene> next) {
    // A second call before the switch replaces the first scene, which is deleted without ever
    // waking.
    m_pendingScene = std::move(next);
}

// The old scene is gone before the first Awake of the new one, and the persistent scene stays as
// it is. The passes depend on their order: Number sets the m_deferredOrder that BuildDeferred
// reads, and CollectTree must come after the build to include the new children.
void World::SwitchScene(std::unique_ptr<Scene> next) {
    UnloadScene(*m_active);
    m_active = std::move(next);
    m_live.Moved();
    m_structureVersion = NextStructureVersion();
    std::vector<Component*> waking;
    // Attach every root first and wake them together, so every Awake runs before any Start.
    std::vector<GameObject*> roots;
    for (const auto& root : m_active->roots()) roots.push_back(root.get());
    for (GameObject* root : roots) Number(*root, m_active.get(), m_nextOrder);
    for (GameObject* root : roots) BuildDeferred(*root);
    for (GameObject* root : roots) CollectTree(*root, true, waking);
    Wake(waking);
}

// Systems hear of the unload first, while the objects are still whole. Inactive objects are
// collected too, since their components may have awoken earlier and are then owed an OnDestroy.
// Dropping the owner that TakeRoot returns deletes each root.
void World::UnloadScene(Scene& scene) {
    for (EngineSystem* s : m_systems) s->SceneUnloading(scene);
    std::vector<Component*> all;
    for (const auto& root : scene.roots()) CollectTree(*root, false, all);
    Retire(all);
    while (!scene.roots().empty()) scene.TakeRoot(*scene.roots().back());
    m_structureVersion = NextStructureVersion();
}

// The last callbacks of components about to be deleted: OnDisable for the live ones, then
// OnDestroy for every one that had awoken; their sequences and delayed calls end.
void World::Retire(const std::vector<Component*>& components) {
    // Two passes, so the OnDisable calls are done before the first OnDestroy.
    for (Component* c : components)
        if (c->m_onEnableCalled) BecameDead(*c);
    for (Component* c : components) {
        StopCoroutines(*c);
        CancelInvokes(*c);
        if (c->m_awoken) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
}

// Moves the whole tree the object belongs to: given a child, it climbs to the root and takes that.
// Nothing moves if the root is already persistent or belongs to no scene.
void World::MakePersistent(GameObject& object) {
    m_structureVersion = NextStructureVersion();
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    if (root->scene() == m_persistent.get() || !root->scene()) return;
    std::unique_ptr<GameObject> taken = root->scene()->TakeRoot(*root);
    if (!taken) return;
    GameObject& moved = m_persistent->AddRoot(std::move(taken));
    m_live.Moved();
    // Each object in the tree needs its m_scene rewritten, because Listed compares that pointer
    // with the two scenes. The components keep their m_order.
    std::vector<GameObject*> stack{&moved};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->m_scene = m_persistent.get();
        for (const auto& child : o->m_children) stack.push_back(child.get());
    }
}

// The active scene wins when both hold an object at this path.
GameObject* World::Find(std::string_view path) const {
    if (GameObject* o = m_active->Find(path)) return o;
    return m_persistent->Find(path);
}

const std::vector<Component*>* World::KeptLive(const TypeInfo& type) const {
    return m_live.Find(type, *m_active, *m_persistent);
}

// Listed until its OnDisable ran: skip one mid-deactivation, queued to go, or in a scene the
// world does not run.
bool World::Listed(const Component& c) const {
    const Scene* scene = c.m_object->m_scene;
    if (c.m_destroyQueued || !c.m_object->activeInHierarchy()) return false;
    return scene == m_active.get() || scene == m_persistent.get();
}

// The first search for a type walks both scenes and hands the result to m_live; later ones filter
// the kept list through Listed. The tracked list may be longer than the returned one, as it
// includes components that are queued to go or whose object is being deactivated.
std::vector<Component*> World::FindAll(const TypeInfo& type) const {
    std::vector<Component*> out;
    if (const std::vector<Component*>* kept = KeptLive(type)) {
        for (Component* c : *kept)
            if (Listed(*c)) out.push_back(c);
        return out;
    }
    // Inactive subtrees too: one still mid-deactivation is live until its OnDisable, and must be
    // listed should its object come back before that.
    std::vector<Component*> all, live;
    for (const Scene* scene : {m_active.get(), m_persistent.get()})
        for (const auto& root : scene->roots()) CollectTree(*root, false, all);
    for (Component* c : all) {
        if (!c->isActiveAndEnabled() || !type.isInstance(c)) continue;
        live.push_back(c);
        if (!c->m_destroyQueued && c->m_object->activeInHierarchy()) out.push_back(c);
    }
    m_live.Track(type, std::move(live));
    return out;
}

// A type with its own liveInstance lookup answers directly; for the others the predicate accepts
// everything, so the first match is taken.
Component* World::LiveComponent(const TypeInfo& type) const {
    if (type.liveInstance) return type.liveInstance();
    return FindFirst(type, [](const Component&) { return true; });
}

// Collected first: a handler may pause, activate or destroy anything, and one that goes
// before its turn is skipped.
void World::SendApplicationFocus(bool hasFocus) {
    std::vector<Component*> all;
    for (const Scene* scene : {m_active.get(), m_persistent.get()})
        for (const auto& root : scene->roots()) CollectTree(*root, true, all);
    const std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (const Ref<Component>& ref : refs) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->m_destroyQueued) continue;
        Guard(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
    }
}

// --- lifecycle --------------------------------------------------------------------------

void World::CollectTree(GameObject& root, bool activeOnly, std::vector<Component*>& out) const {
    if (activeOnly && !root.m_activeSelf) return;
    for (const auto& c : root.m_components) out.push_back(c.get());
    for (const auto& child : root.m_children) CollectTree(*child, activeOnly, out);
}

// The root's m_scene must be set beforehand, since Number copies it down the tree. Numbering comes
// before waking because the order of Start depends on m_order. An inactive tree is only numbered.
void World::AttachTree(GameObject& root) {
    m_structureVersion = NextStructureVersion();
    Number(root, root.m_scene, m_nextOrder);
    if (root.activeInHierarchy()) Activated(root);
}

// Scene order, parents first in file order. An object with deferred children keeps a span of
// numbers for them after its own components, so once built they rank where a build at load
// would have put them.
void World::Number(GameObject& root, Scene* scene, unsigned long long& next) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->m_scene = scene;
        for (const auto& c : o->m_components) c->m_order = next++;
        if (o->m_deferred) {
            // If next is 7 here, the deferred children will count from 7, and the next object in
            // the scene starts at 7 plus the span.
            o->m_deferredOrder = next;
            next += kDeferredOrderSpan;
        }
        // Pushed in reverse so that the first child is popped, and numbered, first.
        for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it) stack.push_back(it->get());
    }
}

// Builds the deferred children of `root` and of every active object under it, before they
// wake: the children are there for their parent's Awake, as if the scene had held them.
void World::BuildDeferred(GameObject& root) {
    // Deferred children of an inactive object stay unbuilt until Activated reaches it.
    if (!root.m_activeSelf) return;
    if (root.m_deferred) {
        // Taken out of the object before the build, so the children are built at most once, even
        // if the build reports an error.
        std::unique_ptr<DeferredChildren> deferred = std::move(root.m_deferred);
        const std::size_t before = root.m_children.size();
        const std::string error = deferred->Build(root, *this);
        if (!error.empty()) {
            Log::Write(fmt::format("Children of {} not built: {}", root.Path(), error));
        } else {
            // Counts in a local copy from the reserved start, leaving m_nextOrder alone. Only the
            // new children are numbered: with 2 present before and 3 built, those are indices 2 to
            // 4.
            unsigned long long next = root.m_deferredOrder;
            for (std::size_t i = before; i < root.m_children.size(); ++i)
                Number(*root.m_children[i], root.m_scene, next);
            m_structureVersion = NextStructureVersion();
        }
    }
    // By index: a child's build adds to that child only.
    for (std::size_t i = 0; i < root.m_children.size(); ++i) BuildDeferred(*root.m_children[i]);
}

// Building comes before collecting, so that deferred children wake together with the rest of the
// tree.
void World::Activated(GameObject& object) {
    m_structureVersion = NextStructureVersion();
    BuildDeferred(object);
    std::vector<Component*> waking;
    CollectTree(object, true, waking);
    Wake(waking);
}

// Runs Awake, then OnEnable, for one component before going on to the next, lowest executionOrder
// first. A disabled component still gets its Awake, but no OnEnable.
void World::Wake(std::vector<Component*>& components) {
    std::stable_sort(components.begin(), components.end(), ByPhaseOrder);
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (const Ref<Component>& ref : refs) {
        Component* c = ref.get();
        // An earlier Awake may have deactivated or destroyed this one.
        if (!c || c->m_destroyQueued || !c->m_object->activeInHierarchy()) continue;
        if (!c->m_awoken) {
            // Set before the call, so a nested Wake from inside Awake cannot run it a second time.
            c->m_awoken = true;
            Guard(*c, "Awake", [&] { c->Awake(); });
        }
        // Awake may have destroyed the component, so the Ref is tested before c is touched again.
        if (ref && c->m_enabled && !c->m_onEnableCalled && c->m_object->activeInHierarchy()) BecameLive(*c);
    }
}

// The flag is set before OnEnable runs, so that a component which disables itself there is seen as
// live and goes through BecameDead.
void World::BecameLive(Component& c) {
    c.m_onEnableCalled = true;
    m_live.Joined(c);
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.m_onEnableCalled) return;  // OnEnable disabled it again
    // Before its Start a component joins no phase list. m_startQueued keeps it to one pending
    // entry, even when it is switched off and on again before the queue runs.
    if (!c.m_started) {
        if (!c.m_startQueued) {
            c.m_startQueued = true;
            m_pendingStarts.emplace_back(&c);
        }
        return;
    }
    // Reached when a component that has already started is enabled again.
    if (c.type().hasFixedUpdate) m_fixed.Add(&c);
    if (c.type().hasUpdate) m_update.Add(&c);
    if (c.type().hasLateUpdate) m_late.Add(&c);
}

// Also called for components that never joined a list, such as one disabled before its Start, and
// possibly while ForEach is walking one; Remove has to cope with both.
void World::Unlist(Component& c) {
    m_fixed.Remove(&c);
    m_update.Remove(&c);
    m_late.Remove(&c);
}

// Clears the flag and leaves the phase lists before OnDisable runs, so a nested deactivation does
// not call OnDisable twice.
void World::BecameDead(Component& c) {
    c.m_onEnableCalled = false;
    m_live.Left(c);
    Unlist(c);
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

// Expects the object to be inactive already. Coroutines end here, while delayed calls stay queued.
void World::Deactivated(GameObject& object) {
    m_structureVersion = NextStructureVersion();
    std::vector<Component*> all;
    CollectTree(object, false, all);
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (const Ref<Component>& ref : refs) {
        Component* c = ref.get();
        if (!c) continue;
        StopCoroutines(*c);
        // An earlier OnDisable may have activated the object again, in which case this component
        // stays live.
        if (c->m_onEnableCalled && !c->m_object->activeInHierarchy()) BecameDead(*c);
    }
}

// Acts only when m_enabled and m_onEnableCalled differ, so setting the same state twice runs no
// callback. Unlike Deactivated, it leaves the component's coroutines running.
void World::EnabledChanged(Component& c) {
    m_structureVersion = NextStructureVersion();
    if (c.m_enabled && !c.m_onEnableCalled)
        BecameLive(c);
    else if (!c.m_enabled && c.m_onEnableCalled)
        BecameDead(c);
}

// On an active object Awake and OnEnable run before this returns, with Start left to
// RunPendingStarts. On an inactive one the component waits for Activated.
void World::ComponentAdded(Component& c) {
    m_structureVersion = NextStructureVersion();
    c.m_order = m_nextOrder++;
    if (!c.m_object->activeInHierarchy()) return;
    std::vector<Component*> one{&c};
    Wake(one);
}

void World::RunPendingStarts() {
    while (!m_pendingStarts.empty()) {
        std::vector<Ref<Component>> batch;
        // The swap lets a Start queue further components safely; they form the next batch, so they
        // still start within this call.
        batch.swap(m_pendingStarts);
        std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            if (!a.get() || !b.get()) return false;
            // By executionOrder, then by scene number: the pairs (0, 12), (0, 5) and (-1, 40)
            // start as (-1, 40), (0, 5), (0, 12).
            int oa = a->type().executionOrder, ob = b->type().executionOrder;
            return oa != ob ? oa < ob : a->m_order < b->m_order;
        });
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared before the checks, so a component that was disabled before its turn can be
            // queued again when it is next enabled.
            c->m_startQueued = false;
            if (c->m_started || !c->m_onEnableCalled || c->m_destroyQueued) continue;
            c->m_started = true;
            Guard(*c, "Start", [&] { c->Start(); });
            // Start may have destroyed or disabled the component, which must then stay out of the
            // lists.
            if (ref && c->m_onEnableCalled) {
                if (c->type().hasFixedUpdate) m_fixed.Add(c);
                if (c->type().hasUpdate) m_update.Add(c);
                if (c->type().hasLateUpdate) m_late.Add(c);
            }
        }
    }
}

// --- destruction ------------------------------------------------------------------------

void World::QueueDestroy(GameObject& object) {
    m_structureVersion = NextStructureVersion();
    if (object.m_destroyQueued) return;
    object.m_destroyQueued = true;
    m_destroyObjects.emplace_back(&object);
}

void World::QueueDestroy(Component& c) {
    m_structureVersion = NextStructureVersion();
    if (c.m_destroyQueued) return;
    c.m_destroyQueued = true;
    m_destroyComponents.emplace_back(&c);
}

void World::FlushDestroys() {
    // Destroy callbacks may queue more; they wait for the next pass of this loop.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        // Components go before objects in each pass. When a parent and its child are both queued,
        // deleting the parent empties the child's Ref, and the child is skipped.
        std::vector<Ref<Component>> comps;
        comps.swap(m_destroyComponents);
        for (const Ref<Component>& c : comps)
            if (c) DestroyNow(*c);
        std::vector<Ref<GameObject>> objs;
        objs.swap(m_destroyObjects);
        for (const Ref<GameObject>& o : objs)
            if (o) DestroyNow(*o);
    }
}

void World::DestroyNow(Component& c) {
    if (c.m_onEnableCalled) BecameDead(c);
    StopCoroutines(c);
    CancelInvokes(c);
    if (c.m_awoken) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    auto& list = c.m_object->m_components;
    // Searched for only after OnDestroy, which may itself have changed the list. Erasing the entry
    // deletes the component, so c must not be used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
    m_structureVersion = NextStructureVersion();
}

void World::DestroyNow(GameObject& object) {
    std::vector<Component*> all;
    CollectTree(object, false, all);
    // The whole subtree gets its last callbacks while it is still attached. Erasing the owning
    // pointer from the parent then deletes the object with its children.
    Retire(all);
    if (GameObject* parent = object.m_parent) {
        auto& siblings = parent->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
        if (it != siblings.end()) siblings.erase(it);
    } else if (object.m_scene) {
        object.m_scene->TakeRoot(object);  // the returned owner deletes it here
    }
    m_structureVersion = NextStructureVersion();
}

// --- timed sequences --------------------------------------------------------------------

void World::StartCoroutine(Component& owner, Task task) {
    if (!task.valid()) return;
    if (!owner.m_object->activeInHierarchy()) {
        Log::Write(fmt::format("Coroutine of {} on {} not started: the object is inactive", owner.typeName(),
                               owner.m_object->Path()));
        return;
    }
    // Release hands the frame over to the world, which must destroy it from here on.
    m_coroutines.push_back(Running{Ref<Component>(&owner), task.Release(), false});
    // The vector may grow while the sequence runs: step a copy, then find the entry by handle.
    // Finished entries are blanked, not erased, so a pass over the list keeps its indices.
    Running running = m_coroutines.back();
    const bool alive = StepCoroutine(running);
    if (!alive || running.stopRequested) {
        auto it = std::find_if(m_coroutines.begin(), m_coroutines.end(),
                               [&](const Running& r) { return r.root == running.root; });
        if (it != m_coroutines.end()) it->root = {};
        running.root.destroy();
    }
}

// With p.frame at 10, a next-frame wait is due from frame 11. A wait for seconds needs a later
// frame as well as its time, so even zero seconds lasts one frame. An end-of-frame wait can be due
// in frame 10 itself.
bool World::IsDue(const Task::promise_type& p, bool endOfFrame) const {
    switch (p.wait) {
        case WaitKind::None:
            return true;
        case WaitKind::Seconds:
            return !endOfFrame && p.frame < Time::frameCount() && Time::time() >= p.resumeAt;
        case WaitKind::NextFrame:
            return !endOfFrame && p.frame < Time::frameCount();
        case WaitKind::EndOfFrame:
            return endOfFrame && p.frame <= Time::frameCount();
    }
    return false;
}

// Compares handles, not addresses, because the stack points at copies of the list entries.
bool World::IsRunning(const Running& r) const {
    return std::any_of(m_resumingStack.begin(), m_resumingStack.end(),
                       [&](const Running* x) { return x->root == r.root; });
}

// Steps the sequence until it waits, ends or is asked to stop, and returns false only when the
// root has finished. On a stop it returns true, and the caller frees the frame on seeing
// stopRequested.
bool World::StepCoroutine(Running& r) {
    // A stack, because a running sequence may start another one, which is stepped inside this
    // call.
    m_resumingStack.push_back(&r);
    bool alive = true;
    while (true) {
        // Only the innermost child can go on. Once it is done, it is unlinked and its parent
        // resumed, and the search begins again from the root.
        Task::Handle leaf = r.root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (leaf.done()) {
            if (leaf == r.root) {
                if (leaf.promise().error) {
                    try {
                        std::rethrow_exception(leaf.promise().error);
                    } catch (const std::exception& e) {
                        // The sequence may have outlived its owner, and then there is nobody to
                        // report for.
                        if (r.owner) ReportException(*r.owner, "coroutine", e.what());
                    } catch (...) {
                        if (r.owner) ReportException(*r.owner, "coroutine", "unknown exception");
                    }
                }
                alive = false;
                break;
            }
            Task::Handle parent = leaf.promise().parent;
            parent.promise().child = {};
            parent.resume();  // its await_resume frees the finished child
            if (r.stopRequested) break;
            continue;
        }
        if (leaf.promise().wait != WaitKind::None) break;
        leaf.resume();
        if (r.stopRequested) break;
    }
    m_resumingStack.pop_back();
    return alive;
}

void World::RunCoroutines(bool endOfFrame) {
    // Sequences started during this pass land beyond n; StartCoroutine has already run their first
    // stretch.
    const std::size_t n = m_coroutines.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!m_coroutines[i].root) continue;
        // A sequence whose owner is gone is freed without being resumed.
        if (!m_coroutines[i].owner) {
            m_coroutines[i].root.destroy();
            m_coroutines[i].root = {};
            continue;
        }
        Task::Handle leaf = m_coroutines[i].root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (!IsDue(leaf.promise(), endOfFrame)) continue;
        // Cleared first, because StepCoroutine stops at a leaf that still has a wait set.
        leaf.promise().wait = WaitKind::None;
        Running running = m_coroutines[i];
        const bool alive = StepCoroutine(running);
        // The vector may have grown during the step: find the entry again by index.
        if (!alive || running.stopRequested || m_coroutines[i].stopRequested) {
            m_coroutines[i].root = {};
            running.root.destroy();
        }
    }
    // Blanked entries are removed only now, when the indices are no longer needed.
    std::erase_if(m_coroutines, [](const Running& r) { return !r.root; });
}

void World::StopCoroutines(Component& owner) {
    for (Running& r : m_coroutines) {
        if (!r.root || r.owner.get() != &owner) continue;
        if (IsRunning(r)) {
            // It is executing right now: free it once it suspends.
            r.stopRequested = true;
            // StepCoroutine tests the copy it was given, so the request has to reach that copy as
            // well as the list entry.
            for (Running* x : m_resumingStack)
                if (x->root == r.root) x->stopRequested = true;
            continue;
        }
        r.root.destroy();
        r.root = {};
    }
}

std::size_t World::runningCoroutines() const {
    return static_cast<std::size_t>(std::count_if(m_coroutines.begin(), m_coroutines.end(),
                                                  [](const Running& r) { return r.root && !r.stopRequested; }));
}

// --- delayed calls ----------------------------------------------------------------------

void World::Invoke(Component& target, std::string_view operation, double delay) {
    m_invokes.push_back(
        {Ref<Component>(&target), std::string(operation), Time::time() + delay, Time::frameCount(), m_invokeSeq++});
}

// Also sweeps out calls whose target no longer exists.
void World::CancelInvokes(Component& target) {
    std::erase_if(m_invokes, [&](const PendingInvoke& p) { return p.target.get() == &target || !p.target; });
}

// Empty when no call with a living target is pending. At time 5, calls due at 7 and 9 give 2; an
// overdue call gives 0.
std::optional<double> World::SecondsToNextInvoke() const {
    std::optional<double> next;
    for (const PendingInvoke& p : m_invokes)
        if (p.target && (!next || p.due < *next)) next = p.due;
    if (next) next = std::max(0.0, *next - Time::time());
    return next;
}

void World::RunInvokes() {
    std::vector<PendingInvoke> due;
    for (auto it = m_invokes.begin(); it != m_invokes.end();) {
        if (it->frame < Time::frameCount() && Time::time() >= it->due) {
            // Due calls are moved out before the first one runs, so an operation can call Invoke
            // or CancelInvokes without upsetting this walk.
            due.push_back(std::move(*it));
            it = m_invokes.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
        // By due time, then by order of request: (2.0, seq 5), (1.5, seq 9) and (2.0, seq 3) run
        // as seq 9, 3, 5.
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (PendingInvoke& p : due) {
        Component* c = p.target.get();
        if (!c) continue;
        // Only an operation without an argument qualifies, and it is called with an empty Value.
        // An unknown name is logged and the remaining calls still run.
        const OpInfo* op = c->type().FindOp(p.operation, ArgKind::None);
        if (!op) {
            Log::Write(fmt::format("Invoke: {} has no operation {}", c->typeName(), p.operation));
            continue;
        }
        Guard(*c, p.operation, [&] { op->call(*c, Value()); });
    }
}

}  // namespace tb
