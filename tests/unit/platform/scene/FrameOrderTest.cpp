// Every callback the engine makes over a few frames, frame by frame, against the order World.h
// documents. Row 0 of a table is what happens while the case builds its objects, row N is frame N.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb::test {
namespace {

using Row = std::vector<std::string>;

// One list shared by the system probe and the component probes, so their entries interleave in the
// order they happened. It outlives a test, which is why the fixture clears it.
Row& Journal() {
    static Row entries;
    return entries;
}

// What the engine's systems see, bracketed so they stand out among the components' entries.
const std::string kBegin = "[BeginFrame]";
const std::string kPhysics = "[PhysicsStep]";
const std::string kRender = "[Render]";
const std::string kEnd = "[EndFrame]";
const std::string kUnloading = "[SceneUnloading]";

// Marks the engine's phases in the components' journal, so a row can pin A.LateUpdate before
// [Render]. The world is given a pointer to this probe, so the probe must outlive it.
class SystemProbe : public EngineSystem {
public:
    void BeginFrame() override { Journal().push_back(kBegin); }
    void PhysicsStep() override { Journal().push_back(kPhysics); }
    void Render() override { Journal().push_back(kRender); }
    void EndFrame() override { Journal().push_back(kEnd); }
    void SceneUnloading(Scene&) override { Journal().push_back(kUnloading); }
};

// The label the next OrderProbe takes; the type's factory cannot be given one.
std::string g_nextLabel;

// Journals each lifecycle callback as "label.Callback", then runs the hook that On registered for
// that callback and frame, if there is one. Hooks let a case destroy, spawn or disable from inside
// a pass of the engine.
class OrderProbe : public Component {
    TB_COMPONENT_TYPE(OrderProbe)
public:
    using Hook = std::function<void(OrderProbe&)>;
    // Taken during construction, because Awake already journals with it and runs before
    // AddComponent returns. The exchange empties the global, so a probe made without AddProbe does
    // not inherit the previous label.
    std::string label = std::exchange(g_nextLabel, {});

    static void Reflect(TypeBuilder<OrderProbe>& t) {
        t.Op("Ping", &OrderProbe::Ping);
        t.Op("Pong", &OrderProbe::Pong);
    }
    // Runs `hook` once, right after `callback` in frame `frame` (its first fixed step, for FixedUpdate).
    void On(const std::string& callback, long long frame, Hook hook) {
        // Update in frame 1 gets the key "Update@1". Registering the same pair again replaces the
        // earlier hook.
        m_hooks[callback + "@" + std::to_string(frame)] = std::move(hook);
    }

    void Ping() { Note("Ping"); }
    void Pong() { Note("Pong"); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Started during setup with 0.02 s frames, it passes the first two waits in frame 1, at time
    // 0.02. The 0.05 s wait is then due at 0.07, so frame 3 at 0.06 is too early and frame 4 at
    // 0.08 ends it. The zero wait still costs a frame and ends in frame 5.
    Task Chain() {
        Journal().push_back(label + ": begins");
        co_await Wait::NextFrame();
        Journal().push_back(label + ": after next frame");
        co_await Wait::EndOfFrame();
        Journal().push_back(label + ": after end of frame");
        co_await Wait::Seconds(0.05);
        Journal().push_back(label + ": after 0.05 s");
        co_await Wait::Seconds(0);
        Journal().push_back(label + ": after 0 s");
    }
    Task AfterNextFrame() {
        co_await Wait::NextFrame();
        Journal().push_back(label + ": after next frame");
    }
    Task AtEndOfFrame() {
        co_await Wait::EndOfFrame();
        Journal().push_back(label + ": after end of frame");
    }

private:
    // Journals before it looks for a hook, so whatever the hook sets off is listed after the
    // callback that caused it.
    void Note(const std::string& callback) {
        Journal().push_back(label + "." + callback);
        auto it = m_hooks.find(callback + "@" + std::to_string(Time::frameCount()));
        if (it == m_hooks.end()) return;
        // Moved out and erased before the call: a second FixedUpdate in the same frame finds
        // nothing to run, and a hook that registers another under its own key does not overwrite
        // the function being executed.
        Hook hook = std::move(it->second);
        m_hooks.erase(it);
        hook(*this);
    }
    std::map<std::string, Hook> m_hooks;
};
TB_REGISTER_COMPONENT(OrderProbe)

OrderProbe& AddProbe(GameObject& object, std::string label) {
    g_nextLabel = std::move(label);
    return object.AddComponent<OrderProbe>();
}

OrderProbe& Spawn(const std::string& name, GameObject* parent = nullptr) {
    return AddProbe(GameObject::Create(name, parent), name);
}

// One frame's entries, written as its parts in order.
Row Frame(std::initializer_list<Row> parts) {
    Row row;
    for (const Row& part : parts) row.insert(row.end(), part.begin(), part.end());
    return row;
}

// A step is the FixedUpdate of the listed components, then a single physics step: two steps of A
// and B read A, B, [PhysicsStep], A, B, [PhysicsStep].
Row FixedSteps(int count, const Row& components) {
    Row row;
    for (int i = 0; i < count; ++i) {
        for (const std::string& c : components) row.push_back(c + ".FixedUpdate");
        row.push_back(kPhysics);
    }
    return row;
}

// A frame of one fixed step in which `label` only ticks.
Row PlainFrame(const std::string& label) {
    return Frame({{kBegin}, FixedSteps(1, {label}), {label + ".Update", label + ".LateUpdate", kRender, kEnd}});
}

struct OrderCase {
    // Also the gtest name of the case, so it has to be unique and hold nothing but letters, digits
    // and underscores.
    std::string name;
    std::function<void()> setup;
    std::vector<double> frames;  // unscaled frame times
    std::vector<Row> expected;   // [0]: during setup, [N]: frame N
};

// gtest finds this by argument-dependent lookup; without it a case would be printed as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

// The step counts follow from a fixed step of 0.02 s: a 0.04 s frame runs two, and of three 0.01 s
// frames the second runs one. A 1.0 s frame would owe 50 and is cut to 17; the next 0.02 s frame
// runs one, so the other 33 are not caught up. The setup lambdas run later, once the fixture has
// made a world.
const std::vector<OrderCase>& Cases() {
    static const std::vector<OrderCase> cases = {
        {"NewObjectStartsBeforeItsFirstStepAndTicksEveryPhase",
         [] { Spawn("A"); },
         {0.02, 0.02},
         {
             {"A.Awake", "A.OnEnable"},
             Frame({{kBegin, "A.Start"}, FixedSteps(1, {"A"}), {"A.Update", "A.LateUpdate", kRender, kEnd}}),
             PlainFrame("A"),
         }},

        {"FramesShorterThanAStepRunFixedUpdateOnlyWhenOneIsDue",
         [] { Spawn("A"); },
         {0.01, 0.01, 0.01},
         {
             {"A.Awake", "A.OnEnable"},
             {kBegin, "A.Start", "A.Update", "A.LateUpdate", kRender, kEnd},
             PlainFrame("A"),
             {kBegin, "A.Update", "A.LateUpdate", kRender, kEnd},
         }},

        {"LongFrameRunsAtMost17StepsAndDropsTheRest",
         [] { Spawn("A"); },
         {1.0, 0.02},
         {
             {"A.Awake", "A.OnEnable"},
             Frame({{kBegin, "A.Start"}, FixedSteps(17, {"A"}), {"A.Update", "A.LateUpdate", kRender, kEnd}}),
             PlainFrame("A"),
         }},

        {"ComponentDestroyedAloneLeavesItsObjectAtTheEndOfTheFrame",
         [] {
             GameObject& a = GameObject::Create("A");
             // Destroys the component from within its own Update. It still gets LateUpdate, and
             // its OnDisable and OnDestroy come between [Render] and [EndFrame].
             AddProbe(a, "A1").On("Update", 1, [](OrderProbe& self) {
                 GameObject::Destroy(self);
                 // Started on a component already queued for destruction, and it still resumes,
                 // because end-of-frame sequences go ahead of the removal.
                 self.StartCoroutine(self.AtEndOfFrame());
             });
             // The second probe shows that the object itself lives on: frame 2 is a plain frame of
             // A2.
             AddProbe(a, "A2");
         },
         {0.02, 0.02},
         {
             {"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable"},
             Frame({{kBegin, "A1.Start", "A2.Start"},
                    FixedSteps(1, {"A1", "A2"}),
                    {"A1.Update", "A2.Update", "A1.LateUpdate", "A2.LateUpdate", kRender, "A1: after end of frame",
                     "A1.OnDisable", "A1.OnDestroy", kEnd}}),
             PlainFrame("A2"),
         }},

        {"ObjectDestroyedTakesItsChildSequencesAndDelayedCalls",
         [] {
             OrderProbe& p = Spawn("P");
             Spawn("C", &p.gameObject());
             // The sequence and the delayed Ping would both be due in frame 2. P is gone by then,
             // so neither leaves an entry and just the system markers remain.
             p.On("Update", 1, [](OrderProbe& self) {
                 self.StartCoroutine(self.AfterNextFrame());
                 self.Invoke("Ping", 0);
                 GameObject::Destroy(self.gameObject());
             });
         },
         {0.02, 0.02},
         {
             {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"},
             Frame({{kBegin, "P.Start", "C.Start"},
                    FixedSteps(1, {"P", "C"}),
                    {"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", kRender, "P.OnDisable", "C.OnDisable",
                     "P.OnDestroy", "C.OnDestroy", kEnd}}),
             {kBegin, kPhysics, kRender, kEnd},
         }},

        {"ObjectCreatedDuringUpdateWakesAtOnceAndStartsNextFrame",
         [] { Spawn("A").On("Update", 1, [](OrderProbe&) { Spawn("N"); }); },
         {0.02, 0.02},
         {
             {"A.Awake", "A.OnEnable"},
             Frame({{kBegin, "A.Start"},
                    FixedSteps(1, {"A"}),
                    {"A.Update", "N.Awake", "N.OnEnable", "A.LateUpdate", kRender, kEnd}}),
             Frame({{kBegin, "N.Start"},
                    FixedSteps(1, {"A", "N"}),
                    {"A.Update", "N.Update", "A.LateUpdate", "N.LateUpdate", kRender, kEnd}}),
         }},

        {"ObjectCreatedDuringAFixedStepStartsBeforeUpdate",
         [] { Spawn("A").On("FixedUpdate", 1, [](OrderProbe&) { Spawn("N"); }); },
         {0.04},
         {
             {"A.Awake", "A.OnEnable"},
             {kBegin, "A.Start", "A.FixedUpdate", "N.Awake", "N.OnEnable", kPhysics, "A.FixedUpdate", kPhysics,
              "N.Start", "A.Update", "N.Update", "A.LateUpdate", "N.LateUpdate", kRender, kEnd},
         }},

        {"DelayedCallsRunAfterSequencesAndNeverInTheFrameThatAskedForThem",
         [] {
             // Asked for at time 0.02. Ping, with no delay, waits for frame 2 and follows the
             // sequence resumed there. Pong is due at 0.07, so frame 3 at 0.06 stays plain and
             // frame 4 at 0.08 runs it.
             Spawn("A").On("Update", 1, [](OrderProbe& self) {
                 self.StartCoroutine(self.AfterNextFrame());
                 self.Invoke("Ping", 0);
                 self.Invoke("Pong", 0.05);
             });
         },
         {0.02, 0.02, 0.02, 0.02},
         {
             {"A.Awake", "A.OnEnable"},
             Frame({{kBegin, "A.Start"}, FixedSteps(1, {"A"}), {"A.Update", "A.LateUpdate", kRender, kEnd}}),
             Frame({{kBegin},
                    FixedSteps(1, {"A"}),
                    {"A.Update", "A: after next frame", "A.Ping", "A.LateUpdate", kRender, kEnd}}),
             PlainFrame("A"),
             Frame({{kBegin}, FixedSteps(1, {"A"}), {"A.Update", "A.Pong", "A.LateUpdate", kRender, kEnd}}),
         }},

        {"SequenceResumesAfterUpdateAndAtTheEndOfTheFrame",
         [] {
             OrderProbe& a = Spawn("A");
             // The body runs to its first co_await at once, which puts "A: begins" in the setup
             // row, ahead of A.Start.
             a.StartCoroutine(a.Chain());
             a.On("LateUpdate", 2, [](OrderProbe& self) { self.StartCoroutine(self.AtEndOfFrame()); });
         },
         {0.02, 0.02, 0.02, 0.02, 0.02},
         {
             {"A.Awake", "A.OnEnable", "A: begins"},
             Frame({{kBegin, "A.Start"},
                    FixedSteps(1, {"A"}),
                    {"A.Update", "A: after next frame", "A.LateUpdate", kRender, "A: after end of frame", kEnd}}),
             Frame({{kBegin},
                    FixedSteps(1, {"A"}),
                    {"A.Update", "A.LateUpdate", kRender, "A: after end of frame", kEnd}}),
             PlainFrame("A"),
             Frame({{kBegin}, FixedSteps(1, {"A"}), {"A.Update", "A: after 0.05 s", "A.LateUpdate", kRender, kEnd}}),
             Frame({{kBegin}, FixedSteps(1, {"A"}), {"A.Update", "A: after 0 s", "A.LateUpdate", kRender, kEnd}}),
         }},

        {"ComponentEnabledDuringUpdateJoinsThatListAfterThePass",
         [] {
             OrderProbe* a = &Spawn("A");
             a->On("Update", 1, [](OrderProbe& self) { self.SetEnabled(false); });
             // OnEnable comes at once, but A misses the Update pass under way and rejoins with
             // LateUpdate of the same frame. In frame 3 it is updated before B again, in its old
             // place, and Start is not repeated.
             Spawn("B").On("Update", 2, [a](OrderProbe&) { a->SetEnabled(true); });
         },
         {0.02, 0.02, 0.02},
         {
             {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
             Frame({{kBegin, "A.Start", "B.Start"},
                    FixedSteps(1, {"A", "B"}),
                    {"A.Update", "A.OnDisable", "B.Update", "B.LateUpdate", kRender, kEnd}}),
             Frame({{kBegin},
                    FixedSteps(1, {"B"}),
                    {"B.Update", "A.OnEnable", "A.LateUpdate", "B.LateUpdate", kRender, kEnd}}),
             Frame({{kBegin},
                    FixedSteps(1, {"A", "B"}),
                    {"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", kRender, kEnd}}),
         }},

        {"QueuedSceneSwitchRetiresTheSceneAfterEndFrame",
         [] {
             // Asked for in the middle of Update, yet frame 1 runs to its end first.
             // [SceneUnloading] comes before A's OnDisable, so systems hear of the unload while A
             // is still enabled. The new scene is empty, which leaves frame 2 without component
             // entries.
             Spawn("A").On("Update", 1,
                           [](OrderProbe&) { World::Current().QueueSceneSwitch(std::make_unique<Scene>("Next")); });
         },
         {0.02, 0.02},
         {
             {"A.Awake", "A.OnEnable"},
             Frame({{kBegin, "A.Start"},
                    FixedSteps(1, {"A"}),
                    {"A.Update", "A.LateUpdate", kRender, kEnd, kUnloading, "A.OnDisable", "A.OnDestroy"}}),
             {kBegin, kPhysics, kRender, kEnd},
         }},
    };
    return cases;
}

class FrameOrder : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override {
        // The hook keys and the waits depend on the frame count and the clock, which outlive a
        // test, so both restart before the world is built.
        Time::Reset();
        Log::SetEcho(false);
        Journal().clear();
        world = std::make_unique<World>();
        world->AddSystem(&system);
    }
    void TearDown() override {
        world.reset();  // its last callbacks go to the journal while the system still lives
        Journal().clear();
    }
    // Declared before world, so it is destroyed after it even if TearDown did not release the
    // world.
    SystemProbe system;
    std::unique_ptr<World> world;
};

TEST_P(FrameOrder, CallbacksFollowTheDocumentedOrderFrameByFrame) {
    const OrderCase& c = GetParam();
    // The comparison below indexes expected by row, so a table that is too short has to stop here.
    ASSERT_EQ(c.expected.size(), c.frames.size() + 1) << "the table needs a row per frame and one for setup";
    std::vector<Row> rows;
    c.setup();
    // Leaves the journal empty, so the next row holds just what its own frame adds.
    rows.push_back(std::exchange(Journal(), {}));
    for (double dt : c.frames) {
        world->Frame(dt);
        rows.push_back(std::exchange(Journal(), {}));
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], c.expected[i]) << (i == 0 ? std::string("setup") : "frame " + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameOrder, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OrderCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tb::test
