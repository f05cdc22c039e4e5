/*
 * Checks when a checkpoint's event fires, how its markers change over time, how the player gets in
 * and out of vehicles, and the steps of levels 6 and 8. Tests build a level or a whole story, add
 * a checkpoint, and call its methods directly instead of moving bodies into its volume. Results
 * are read from a counter listening to the event, from active flags and transforms, and from the
 * stored preferences. The order of set-up matters: a preference set before the first frame is
 * there for the level's start, and one set after it overrides what that start did.
 */
#include "Probes.h"
#include "StoryWorld.h"
#include "story/CheckPoint.h"

namespace tb::test {
namespace {

class CheckPointTest : public StoryWorld {
protected:
    // A checkpoint whose marker is on and whose next marker is off; firing is counted.
    CheckPoint& MakeCheckPoint() {
        GameObject& volume = Make("CheckPoint");
        cp = &volume.AddComponent<CheckPoint>();
        cp->Target = &Make("Target");
        // Particle sits under Target but has its own active flag, which is why the tests check the
        // two separately.
        cp->Particle = &Make("Particle", cp->Target.get());
        cp->NextTarget = &Make("NextTarget", nullptr, false);
        cp->CutScenes = &Make("CutScenes", nullptr, false);
        cp->LocationToSpawnPlayer = &Spawn("GetOff", {40, 2, 60}, 45, nullptr);
        counter = &Make("Counter").AddComponent<CallCounter>();
        // Each firing adds one to the counter's calls, so the tests can tell one firing from two.
        counter->Listen(cp->Trriger);
        return *cp;
    }
    int fired() const { return counter->calls; }

    // Both stay null until MakeCheckPoint runs, and fired() reads through counter, so call that
    // first.
    CheckPoint* cp = nullptr;
    CallCounter* counter = nullptr;
};

// --- when the event fires --------------------------------------------------------------------

TEST_F(CheckPointTest, WalkerFiresOncePerEntry) {
    BuildLevel();
    MakeCheckPoint();
    Frame();
    Collider& walker = Visitor("Player");
    cp->OnTriggerEnter(walker);
    // Five stays after one entry must add nothing: for the walker only the entry counts.
    for (int i = 0; i < 5; ++i) cp->OnTriggerStay(walker);
    EXPECT_EQ(fired(), 1) << "staying inside does not fire again";
    cp->OnTriggerEnter(walker);
    EXPECT_EQ(fired(), 2);
    cp->OnTriggerEnter(Visitor("Car"));
    cp->OnTriggerEnter(Visitor("Untagged"));
    EXPECT_EQ(fired(), 2) << "only the walker fires on entry";
}

struct StayRow {
    const char* name;
    int level;
    // Must be 0 or 1, since the test finds the other vehicle as 1 - carSelected.
    int carSelected;
    float drivenSpeed;  // of Cars[carSelected]
    const char* tag;    // of the collider inside
    int firings;        // per stay step
};

class CheckPointStay : public CheckPointTest, public ::testing::WithParamInterface<StayRow> {};

// A stay is tested on the driven vehicle's speed, whichever vehicle is in the volume; level 9
// also fires for every vehicle step.
TEST_P(CheckPointStay, FiresPerStep) {
    const StayRow row = GetParam();
    BuildLevel();
    MakeCheckPoint();
    // Stored before the frame so that the level starts with the row's level.
    Prefs::SetInt("CurrentLevel", row.level);
    Frame();
    // The selection and the speeds are set after the frame, so nothing done at the level's start
    // can replace them.
    Prefs::SetInt("CarSelected", row.carSelected);
    SetSpeed(lm->Cars[row.carSelected], {0, 0, row.drivenSpeed});
    // The other vehicle stands still to expose a check on the wrong one. With carSelected 1 at
    // speed 4, vehicle 0 is at rest, and reading its speed would fire where the row expects 0.
    SetSpeed(lm->Cars[1 - row.carSelected], {0, 0, 0});
    Collider& inside = Visitor(row.tag);
    cp->OnTriggerStay(inside);
    EXPECT_EQ(fired(), row.firings);
    cp->OnTriggerStay(inside);
    EXPECT_EQ(fired(), 2 * row.firings) << "every step fires again";
}

// The pair 0.099 and 0.1 pins the limit: the speed must be strictly below 0.1. Level 9 adds its
// own firing to that test, so a stopped car gives 1 + 1 = 2 and a moving one 0 + 1 = 1. The tag is
// checked ahead of both, as the untagged row at level 9 shows.
const StayRow kStays[] = {
    {"StoppedCar", 3, 0, 0.0f, "Car", 1},
    {"CrawlingBelowThreshold", 3, 0, 0.099f, "Car", 1},
    {"AtThresholdDoesNotFire", 3, 0, 0.1f, "Car", 0},
    {"MovingCar", 3, 0, 5.0f, "Car", 0},
    {"ParkedCarInsideWhileDrivenOneMoves", 3, 1, 4.0f, "Car", 0},
    {"DrivenVehicleOneStopped", 5, 1, 0.0f, "Car", 1},
    {"WalkerStayingDoesNotFire", 3, 0, 0.0f, "Player", 0},
    {"UntaggedDoesNotFire", 9, 0, 0.0f, "Untagged", 0},
    {"Level9MovingFiresOnce", 9, 0, 5.0f, "Car", 1},
    {"Level9StoppedFiresTwice", 9, 0, 0.0f, "Car", 2},
};

// The row name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, CheckPointStay, ::testing::ValuesIn(kStays),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CheckPointTest, InteractionButtonFires) {
    BuildLevel();
    MakeCheckPoint();
    cp->IntractableBtn();
    EXPECT_EQ(fired(), 1);
}

TEST_F(CheckPointTest, StayWithoutLevelManagerFiresNothingOutsideLevel9) {
    MakeCheckPoint();
    // Without a level manager there is no driven vehicle to ask for its speed, and the throw comes
    // before any firing.
    EXPECT_THROW(cp->OnTriggerStay(Visitor("Car")), MissingReference);
    EXPECT_EQ(fired(), 0);
}

// --- marker sequences ------------------------------------------------------------------------

TEST_F(CheckPointTest, FunctionAdvancesToTheNextMarkerAfterTwoSeconds) {
    PlayStory(3);
    MakeCheckPoint();
    cp->Function();
    EXPECT_FALSE(cp->Particle->activeSelf()) << "the effect goes at once";
    EXPECT_TRUE(cp->Target->activeSelf());
    // The runs of 1.75 and 0.25 add up to exactly 2 seconds, so the change is held between those
    // two points.
    Run(1.75);
    EXPECT_TRUE(cp->Target->activeSelf());
    EXPECT_FALSE(cp->NextTarget->activeSelf());
    Run(0.25);
    EXPECT_FALSE(cp->Target->activeSelf());
    EXPECT_TRUE(cp->NextTarget->activeSelf());
}

TEST_F(CheckPointTest, FunctionWaitsInGameTime) {
    PlayStory(3);
    MakeCheckPoint();
    cp->Function();
    hud->Pause();
    // Five seconds is well over the wait of two, so a timer on real time would have finished here.
    // The pause began right after the call, so the full two seconds are still owed after resuming.
    Run(5);
    EXPECT_TRUE(cp->Target->activeSelf()) << "paused time does not count";
    hud->ResumeBtn();
    Run(2);
    EXPECT_TRUE(cp->NextTarget->activeSelf());
}

TEST_F(CheckPointTest, Function2StartsTheCutSceneAndNeverTheNextMarker) {
    PlayStory(3);
    MakeCheckPoint();
    cp->Function2();
    EXPECT_FALSE(cp->Particle->activeSelf());
    EXPECT_TRUE(cp->CutScenes->activeSelf());
    Run(1.75);
    EXPECT_TRUE(cp->Target->activeSelf());
    Run(0.25);
    EXPECT_FALSE(cp->Target->activeSelf());
    // Three more seconds leave room for a late change to the next marker to show up.
    Run(3);
    EXPECT_FALSE(cp->NextTarget->activeSelf());
}

TEST_F(CheckPointTest, DeactivatingTheCheckPointStopsItsSequences) {
    PlayStory(3);
    MakeCheckPoint();
    cp->Function();
    Run(1);
    cp->gameObject().SetActive(false);
    // One second of the two had passed. Three more would complete the sequence if it were still
    // running.
    Run(3);
    EXPECT_TRUE(cp->Target->activeSelf());
    EXPECT_FALSE(cp->NextTarget->activeSelf());
}

// --- out of and into a vehicle ---------------------------------------------------------------

TEST_F(CheckPointTest, GetDownFromCarPutsTheWalkerAtTheGetOffPoint) {
    BuildLevel();
    Prefs::SetInt("CurrentLevel", 1);
    MakeCheckPoint();
    Frame();
    // Seats the player in vehicle 1 first, so there is something to leave. Level 1 already drives
    // vehicle 0, which is why that one is still driving afterwards.
    cp->InCar(1);
    cp->GetDownFromCar(1);
    EXPECT_EQ(player->transform().position(), cp->LocationToSpawnPlayer->transform().position());
    // The dot product of two unit quaternions is 1 when the rotations are the same.
    EXPECT_NEAR(glm::dot(player->transform().rotation(), cp->LocationToSpawnPlayer->transform().rotation()), 1, 1e-5);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(Driving(lm->Cars[1]));
    EXPECT_TRUE(Driving(lm->Cars[0])) << "only the vehicle named is stopped";
    EXPECT_TRUE(lm->TP_controls->activeSelf());
    EXPECT_FALSE(lm->CarControlls->activeSelf());
    EXPECT_FALSE(lm->CarCamera->activeSelf());
    EXPECT_EQ(nav->player.get(), player);
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 1) << "keeps the vehicle just left";
    // The camera rig stays on the vehicle although navigation has gone back to the walker.
    EXPECT_EQ(rig->follow.get(), lm->Cars[1].get());
}

TEST_F(CheckPointTest, InCarSeatsThePlayerAndRestartsTheDrivingOverlay) {
    BuildLevel();
    Prefs::SetInt("CurrentLevel", 1);  // starts in vehicle 0, driving overlay up
    MakeCheckPoint();
    auto& overlay = lm->CarControlls->AddComponent<EnableCounter>();
    Frame();
    // Taken after the first frame, so enables from the level's start are not counted against
    // InCar.
    const int before = overlay.enables;
    // Switched on by hand, so that InCar hiding the walker is a visible change.
    player->SetActive(true);
    cp->InCar(1);
    EXPECT_TRUE(Driving(lm->Cars[1]));
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 1);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(overlay.enables, before + 1) << "switched off and on again";
    EXPECT_TRUE(lm->CarControlls->activeSelf());
    EXPECT_TRUE(lm->CarCamera->activeSelf());
    EXPECT_FALSE(lm->TP_controls->activeSelf());
    EXPECT_EQ(rig->follow.get(), lm->Cars[1].get());
    EXPECT_EQ(rig->lookAt.get(), lm->Target[1].get());
    EXPECT_EQ(nav->player.get(), lm->Cars[1].get());
}

TEST_F(CheckPointTest, InCarOutsideTheVehiclesChangesNothing) {
    BuildLevel();
    MakeCheckPoint();
    Frame();
    // The index is rejected before the selection is stored, so a bad call leaves the old vehicle
    // selected.
    EXPECT_THROW(cp->InCar(2), IndexOutOfRange);
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 0);
}

// --- level 6 and level 8 steps ---------------------------------------------------------------

TEST_F(CheckPointTest, Level6RewardAddsCoinsEachTimeAndCompletesTheLevel) {
    PlayStory(6);
    MakeCheckPoint();
    Prefs::SetInt("Coins", 40);
    cp->Level6_1CutSccene();
    // 40 + 500 = 540. The second call pays again, to 1040, although the level is already complete
    // and time has stopped.
    EXPECT_EQ(Prefs::GetInt("Coins"), 540);
    EXPECT_TRUE(hud->LevelComplete->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    cp->Level6_1CutSccene();
    EXPECT_EQ(Prefs::GetInt("Coins"), 1040);
}

TEST_F(CheckPointTest, Level6RewardWithoutHudStillPays) {
    BuildLevel();
    MakeCheckPoint();
    // The coins are added before the HUD is reached: from none stored the balance is 500 even
    // though the call throws.
    EXPECT_THROW(cp->Level6_1CutSccene(), MissingReference);
    EXPECT_EQ(Prefs::GetInt("Coins"), 500);
}

TEST_F(CheckPointTest, Levels8ParksVehicle1AndStartsTheLevelsCutScene) {
    BuildLevel();
    MakeCheckPoint();
    Frame();
    cp->Levels8();
    EXPECT_FALSE(cp->Particle->activeSelf());
    EXPECT_TRUE(lm->CutScene8->activeSelf());
    // The level's own cut-scene plays here and the checkpoint's stays off; Level8_1 does the
    // reverse. Both park vehicle 1 at the same place.
    EXPECT_FALSE(cp->CutScenes->activeSelf());
    EXPECT_FALSE(lm->Cars[1]->activeSelf());
    EXPECT_EQ(lm->Cars[1]->transform().position(), lm->CarLocation8->transform().position());
}

TEST_F(CheckPointTest, Level8_1UsesTheCheckpointsOwnCutScene) {
    BuildLevel();
    MakeCheckPoint();
    Frame();
    cp->Level8_1();
    EXPECT_TRUE(cp->CutScenes->activeSelf());
    EXPECT_FALSE(lm->CutScene8->activeSelf());
    EXPECT_FALSE(lm->Cars[1]->activeSelf());
    EXPECT_NEAR(glm::dot(lm->Cars[1]->transform().rotation(), lm->CarLocation8->transform().rotation()), 1, 1e-5);
}

TEST_F(CheckPointTest, SignalEmmitterLevel8funcBringsTheTowIntoPlay) {
    BuildLevel();
    MakeCheckPoint();
    Frame();
    // Switched off first, so that bringing it back is seen. The second call below logs again but
    // must leave the same end state.
    lm->Cars[1]->SetActive(false);
    cp->SignalEmmitterLevel8func();
    cp->SignalEmmitterLevel8func();
    EXPECT_EQ(Log::CountExact("Func Call "), 2u);
    EXPECT_TRUE(lm->Cars[1]->activeSelf());
    EXPECT_TRUE(lm->JointCar->activeSelf());
    EXPECT_TRUE(lm->Rope->activeSelf());
    EXPECT_TRUE(lm->CarControlls->activeSelf());
    EXPECT_TRUE(cp->NextTarget->activeSelf());
    EXPECT_FALSE(cp->Target->activeSelf());
}

TEST_F(CheckPointTest, SignalCutScene8_1PutsTheDrivenVehicleHere) {
    BuildLevel();
    MakeCheckPoint();
    Frame();
    Prefs::SetInt("CarSelected", 1);
    lm->Cars[1]->SetActive(false);
    // Vehicle 0's place is kept to show that only the selected vehicle is moved.
    const glm::vec3 car0 = lm->Cars[0]->transform().position();
    cp->SignalCutScene8_1();
    EXPECT_EQ(lm->Cars[1]->transform().position(), cp->LocationToSpawnPlayer->transform().position());
    EXPECT_TRUE(lm->Cars[1]->activeSelf());
    EXPECT_EQ(lm->Cars[0]->transform().position(), car0);
    EXPECT_TRUE(cp->NextTarget->activeSelf());
    EXPECT_FALSE(cp->Target->activeSelf());
}

}  // namespace
}  // namespace tb::test
