/*
 * Loads small scenes from JSON text into a real World, runs frames by hand and checks which
 * callbacks ran and in what order. The Recorder components write "label.Callback" lines to the
 * shared Calls() list, and tests that care about later events clear it after the first frame to
 * drop the Awake and Start entries. Reported exceptions are checked through the counts that Log
 * keeps. The last test needs no scene and drives Time directly.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/time/Time.h"

namespace tb::test {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock, the call list and the log counts outlive a test, unlike the world. Clearing
        // them here also drops what the previous world's destruction journaled after its test body
        // had ended.
        Time::Reset();
        Calls().clear();
        Log::SetEcho(false);
        Log::ResetCounts();
    }
    // Loads a scene from JSON text and makes it the active one.
    void Load(const std::string& json) {
        BuiltScene built = BuildSceneFromText(json, "test.json", "Test", {});
        ASSERT_TRUE(built.ok()) << built.error;
        // Building and linking can fail separately, each leaving its reason in error. The switch
        // moves the scene out of built, so it has to come last.
        ASSERT_TRUE(built.Link(world)) << built.error;
        world.SwitchScene(std::move(built.scene));
    }
    World world;
};

// Early is listed last in the scene, yet it leads each phase, so its order does not come from its
// place in the tree. Awake and OnEnable alternate component by component, while Start waits for
// the first frame.
TEST_F(Lifecycle, EveryAwakeBeforeAnyStartAndStartBeforeFirstUpdate) {
    Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B"}, {"type": "Early"}]}]})");
    world.Frame(1.0 / 60);
    const std::vector<std::string> expected = {"Early.Awake",  "A.Awake",     "A.OnEnable", "B.Awake",
                                               "B.OnEnable",   "Early.Start", "A.Start",    "B.Start",
                                               "Early.Update", "A.Update",    "B.Update"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(Lifecycle, ParentDeactivationDisablesChildrenAndReactivationEnables) {
    Load(R"({"objects": [{"name": "P", "children": [
        {"name": "C", "components": [{"type": "Recorder", "label": "C"}]},
        {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "Off"}]}]}]})");
    world.Frame(0.016);
    Calls().clear();
    GameObject* p = world.Find("/P");
    ASSERT_NE(p, nullptr);
    p->SetActive(false);
    EXPECT_EQ(Calls(), std::vector<std::string>{"C.OnDisable"});
    world.Frame(0.016);
    EXPECT_EQ(Calls(), std::vector<std::string>{"C.OnDisable"});  // no Update while inactive
    // Coming back gives OnEnable but no second Awake or Start. Off stays silent because its own
    // flag is still false, whatever its parent does.
    p->SetActive(true);
    world.Frame(0.016);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"C.OnDisable", "C.OnEnable", "C.Update"}));
    EXPECT_FALSE(world.Find("/P/Off")->activeInHierarchy());
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivation) {
    Load(R"({"objects": [{"name": "X", "active": false, "components": [{"type": "Recorder", "label": "X"}]}]})");
    world.Frame(0.016);
    EXPECT_TRUE(Calls().empty());
    world.Find("/X")->SetActive(true);
    world.Frame(0.016);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"X.Awake", "X.OnEnable", "X.Start", "X.Update"}));
}

// Throw journals itself and then throws. The event reports that and carries on with its next
// entry, so B.Hit still runs.
TEST_F(Lifecycle, ExceptionInOneCallbackDoesNotStopTheNext) {
    Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A",
            "onFire": [{"target": "/A", "call": "Recorder.Throw"}, {"target": "/B", "call": "Recorder.Hit"}]}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B"}]}]})");
    world.Frame(0.016);
    Calls().clear();
    world.Find("/A")->GetComponent<Recorder>()->Fire();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Throw", "B.Hit"}));
    EXPECT_EQ(Log::CountContaining("missing reference to Slider"), 1u);
}

TEST_F(Lifecycle, AnExceptionOfAnyKindIsReportedAndTheFrameGoesOn) {
    Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A", "throwOddly": true}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B"}]}]})");
    world.Frame(0.016);
    Calls().clear();
    world.Frame(0.016);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Update", "B.Update"}));
    // Two, because A throws in both frames and the log counts, unlike Calls(), were not cleared in
    // between. The throw does not take A out of the update list.
    EXPECT_EQ(Log::CountContaining("unknown exception"), 2u);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoDead) {
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})");
    world.Frame(0.016);
    GameObject* a = world.Find("/A");
    Ref<Recorder> ref(a->GetComponent<Recorder>());
    Ref<GameObject> objRef(a);
    GameObject::Destroy(*a);
    // Destroy only queues the object, so a Ref stays usable until the frame ends. After that,
    // get() gives null and -> throws instead of reaching a dead component.
    EXPECT_TRUE(ref.alive());
    world.Frame(0.016);
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(objRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_THROW(ref->Hit(), MissingReference);
    EXPECT_EQ(Calls().back(), "A.OnDestroy");
}

TEST_F(Lifecycle, SceneEventsRunInListOrderWithTheirArguments) {
    Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A", "onFire": [
            {"target": "/B", "call": "Recorder.Add", "arg": 3},
            {"target": "/B", "call": "Recorder.Say", "arg": "hi"},
            {"target": "/A", "call": "Recorder.Hit"}]}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B"}]}]})");
    world.Frame(0.016);
    Calls().clear();
    world.Find("/A")->GetComponent<Recorder>()->Fire();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B.Add(3)", "B.Say(hi)", "A.Hit"}));
}

TEST_F(Lifecycle, AnOperationTakingAStringViewSeesTheWholeArgument) {
    // Longer than any short-string buffer, so a view of a freed copy would read freed memory.
    const std::string longText(200, 'x');
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A", "onFire": [
            {"target": "/A", "call": "Recorder.SayView", "arg": ")" +
         longText + R"("}]}]}]})");
    world.Frame(0.016);
    world.Find("/A")->GetComponent<Recorder>()->Fire();
    EXPECT_EQ(world.Find("/A")->GetComponent<Recorder>()->text, longText);
}

TEST_F(Lifecycle, ScaleZeroRunsNoFixedSteps) {
    int steps = Time::BeginFrame(0.1);
    EXPECT_EQ(steps, 5);
    Time::SetTimeScale(0);
    EXPECT_EQ(Time::BeginFrame(0.1), 0);
    Time::SetTimeScale(1);
    int total = 0;
    // Fifty frames of exactly one step each must add up to 50 steps, so rounding in the
    // accumulated time may neither lose nor add one.
    for (int i = 0; i < 50; ++i) total += Time::BeginFrame(0.02);
    EXPECT_EQ(total, 50);
}

}  // namespace
}  // namespace tb::test
