#pragma once
// The running game world: the active and persistent scenes, the component lifecycle, timed
// sequences, delayed calls and the frame loop.
//
// Lifecycle, per component, for objects active in hierarchy:
//   Awake      once, when its object is first active (before any Start of the scene)
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update (or FixedUpdate)
//   FixedUpdate / Update / LateUpdate   while active and enabled
//   OnDisable  when it stops being active and enabled
//   OnDestroy  when destroyed, also when its scene unloads (only if it had awoken)
// Inside a phase: the type's execution order, then scene order.
//
// Frame order:
//   1. time; systems' BeginFrame (input, background loads)
//   2. pending Starts
//   3. fixed steps (0..17, 50 Hz, fed by game time; a longer frame drops the time past its 17th
//      step): FixedUpdate, then systems' PhysicsStep (one physics step, then trigger and
//      collision callbacks)
//   4. pending Starts of components that woke during the fixed steps; Update
//   5. timed sequences, then delayed calls, that are due
//   6. LateUpdate
//   7. systems' Render (cameras by depth, then UI)
//   8. end-of-frame waits
//   9. deferred destroys
//  10. systems' EndFrame; a pending scene switch
//
// While the app is suspended (Time.h: behind a full-screen ad) a frame runs steps 1, 7 and 10
// only, for the systems, and never switches scenes: the game's components see no such frame.
//
// Between frames the app may send OnApplicationFocus to every live component (active scene
// first, then the persistent one, each in scene order).
//
// A wait or delayed call comes due in a later frame than the one that asked for it, even with
// no delay; only an end-of-frame wait made before step 8 resumes in its own frame.
//
// Structure never changes under an iteration: components that join a list during a pass join
// after it, destruction is deferred to step 9, and every deferred item holds a Ref and skips
// targets that are gone.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Coroutine.h"
#include "platform/scene/LiveRegistry.h"
#include "platform/scene/PhaseList.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace tb {

class Component;
class GameObject;
class TypeInfo;

// Engine layers hook into the frame through this interface.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void PhysicsStep() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void SceneUnloading(Scene&) {}
    // A scene built ahead of its load (SceneManager::Prepare) is ready: its objects exist but
    // are not linked, woken or live. A system may make ahead what the scene's first frame
    // would (uploads, glyphs); it must change nothing in the scene.
    virtual void ScenePrepared(const Scene&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent();

    void Frame(double unscaledDelta);

    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }
    // Replaces the active scene now: the old one unloads, the new one's objects wake.
    void SwitchScene(std::unique_ptr<Scene> next);
    // The same at the end of the current frame.
    void QueueSceneSwitch(std::unique_ptr<Scene> next);
    bool sceneSwitchPending() const { return static_cast<bool>(m_pendingScene); }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // Tells every system that `next` was built ahead of its load (EngineSystem::ScenePrepared).
    void AnnouncePrepared(const Scene& next);

    // Object by path: the active scene first, then the persistent one.
    GameObject* Find(std::string_view path) const;
    // Live (active and enabled) components of a type, active scene first, in scene order. The
    // first question about a type walks the world; later ones read the type's kept list.
    std::vector<Component*> FindAll(const TypeInfo& type) const;
    // The first of FindAll(type) that `accept` takes, without making the whole list.
    template <class Accept>
    Component* FindFirst(const TypeInfo& type, Accept&& accept) const {
        if (const std::vector<Component*>* kept = KeptLive(type)) {
            for (Component* c : *kept)
                if (Listed(*c) && accept(*c)) return c;
            return nullptr;
        }
        for (Component* c : FindAll(type))
            if (accept(*c)) return c;
        return nullptr;
    }
    // The type's static instance where it has one, else its first live component.
    Component* LiveComponent(const TypeInfo& type) const;
    // Moves on whenever the live hierarchy may have changed shape: an object activated or
    // deactivated, a component enabled, disabled, added or destroyed, an object moved under
    // another parent or scene, a scene switched. Equal values mean what a walk of the live tree would find
    // (objects, their components and the order of both) is as it was; fields may have changed.
    std::uint64_t structureVersion() const { return m_structureVersion; }

    // Runs `fn` for a callback; an exception, of any kind, writes one log line and is swallowed.
    template <class Fn>
    void Guard(Component& c, std::string_view callback, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportException(c, callback, e.what());
        } catch (...) {
            ReportException(c, callback, "unknown exception");
        }
    }
    void ReportException(Component& c, std::string_view callback, std::string_view what);

    // OnApplicationFocus(hasFocus) on every live component; called by the app between frames.
    void SendApplicationFocus(bool hasFocus);

    void RequestQuit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

    // Used by GameObject and Component.
    void AttachTree(GameObject& root);
    void Activated(GameObject& object);
    void Deactivated(GameObject& object);
    void EnabledChanged(Component& c);
    void ComponentAdded(Component& c);
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& c);
    void StartCoroutine(Component& owner, Task task);
    void StopCoroutines(Component& owner);
    void Invoke(Component& target, std::string_view operation, double delay);
    void CancelInvokes(Component& target);
    // Game seconds until the first delayed call still to make falls due (0 when one is due
    // already); none when there is none.
    std::optional<double> SecondsToNextInvoke() const;
    void MakePersistent(GameObject& object);
    void Reparented();

    // Counts, for tests and benchmarks.
    std::size_t runningCoroutines() const;

private:
    // The type's kept list of live components, if it has one yet (FindAll's first question
    // makes it); Listed says which of them FindAll gives.
    const std::vector<Component*>* KeptLive(const TypeInfo& type) const;
    bool Listed(const Component& c) const;
    struct Running {
        Ref<Component> owner;
        Task::Handle root;
        bool stopRequested = false;
    };
    struct PendingInvoke {
        Ref<Component> target;
        std::string operation;
        double due = 0;
        std::int64_t frame = 0;
        std::uint64_t seq = 0;
    };

    void RunPendingStarts();
    void RunCoroutines(bool endOfFrame);
    bool StepCoroutine(Running& r);  // false when it has finished
    bool IsRunning(const Running& r) const;
    bool IsDue(const Task::promise_type& p, bool endOfFrame) const;
    void RunInvokes();
    void FlushDestroys();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& c);
    void UnloadScene(Scene& scene);
    void Retire(const std::vector<Component*>& components);
    void Wake(std::vector<Component*>& components);
    void BecameLive(Component& c);
    void BecameDead(Component& c);
    void CollectTree(GameObject& root, bool activeOnly, std::vector<Component*>& out) const;
    static void Number(GameObject& root, Scene* scene, unsigned long long& next);
    void BuildDeferred(GameObject& root);
    // Scene-order numbers kept for one object's deferred children: more than its components can
    // be, as a scene holds at most kMaxSceneObjects objects.
    static constexpr unsigned long long kDeferredOrderSpan = 1ull << 32;
    void Unlist(Component& c);

    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Scene> m_pendingScene;
    std::vector<EngineSystem*> m_systems;
    PhaseList m_fixed, m_update, m_late;
    mutable LiveRegistry m_live;  // filled by the first FindAll of each type
    std::vector<Ref<Component>> m_pendingStarts;
    std::vector<Running> m_coroutines;
    std::vector<Running*> m_resumingStack;
    std::vector<PendingInvoke> m_invokes;
    std::uint64_t m_invokeSeq = 0;
    std::vector<Ref<GameObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    unsigned long long m_nextOrder = 1;
    std::uint64_t m_structureVersion = 0;
    bool m_quit = false;
    World* m_previous = nullptr;
};

}  // namespace tb
