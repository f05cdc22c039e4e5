/*
 * Gives story tests a fixture that points the static services at objects it owns, clears the
 * registered managers and writes a small scene registry to disk. A test then calls BuildLevel,
 * BuildHud and StartFacade itself, or StartStory and PlayStory, which chain them in the order they
 * need. The builders only create and connect objects; the components start with the next frame, so
 * references can still be changed before it. TearDown detaches the services again and deletes the
 * folder.
 */
#pragma once
// A small story scene built in code: the level set-up with eleven level trees and spawn
// poses, the walker, two vehicles with their interaction colliders, overlays, cameras and the
// marker HUD; optionally the story HUD with its panels and the simulated ad network, and a
// scene registry holding "Boot", "Main_menu" and "NewMode". Frames of 0.25 s keep game time
// exact, so waits compare with ==.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../platform/ads/TestAdConfig.h"
#include "ads/AdManager.h"
#include "hud/UIManager.h"
#include "platform/ads/AdEventPump.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Log.h"
#include "platform/nav/NavigationHud.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/VehicleController.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "story/LevelManager.h"

namespace tb::test {

// Keeps every event name it is handed, in order.
class RecordedAnalytics : public AnalyticsService {
public:
    // Copies the text into a string, because the view need not stay valid after the call.
    void LogEvent(std::string_view name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

class StoryWorld : public ::testing::Test {
protected:
    // A quarter is a power of two, so adding it up has no rounding error, unlike steps of 0.1.
    static constexpr double kDt = 0.25;
    static constexpr int kLevels = 11;
    static constexpr int kInteractionLayer = 11;

    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        Analytics::ResetCounts();
        Analytics::Use(&analytics);
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        // These registrations are static, so one left by an earlier test would otherwise still be
        // there when this test builds its own.
        LevelManager::instance.Reset();
        UIManager::instance.Reset();
        AdManager::instance.Reset();
        MakeRegistry();
    }
    // Goes from user to used: the pump holds the network, so it is destroyed first. The analytics
    // and preference services are detached here, while the members they point to still exist;
    // those die only with the fixture.
    void TearDown() override {
        pump.reset();
        net.reset();
        scenes.reset();
        AdManager::instance.Reset();
        Analytics::Use(nullptr);
        Prefs::Use(nullptr);
        Time::SetTimeScale(1);
        std::filesystem::remove_all(dir);
    }

    void Run(double seconds) {
        // The small tolerance stops a rounding error from adding a frame. A part frame rounds up:
        // Run(1) gives four frames, Run(0.3) gives two and Run(0) none.
        for (double t = 0; t < seconds - 1e-9; t += kDt) world.Frame(kDt);
    }
    void Frame() { world.Frame(kDt); }

    // Activity is set before the caller adds components, so those on an object made with active =
    // false are added while it is already inactive.
    static GameObject& Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject& o = GameObject::Create(name, parent);
        o.SetActive(active);
        return o;
    }
    static GameObject& Spawn(const std::string& name, glm::vec3 position, float yaw, GameObject* parent) {
        GameObject& o = Make(name, parent);
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles({0, yaw, 0});
        return o;
    }
    // Needs `cars` set, as BuildLevel does before its loop. Cars 0 and 1 stand at x = -5 and x =
    // 5.
    GameObject& Vehicle(int i) {
        GameObject& car = Spawn("Car" + std::to_string(i), {-5.0f + 10.0f * i, 1, 0}, 0, cars);
        car.SetTag("Car");
        auto& body = car.AddComponent<Rigidbody>();
        // Nothing in this scene holds the cars up, so with gravity on they would fall as frames
        // run.
        body.useGravity = false;
        car.AddComponent<BoxCollider>().size = {2, 1, 4};
        // Driving() reads this flag, so a new car counts as not being driven until something
        // enables its controller.
        car.AddComponent<VehicleController>().SetEnabled(false);
        // BuildLevel finds this child by its name to fill CarsColliders. Its trigger box is one
        // unit larger than the body on each axis, so it reaches out past the car.
        GameObject& interact = Make("Interact", &car);
        interact.SetLayer(kInteractionLayer);
        auto& box = interact.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {3, 2, 5};
        return car;
    }

    // The level set-up and everything it references; its Start runs with the next frame.
    LevelManager& BuildLevel() {
        GameObject& levelsRoot = Make("Levels");
        GameObject& spawns = Make("Spawns");
        lm = &Make("LevelManager").AddComponent<LevelManager>();
        for (int n = 0; n < kLevels; ++n) {
            lm->Levels.push_back(&Make("Level" + std::to_string(n), &levelsRoot, false));
            // Each spawn gets a pose of its own, so a test can tell which one was used: n = 3
            // gives position (130, 2, 53) and a yaw of 30. Index n belongs to Levels[n].
            lm->PlayerSpawnLocation.push_back(
                &Spawn("Spawn" + std::to_string(n), {100.0f + 10.0f * n, 2, 50.0f + n}, 10.0f * n, &spawns));
        }
        player = &Spawn("Player", {0, 1, -10}, 0, nullptr);
        player->SetTag("Player");
        player->SetLayer(10);
        // Must come before the loop, since Vehicle() makes its cars children of this object.
        cars = &Make("Cars");
        for (int i = 0; i < 2; ++i) {
            GameObject& car = Vehicle(i);
            // Cars, Target and CarsColliders run in parallel: index i means the same car in all
            // three.
            lm->Cars.push_back(&car);
            lm->Target.push_back(&Make("LookAt", &car));
            lm->CarsColliders.push_back(car.FindChild("Interact"));
        }
        lm->Player = player;
        lm->CarCamera = &Make("CarCamera", nullptr, false);
        rig = &Make("CameraRig").AddComponent<FreeLookCamera>();
        lm->CameraRig = rig;
        lm->CarControlls = &Make("CarControlls", nullptr, false);
        lm->TP_controls = &Make("TP_controls", nullptr, false);
        lm->CarLocation8 = &Spawn("CarLocation8", {-300, 3, 40}, 90, nullptr);
        lm->CutScene8 = &Make("CutScene8", nullptr, false);
        lm->JointCar = &Make("JointCar", nullptr, false);
        lm->Rope = &Make("Rope", nullptr, false);
        lm->GarageDoor = &Make("GarageDoor");
        GameObject& marker = Make("MarkerHud");
        nav = &marker.AddComponent<NavigationHud>();
        lm->MarkerHud = &marker;
        // The scene's own marker target, which levels that do not set one keep.
        sceneMarker = &Make("SceneMarkerTarget");
        nav->SetPlayer(sceneMarker);
        return *lm;
    }

    // The story HUD with its panels; needs a running facade for its first start step.
    UIManager& BuildHud() {
        GameObject& canvas = Make("Canvas");
        hudCanvas = &canvas.AddComponent<Canvas>();
        hud = &Make("HUD").AddComponent<UIManager>();
        // Makes an inactive child of the canvas. The exceptions are switched on by hand
        // afterwards: the first license and the two mirror buttons.
        auto panel = [&](const char* name) { return Ref<GameObject>(&Make(name, &canvas, false)); };
        hud->UICanvase = &canvas;
        hud->IntractableBtn = panel("IntractableBtn");
        hud->LevelFailPanel = panel("LevelFailPanel");
        hud->LevelComplete = panel("LevelComplete");
        hud->Car_controllers = panel("Car_controllers");
        hud->TP_Controllers = panel("TP_Controllers");
        hud->LicensePanel = panel("LicensePanel");
        // The temporary string behind c_str() lives until the end of the statement, long enough
        // for the panel to be made from it.
        for (int i = 0; i < 3; ++i) hud->Licenses.push_back(panel(("License" + std::to_string(i)).c_str()));
        hud->Licenses[0]->SetActive(true);
        // One price for each of the three license panels.
        hud->LicensePrice = Array<int>{300, 400, 600};
        hud->BuyPanel = panel("BuyPanel");
        hud->PriceText = &panel("PriceText")->AddComponent<Text>();
        hud->BuyBtn = panel("BuyBtn");
        hud->BuyBtn->AddComponent<Button>();
        hud->NotEnoughCoinsPanel = panel("NotEnoughCoinsPanel");
        for (int i = 0; i < 2; ++i) {
            hud->LeftMirror.push_back(panel(("LeftMirror" + std::to_string(i)).c_str()));
            hud->RightMirror.push_back(panel(("RightMirror" + std::to_string(i)).c_str()));
        }
        hud->LeftMirrorBtn = panel("LeftMirrorBtn");
        hud->RightMirrorBtn = panel("RightMirrorBtn");
        hud->LeftMirrorBtn->SetActive(true);
        hud->RightMirrorBtn->SetActive(true);
        hud->GetIn = panel("GetIn");
        hud->PausePanel = panel("PausePanel");
        hud->CarBuyPanel = panel("CarBuyPanel");
        hud->Car_NotEnoughCoinsPanel = panel("Car_NotEnoughCoinsPanel");
        hud->Car2GetIn = panel("Car2GetIn");
        hud->fadeINOut = panel("fadeINOut");
        hud->LoadingPanel = panel("LoadingPanel");
        hud->Percentage = &panel("Percentage")->AddComponent<Text>();
        hud->ObjectivePanel = panel("ObjectivePanel");
        hud->ObjectiveText = &panel("ObjectiveText")->AddComponent<Text>();
        hud->CoinsText = &panel("CoinsText")->AddComponent<Text>();
        // Kept the same length as Levels, one text per level index.
        for (int n = 0; n < kLevels; ++n) hud->LevelsObjectives.push_back("Objective " + std::to_string(n));
        return *hud;
    }

    // The simulated ad network and a facade, started with the next frame.
    AdManager& StartFacade() {
        config = TestAdConfig();
        // With both latencies at zero, tests need not run extra game time to wait for the network.
        config.network.latency = 0;
        config.network.initLatency = 0;
        AdConfig::Use(config);
        net = std::make_unique<SimulatedAdNetwork>(config);
        // The network is installed and its pump running before the AdManager exists, so the
        // component finds both in place when it starts.
        AdSdk::Use(net.get());
        pump = std::make_unique<AdEventPump>(world, *net);
        return GameObject::Create("Ads").AddComponent<AdManager>();
    }
    // Call only after StartFacade, which creates the network. An unknown counter name fails the
    // test and names the counter.
    long long AdCount(const std::string& name) const {
        long long v = -1;
        EXPECT_TRUE(net->Counter(name, v)) << name;
        return v;
    }

    // Level, HUD and facade started on `level`: the objective is up and the game paused.
    void StartStory(int level) {
        // Stored before the frame below, in which the level set-up starts, so the chosen level is
        // already there to be read.
        Prefs::SetInt("CurrentLevel", level);
        BuildLevel();
        BuildHud();
        // Needs both builders to have run, and must come before the frame that starts the HUD.
        hud->CutScene8 = lm->CutScene8;  // the story scene hands the HUD the level's cut-scene
        StartFacade();
        Frame();
        ASSERT_EQ(UIManager::instance.get(), hud);
    }
    // ... and dismissed, so game time runs.
    void PlayStory(int level) {
        StartStory(level);
        hud->ObjectiveOKbtn();
    }

    // A collider on a new object of that tag, handed to trigger callbacks as the step would.
    Collider& Visitor(const std::string& tag) {
        GameObject& o = Make("Visitor" + std::to_string(++visitors));
        o.SetTag(tag);
        return o.AddComponent<BoxCollider>();
    }
    // Neither helper checks for a missing component, so pass cars that have a controller and a
    // body, such as those from Vehicle().
    static bool Driving(const Ref<GameObject>& car) { return car->GetComponent<VehicleController>()->enabled(); }
    static void SetSpeed(const Ref<GameObject>& car, glm::vec3 v) { car->GetComponent<Rigidbody>()->SetVelocity(v); }

    // Declared first so that it is destroyed last: the physics system, scene manager and ad pump
    // below are all built on this world.
    World world;
    PhysicsSystem physics{world};
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<PrefStore> prefs;
    RecordedAnalytics analytics;
    AdConfig config;
    std::unique_ptr<SimulatedAdNetwork> net;
    std::unique_ptr<AdEventPump> pump;
    std::filesystem::path dir;

    // Plain pointers to things living in the world, not owned here. They stay null until
    // BuildLevel or BuildHud fills them in.
    LevelManager* lm = nullptr;
    UIManager* hud = nullptr;
    Canvas* hudCanvas = nullptr;
    GameObject* player = nullptr;
    GameObject* cars = nullptr;
    GameObject* sceneMarker = nullptr;
    FreeLookCamera* rig = nullptr;
    NavigationHud* nav = nullptr;
    int visitors = 0;

private:
    void MakeRegistry() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their names, which would turn into subfolders. With
        // process id 4711, suite "All/Story" and test "Runs/0" give
        // "tb-story-4711-All_Story-Runs_0"; the id keeps test processes running side by side
        // apart.
        std::replace(name.begin(), name.end(), '/', '_');
        dir = std::filesystem::temp_directory_path() / ("tb-story-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(dir);
        // The files are written before the scene manager is given the folder.
        Write("registry.json", R"({"scenes": [{"names": ["Boot"], "file": "boot.json"},
                                              {"names": ["Main_menu"], "file": "menu.json"},
                                              {"names": ["NewMode"], "file": "story.json"}]})");
        Write("boot.json", R"({"objects": []})");
        Write("menu.json", R"({"objects": [{"name": "MenuThing"}]})");
        Write("story.json", R"({"objects": [{"name": "StoryThing"}]})");
        scenes = std::make_unique<SceneManager>(world, dir);
        scenes->SetDeterministic(true);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight after.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

}  // namespace tb::test
