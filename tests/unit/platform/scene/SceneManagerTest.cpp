/*
 * Runs SceneManager against small scene files written to a temporary directory, checking when a
 * load takes effect, what a failed one leaves behind and how preparing ahead changes the timing.
 * The fixture starts its tests with Boot active; a test then asks for a load and steps
 * world.Frame, since a requested switch happens at the end of a frame and not in the call. Builds
 * on a worker take real time, so tests sleep between polls unless they set deterministic mode.
 * Recorder components in the scenes log into the process-wide Calls() list, which shows whether
 * anything woke too early.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestComponents.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        // The counts outlive a test, so without this the exact counts checked below could include
        // messages from earlier tests in the process.
        Log::ResetCounts();
        // Process id plus test name keeps tests run side by side out of each other's files.
        dir = fs::temp_directory_path() / ("tb-scenes-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The order of entries matters: LoadNow(0) below picks Boot. Gameplay has two names, the
        // first being the one the loaded scene reports. Broken gives the integer field hits a
        // bool, so its file is valid JSON but fails to build.
        Write("registry.json", R"({"scenes": [
            {"names": ["Boot"], "file": "boot.json"},
            {"names": ["Gameplay", "GamePlay"], "file": "play.json"},
            {"names": ["Broken"], "file": "broken.json"}]})");
        Write("boot.json",
              R"({"objects": [{"name": "BootThing", "components": [{"type": "Recorder", "label": "boot"}]}]})");
        Write("play.json",
              R"({"objects": [{"name": "Track", "components": [{"type": "Recorder", "label": "play"}]}]})");
        Write("broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "hits": true}]}]})");
        // The constructor reads registry.json, so the files must exist by now.
        manager = std::make_unique<SceneManager>(world, dir);
        ASSERT_TRUE(manager->LoadNow(0));
    }
    void TearDown() override {
        manager.reset();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
    World world;
    std::unique_ptr<SceneManager> manager;
};

// Loading by the second name gives a scene that answers to both, yet its name() is the first one
// listed. /BootThing must be gone: the switch replaces the scene and does not add to it.
TEST_F(Scenes, TwoNamesLoadOneSceneAtTheEndOfTheFrame) {
    EXPECT_TRUE(manager->IsActive("Boot"));
    ASSERT_TRUE(manager->LoadScene("GamePlay"));
    EXPECT_TRUE(manager->IsActive("Boot"));  // not before the frame ends
    world.Frame(0.016);
    EXPECT_TRUE(manager->IsActive("Gameplay"));
    EXPECT_TRUE(manager->IsActive("GamePlay"));
    EXPECT_EQ(world.activeScene().name(), "Gameplay");
    EXPECT_EQ(world.Find("/BootThing"), nullptr);
    EXPECT_NE(world.Find("/Track"), nullptr);
}

// The name is known, so LoadScene accepts it; the bad field shows only when the frame does the
// load, which logs file and line and keeps Boot. An unknown name is refused at the call instead,
// with false or a null operation.
TEST_F(Scenes, ABrokenSceneLeavesTheCurrentOneRunning) {
    EXPECT_TRUE(manager->LoadScene("Broken"));
    world.Frame(0.016);
    EXPECT_TRUE(manager->IsActive("Boot"));
    EXPECT_NE(world.Find("/BootThing"), nullptr);
    EXPECT_EQ(Log::CountContaining("broken.json:1:"), 1u);
    EXPECT_EQ(Log::CountContaining("field hits: expected an integer, got a bool"), 1u);
    EXPECT_FALSE(manager->LoadScene("Nowhere"));
    EXPECT_EQ(manager->LoadSceneAsync("Nowhere"), nullptr);
}

// Deterministic mode makes the frame count exact: progress is 0 until a frame runs, the first
// frame loads and switches, and completion is checked after a second.
TEST_F(Scenes, BackgroundLoadReportsReadyForOneFrameThenSwitches) {
    manager->SetDeterministic(true);
    auto op = manager->LoadSceneAsync("Gameplay");
    ASSERT_NE(op, nullptr);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    EXPECT_FALSE(op->isDone());
    world.Frame(0.016);  // ready during this frame, switched at its end
    EXPECT_TRUE(manager->IsActive("Gameplay"));
    world.Frame(0.016);
    EXPECT_TRUE(op->isDone());
}

// Waits, in real time, for a prepared build on its worker.
bool WaitPrepared(const SceneManager& manager, const char* name) {
    // Waits at least ten seconds, 10000 sleeps of 1 ms, before giving up. A failed build counts as
    // prepared too, which the tests with Broken rely on.
    for (int i = 0; i < 10000 && !manager.Prepared(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked once more, so a build that finishes during the last sleep still counts.
    return manager.Prepared(name);
}

TEST_F(Scenes, APreparedSceneWaitsUnseenThenIsReadyInTheFrameItsLoadStarts) {
    // Earlier tests in the process may have left "play." entries, which the prefix check below
    // would take for an early wake.
    Calls().clear();
    manager->Prepare("Gameplay");
    ASSERT_TRUE(WaitPrepared(*manager, "GamePlay")) << "either name";
    world.Frame(0.016);
    EXPECT_TRUE(manager->IsActive("Boot"));
    EXPECT_EQ(world.Find("/Track"), nullptr);
    // rfind from position 0 matches only at the start: "play.Awake" fails the check, "boot.Update"
    // passes.
    for (const std::string& call : Calls())
        EXPECT_NE(call.rfind("play.", 0), 0u) << call << ": nothing of the prepared scene wakes before its load";
    auto op = manager->LoadSceneAsync("GamePlay");
    ASSERT_NE(op, nullptr);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "ready at once";
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(manager->Prepared("Gameplay")) << "taken by the load";
    world.Frame(0.016);  // switched at the end of this frame
    EXPECT_TRUE(manager->IsActive("Gameplay"));
    EXPECT_NE(world.Find("/Track"), nullptr);
    world.Frame(0.016);
    EXPECT_TRUE(op->isDone());
}

// The systems may make ahead what a prepared scene's first frame needs: they see its objects
// once, at the first frame that finds the build finished, before anything of it wakes; a build
// that failed is not shown to them.
TEST_F(Scenes, TheSystemsSeeAPreparedBuildOnceBeforeItsLoad) {
    struct Listener : EngineSystem {
        std::vector<std::string> seen;
        void ScenePrepared(const Scene& next) override {
            seen.push_back(next.name() + (next.Find("/Track") ? " with /Track" : " without /Track"));
        }
    } listener;
    // The world is given the address of a local, so the listener must be removed again before the
    // test returns.
    world.AddSystem(&listener);
    Calls().clear();
    manager->Prepare("Gameplay");
    ASSERT_TRUE(WaitPrepared(*manager, "Gameplay"));
    EXPECT_TRUE(listener.seen.empty()) << "only in a frame, on the main thread";
    world.Frame(0.016);
    world.Frame(0.016);
    // Two frames ran but there is one entry: the second frame must not show the same build again.
    EXPECT_EQ(listener.seen, std::vector<std::string>{"Gameplay with /Track"});
    for (const std::string& call : Calls()) EXPECT_NE(call.rfind("play.", 0), 0u) << call << ": nothing of it wakes";
    EXPECT_TRUE(manager->Prepared("Gameplay")) << "still waiting for its load";
    auto op = manager->LoadSceneAsync("Gameplay");
    EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "the build they saw is the one loaded";
    world.Frame(0.016);
    EXPECT_TRUE(manager->IsActive("Gameplay"));

    manager->Prepare("Broken");
    ASSERT_TRUE(WaitPrepared(*manager, "Broken"));
    world.Frame(0.016);
    EXPECT_EQ(listener.seen.size(), 1u) << "a failed build is not shown";
    world.RemoveSystem(&listener);
}

TEST_F(Scenes, NothingIsPreparedForAnUnknownNameOrADeterministicRun) {
    manager->Prepare("Nowhere");
    EXPECT_FALSE(manager->Prepared("Nowhere"));
    manager->SetDeterministic(true);
    manager->Prepare("Gameplay");
    // Gives a build started by mistake time to finish, so that the check after it would catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(manager->Prepared("Gameplay"));
    // Its load is the ordinary one: at the start of the next frame, not at once.
    auto op = manager->LoadSceneAsync("Gameplay");
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
}

// Preparing one scene and loading another leaves the other to load as ever.
TEST_F(Scenes, ALoadOfAnotherSceneIgnoresThePreparedOne) {
    manager->Prepare("Broken");
    ASSERT_TRUE(WaitPrepared(*manager, "Broken"));
    auto op = manager->LoadSceneAsync("Gameplay");
    // Sleeps in real time between frames, since this load is built in the background; the switch
    // ends the loop early.
    for (int i = 0; i < 1000 && !manager->IsActive("Gameplay"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        world.Frame(0.016);
    }
    EXPECT_TRUE(manager->IsActive("Gameplay"));
    EXPECT_TRUE(manager->Prepared("Broken"));
    EXPECT_EQ(Log::CountContaining("Scene load failed"), 0u);
}

// The ready point is visible to the game's own code in the frame before the switch.
class ProgressProbe : public Component {
    TB_COMPONENT_TYPE(ProgressProbe)
public:
    // Static because the switch destroys the probe along with Boot, and the test reads the values
    // afterwards. It also outlasts the test, hence the clear() before use.
    static inline std::vector<float> seen;
    std::shared_ptr<AsyncOperation> op;
    void Update() override {
        // The first Update starts the load and later ones note its progress, so the last entry is
        // the value just before the switch.
        if (!op)
            op = SceneManager::Get().LoadSceneAsync("Gameplay");
        else
            seen.push_back(op->progress());
    }
};
TB_REGISTER_COMPONENT(ProgressProbe)

TEST_F(Scenes, ProgressReachesPointNineBeforeTheSwitch) {
    manager->SetDeterministic(true);
    ProgressProbe::seen.clear();
    GameObject::Create("Probe").AddComponent<ProgressProbe>();
    for (int i = 0; i < 4; ++i) world.Frame(0.016);
    ASSERT_FALSE(ProgressProbe::seen.empty());
    EXPECT_FLOAT_EQ(ProgressProbe::seen.back(), 0.9f);
    EXPECT_TRUE(manager->IsActive("Gameplay"));
}

// Two switches, ending in a fresh Boot. A newly made Recorder would carry the label "?", so
// finding "music" shows that the object kept its state.
TEST_F(Scenes, PersistentObjectsSurviveLoads) {
    GameObject& music = GameObject::Create("Music");
    music.AddComponent<Recorder>().label = "music";
    GameObject::DontDestroyOnLoad(music);
    manager->LoadScene("Gameplay");
    world.Frame(0.016);
    manager->LoadScene("Boot");
    world.Frame(0.016);
    ASSERT_NE(world.Find("/Music"), nullptr);
    EXPECT_EQ(world.Find("/Music")->GetComponent<Recorder>()->label, "music");
}

// Stands outside the fixture, whose setup needs a good registry. An empty names list makes the
// constructor throw, and the message must point to file and line; getting past the constructor is
// itself a failure.
TEST(SceneRegistry, ABadRegistryNamesTheFile) {
    Log::SetEcho(false);
    fs::path dir = fs::temp_directory_path() / ("tb-registry-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "registry.json") << R"({"scenes": [{"names": [], "file": "x.json"}]})";
    World world;
    try {
        SceneManager manager(world, dir);
        ADD_FAILURE() << "a bad registry was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("registry.json:1:"), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tb::test
