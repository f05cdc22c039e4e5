// The cut-scene trigger and its signals, the fade volume and the skip buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "cutscenes/CutScene.h"
#include "cutscenes/Fading.h"
#include "cutscenes/Skip.h"
#include "hud/UIManager.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/rig/ThirdPersonCamera.h"
#include "platform/scene/Errors.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Calls the cut-scene trigger, its signals, the fade volume and the skip buttons directly, then
// checks which objects are active, where the player stands and what time the timeline shows.
// CutSceneFixture wires a trigger to named plain objects, and the CurrentLevel preference picks
// the cut-scene. Waits and fades advance with world.Frame, so those tests step time through Run in
// frames of kFrame seconds. SkipFixture needs no frames, because a skip sets the timeline's time
// at once. Prefs and UIManager::instance outlive a single test, so each TearDown clears the one
// its tests may have set.
constexpr double kFrame = 0.1;

class CutSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        prefs = PrefStore::InMemory();
        // Prefs is handed a raw pointer to the fixture's own store, so TearDown has to detach it
        // before the store is destroyed.
        Prefs::Use(prefs.get());
        trigger = &GameObject::Create("Trigger").AddComponent<CutScene>();
        for (const char* name : {"Mission", "Particle", "NextMission", "TPCamera", "Player", "Pose", "TPControls"})
            objects[name] = &GameObject::Create(name);
        objects["NextMission"]->SetActive(false);
        objects["TPCamera"]->AddComponent<ThirdPersonCamera>();
        objects["Pose"]->transform().SetPosition({4, 0, 7});
        objects["Pose"]->transform().SetEulerAngles({0, 90, 0});
        trigger->mission = objects["Mission"];
        trigger->Particle = objects["Particle"];
        trigger->NextMission = objects["NextMission"];
        trigger->MainCameraTPS = objects["TPCamera"];
        trigger->ControlPlayer = objects["Player"];
        trigger->PositionChange = objects["Pose"];
        trigger->TP_Controls = objects["TPControls"];
        // The level number indexes this list, so the valid levels here are 0 to 2. The scenes
        // start inactive, so an active one proves that the trigger started it.
        for (int i = 0; i < 3; ++i) {
            GameObject& scene = GameObject::Create("CutScene" + std::to_string(i));
            scene.SetActive(false);
            trigger->CutScene01.push_back(Ref<GameObject>(&scene));
        }
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Prefs::Use(nullptr);
    }

    void Run(double seconds) {
        // Rounded, not truncated: 1.9 / 0.1 can land just under 19 in floating point, and a cast
        // would then drop a frame.
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    Collider& Visitor(const std::string& tag) {
        GameObject& o = GameObject::Create("Visitor");
        o.SetTag(tag);
        return o.AddComponent<BoxCollider>();
    }
    // The name must be one that SetUp created; operator[] would insert a null pointer for any
    // other.
    bool active(const char* name) { return objects[name]->activeSelf(); }

    World world;
    std::unique_ptr<PrefStore> prefs;
    CutScene* trigger = nullptr;
    std::map<std::string, GameObject*> objects;
};

// The flags tell whether each object is still active after the player's entry: level 0 takes the
// controls but leaves the player, level 2 takes both.
struct EntryCase {
    int level;
    bool controlsAfter, playerAfter;
};

TEST_F(CutSceneFixture, APlayerEntryStartsTheLevelsCutSceneAndTakesWhatThatLevelTakes) {
    const EntryCase cases[] = {{0, false, true}, {1, true, true}, {2, false, false}};
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.level);
        // gtest has already run SetUp once. Running it again for each row points the trigger,
        // objects and prefs at a fresh set, so what one level switched off cannot pass for the
        // next level's result. The earlier objects stay in the same world but are no longer read.
        SetUp();
        Prefs::SetInt("CurrentLevel", c.level);
        trigger->OnTriggerEnter(Visitor("Car"));
        EXPECT_TRUE(active("Particle"));  // only the player starts it
        trigger->OnTriggerEnter(Visitor("Player"));
        EXPECT_FALSE(active("Particle"));
        EXPECT_TRUE(trigger->CutScene01[c.level]->activeSelf());
        EXPECT_EQ(active("TPControls"), c.controlsAfter);
        EXPECT_EQ(active("Player"), c.playerAfter);
        trigger->OnTriggerEnter(Visitor("Player"));  // again: still the one cut-scene
        EXPECT_TRUE(trigger->CutScene01[c.level]->activeSelf());
    }
}

TEST_F(CutSceneFixture, ALevelBeyondTheCutScenesStopsAfterHidingTheMarker) {
    Prefs::SetInt("CurrentLevel", 7);
    // Index 7 into three cut-scenes throws. The checks below pin the order: the marker is already
    // hidden by then, while the controls are still on.
    EXPECT_THROW(trigger->OnTriggerEnter(Visitor("Player")), IndexOutOfRange);
    EXPECT_FALSE(active("Particle"));
    EXPECT_TRUE(active("TPControls"));
}

TEST_F(CutSceneFixture, TheFirstLevelsSignalsHandTheCameraAndControlsBack) {
    auto* camera = objects["TPCamera"]->GetComponent<ThirdPersonCamera>();
    trigger->Level1StartSignal();
    EXPECT_FALSE(camera->enabled());
    // Switched off by hand, as an entry at level 0 would leave them, so that the signal has
    // something to restore.
    objects["TPControls"]->SetActive(false);
    trigger->Level1Signal();
    EXPECT_TRUE(active("TPControls"));
    EXPECT_FALSE(active("Mission"));
    EXPECT_TRUE(active("NextMission"));
    EXPECT_TRUE(camera->enabled());
}

TEST_F(CutSceneFixture, TheThirdLevelsSignalPlacesThePlayerAndShowsItTwoGameSecondsLater) {
    objects["Player"]->SetActive(false);
    objects["TPControls"]->SetActive(false);
    // No frame runs before the two pose checks, so the coroutine must place the player in its
    // first stretch, ahead of the wait.
    trigger->StartCoroutine(trigger->Level3Signal());
    EXPECT_EQ(objects["Player"]->transform().position(), glm::vec3(4, 0, 7));
    EXPECT_NEAR(objects["Player"]->transform().eulerAngles().y, 90.0f, 1e-3f);
    // Fifty frames at scale 0 add no game time. After that, 1.9 s falls short of the two seconds
    // and 2.1 s in total is past them.
    Time::SetTimeScale(0);
    Run(5);
    EXPECT_FALSE(active("Player"));  // paused: the wait stands still
    Time::SetTimeScale(1);
    Run(1.9);
    EXPECT_FALSE(active("Player"));
    Run(0.2);
    EXPECT_TRUE(active("Player"));
    EXPECT_TRUE(active("TPControls"));
    EXPECT_TRUE(active("NextMission"));
    EXPECT_FALSE(active("Mission"));
}

TEST_F(CutSceneFixture, AFadeVolumeClearsBlackOverOneGameSecondPerEntry) {
    auto& image = GameObject::Create("Fade").AddComponent<UiImage>();
    auto& volume = GameObject::Create("FadeVolume").AddComponent<Fading>();
    volume.img = Ref<UiImage>(&image);
    volume.OnTriggerEnter(Visitor("Car"));
    EXPECT_EQ(image.color, Color(1.0f));
    volume.OnTriggerEnter(Visitor("Player"));
    EXPECT_EQ(image.color, Color(0, 0, 0, 1));
    // Five frames of 0.1 s take the alpha from 1 to about 0.5, while the colour stays black.
    Run(0.5);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
    EXPECT_EQ(image.color.r, 0.0f);
    // At 1.5 s the fade is over and its coroutine gone. The 0.11 bound leaves room for one 0.1
    // step, since the fade may end without writing an exact 0.
    Run(1.0);
    EXPECT_GE(image.color.a, 0.0f);  // the last alpha set was not negative
    EXPECT_LT(image.color.a, 0.11f);
    EXPECT_EQ(world.runningCoroutines(), 0u);
}

class SkipFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        director = &GameObject::Create("Director");
        director->SetActive(false);
        player = &director->AddComponent<TimelinePlayer>();
        player->duration = 60;
        button = &GameObject::Create("SkipButton");
        button->SetActive(false);
        GameObject& skipObject = GameObject::Create("Skip");
        // Inactive while the component is added and wired, so the button appears only when a test
        // activates this object.
        skipObject.SetActive(false);
        skip = &skipObject.AddComponent<Skip>();
        skip->_currentDirector = Ref<TimelinePlayer>(player);
        skip->SkipBtn = button;
        skip->_timeToSkipTo = 12.5f;
    }
    // The instance is static; left set, it would refer to a HUD of a world that is gone when the
    // next test starts.
    void TearDown() override { UIManager::instance = {}; }

    World world;
    GameObject* director = nullptr;
    TimelinePlayer* player = nullptr;
    GameObject* button = nullptr;
    Skip* skip = nullptr;
};

TEST_F(SkipFixture, EnablingShowsTheButtonAndTheButtonsJumpTheTimeline) {
    director->SetActive(true);
    skip->gameObject().SetActive(true);
    EXPECT_TRUE(button->activeSelf());
    for (const char* op : {"SkipBtn3", "Skipbtn5", "Skipbtn6", "Skipbtn6_1", "Skipbtn8", "Skipbtn8_1", "SkipBtn9",
                           "Skipbtn9_1", "Skipbtn9_2"}) {
        SCOPED_TRACE(op);
        // Back to 0 each time, so that 12.5 can only come from the op under test and not from the
        // one before.
        player->SetTime(0);
        TypeOf<Skip>().FindOp(op, ArgKind::None)->call(*skip, Value());
        EXPECT_DOUBLE_EQ(player->time(), 12.5);
        EXPECT_TRUE(button->activeSelf());  // only the first skip hides a button
    }
}

TEST_F(SkipFixture, TheFirstSkipJumpsToItsFixedTimeAndHidesTheHudButton) {
    GameObject& hudObject = GameObject::Create("HUD");
    GameObject& hudSkip = GameObject::Create("HudSkip");
    auto& hud = hudObject.AddComponent<UIManager>();
    hud.Skipbtn = Ref<GameObject>(&hudSkip);
    director->SetActive(true);
    EXPECT_THROW(skip->SkipBtn1(), MissingReference);  // no HUD registered yet: the time is still set
    // The fixed time wins over _timeToSkipTo, which the fixture set to 12.5. It is written before
    // the HUD lookup throws, so the jump survives a missing HUD.
    EXPECT_DOUBLE_EQ(player->time(), 22.78333282470703);
    EXPECT_TRUE(hudSkip.activeSelf());
    UIManager::instance = Ref<UIManager>(&hud);
    skip->SkipBtn1();
    // A second press, with the button already hidden, must change nothing.
    skip->SkipBtn1();
    EXPECT_DOUBLE_EQ(player->time(), 22.78333282470703);
    EXPECT_FALSE(hudSkip.activeSelf());
}

}  // namespace
}  // namespace tb
