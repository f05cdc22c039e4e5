/*
 * Checks how LevelManager starts the level stored in Prefs and how its single operations behave
 * when called directly. The start tests build the scene, store a level together with stale values
 * for the driven vehicle and the time scale, and then run one frame, in which the start happens.
 * What the frame did is read back from the scene, the stored values, the analytics events and the
 * log. A table covers levels 0 to 10, and a second suite covers indices outside that range.
 */
#include <glm/gtc/epsilon.hpp>

#include "StoryWorld.h"

namespace tb::test {
namespace {

// OnFoot puts the walker at the level's spawn point, InVehicle puts vehicle 0 there and turns its
// driving on, and AsScene moves neither and leaves both sets of controls off.
enum class Start { OnFoot, InVehicle, AsScene };
enum class Marker { Walker, Vehicle0, Scene };

struct LevelRow {
    int level;
    Start start;
    Marker marker;
    // Layer 0 means the start took that vehicle's collider out of the interaction ray's reach, and
    // 11 means it was left alone. Level 7 has 0 and 11, so there only vehicle 1 can still be found
    // by the ray.
    int layer0, layer1;  // interaction colliders after the start
    bool doorActive;
};

// Every level's start, on one fixture: which pose the player gets, where the marker points,
// which interaction colliders leave the ray's layers and whether the garage door stays.
const LevelRow kLevels[] = {
    {0, Start::OnFoot, Marker::Walker, 0, 0, true},    {1, Start::InVehicle, Marker::Vehicle0, 0, 0, true},
    {2, Start::OnFoot, Marker::Walker, 0, 0, true},    {3, Start::OnFoot, Marker::Walker, 0, 0, true},
    {4, Start::InVehicle, Marker::Scene, 0, 0, true},  {5, Start::InVehicle, Marker::Scene, 0, 0, true},
    {6, Start::InVehicle, Marker::Scene, 0, 0, true},  {7, Start::OnFoot, Marker::Scene, 0, 11, false},
    {8, Start::AsScene, Marker::Scene, 11, 11, false}, {9, Start::OnFoot, Marker::Scene, 11, 11, false},
    {10, Start::OnFoot, Marker::Scene, 11, 11, true},
};

// Compares the pose within 1e-4. Matching unit quaternions have a dot product of 1, while the
// negated quaternion gives -1 although it is the same rotation, so the sign has to match as well.
void ExpectAt(const GameObject& o, const GameObject& pose) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(o.transform().position(), pose.transform().position(), 1e-4f)))
        << o.name() << " at " << pose.name();
    EXPECT_NEAR(glm::dot(o.transform().rotation(), pose.transform().rotation()), 1.0f, 1e-4f) << o.name();
}

class LevelStart : public StoryWorld, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(LevelStart, SetsUpTheLevel) {
    const LevelRow row = GetParam();
    BuildLevel();
    Prefs::SetInt("CurrentLevel", row.level);
    Prefs::SetInt("CarSelected", 1);  // as left by a retry after driving vehicle 1
    // A stopped clock, as a finished or paused level leaves it, so the check for 1 below proves
    // that the start sets the time scale itself.
    Time::SetTimeScale(0);
    // The walker begins inactive so that the two outcomes differ: an on-foot start has to activate
    // it, and the other starts have to leave it off.
    player->SetActive(false);
    const glm::vec3 walkerBefore = player->transform().position();
    const glm::vec3 car0Before = lm->Cars[0]->transform().position();
    Frame();

    EXPECT_EQ(Prefs::GetInt("CarSelected"), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"level_" + std::to_string(row.level) + "_started"});
    // Exactly one level tree may be active, so the trees of the other levels are checked too.
    for (int n = 0; n < kLevels; ++n) EXPECT_EQ(lm->Levels[n]->activeSelf(), n == row.level) << "level tree " << n;

    const GameObject& spawn = *lm->PlayerSpawnLocation[row.level];
    switch (row.start) {
        case Start::OnFoot:
            ExpectAt(*player, spawn);
            EXPECT_TRUE(player->activeSelf());
            EXPECT_TRUE(lm->TP_controls->activeSelf());
            EXPECT_FALSE(lm->CarControlls->activeSelf());
            EXPECT_FALSE(lm->CarCamera->activeSelf());
            EXPECT_FALSE(Driving(lm->Cars[0]));
            EXPECT_EQ(lm->Cars[0]->transform().position(), car0Before);
            break;
        case Start::InVehicle:
            ExpectAt(*lm->Cars[0], spawn);
            EXPECT_FALSE(player->activeSelf()) << "the walker is left as the scene has it";
            EXPECT_EQ(player->transform().position(), walkerBefore);
            EXPECT_FALSE(lm->TP_controls->activeSelf());
            EXPECT_TRUE(lm->CarControlls->activeSelf());
            EXPECT_TRUE(lm->CarCamera->activeSelf());
            EXPECT_TRUE(Driving(lm->Cars[0]));
            break;
        case Start::AsScene:
            EXPECT_FALSE(player->activeSelf());
            EXPECT_EQ(player->transform().position(), walkerBefore);
            EXPECT_EQ(lm->Cars[0]->transform().position(), car0Before);
            EXPECT_FALSE(lm->TP_controls->activeSelf());
            EXPECT_FALSE(lm->CarControlls->activeSelf());
            EXPECT_FALSE(lm->CarCamera->activeSelf());
            EXPECT_FALSE(Driving(lm->Cars[0]));
            break;
    }
    const GameObject* expectedMarker = row.marker == Marker::Walker     ? player
                                       : row.marker == Marker::Vehicle0 ? lm->Cars[0].get()
                                                                        : sceneMarker;
    EXPECT_EQ(nav->player.get(), expectedMarker);
    EXPECT_EQ(lm->CarsColliders[0]->layer(), row.layer0);
    EXPECT_EQ(lm->CarsColliders[1]->layer(), row.layer1);
    EXPECT_EQ(lm->GarageDoor->activeSelf(), row.doorActive);
    // The start never touches vehicle 1 or the camera rig's targets.
    EXPECT_FALSE(Driving(lm->Cars[1]));
    EXPECT_FALSE(rig->follow);
    EXPECT_FALSE(rig->lookAt);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelStart, ::testing::ValuesIn(kLevels),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// Runs the start with the first index past the end, one further on, and a negative one. The stored
// vehicle, the time scale and the event are handled before the level tree is looked up, so they
// still change, while spawn, controls, colliders, door and marker come later and keep their scene
// state.
class LevelStartOutOfRange : public StoryWorld, public ::testing::WithParamInterface<int> {};

// The start stops at the level tree: the event is logged, nothing in the scene moves.
TEST_P(LevelStartOutOfRange, StopsAtTheLevelTree) {
    BuildLevel();
    Prefs::SetInt("CurrentLevel", GetParam());
    Prefs::SetInt("CarSelected", 1);
    Time::SetTimeScale(0);
    const glm::vec3 walkerBefore = player->transform().position();
    Frame();
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"level_" + std::to_string(GetParam()) + "_started"});
    for (const auto& tree : lm->Levels) EXPECT_FALSE(tree->activeSelf());
    EXPECT_EQ(player->transform().position(), walkerBefore);
    EXPECT_FALSE(lm->TP_controls->activeSelf());
    EXPECT_FALSE(lm->CarControlls->activeSelf());
    EXPECT_EQ(lm->CarsColliders[0]->layer(), kInteractionLayer);
    EXPECT_TRUE(lm->GarageDoor->activeSelf());
    EXPECT_EQ(nav->player.get(), sceneMarker);
    // The failed lookup does not escape from Frame. It shows up as one log entry that names the
    // index and the array size of 11.
    EXPECT_EQ(Log::CountContaining("index " + std::to_string(GetParam()) + " outside an array of 11"), 1u);
}

// Test names may hold only letters, digits and underscores, so -1 is spelled out.
INSTANTIATE_TEST_SUITE_P(BadIndex, LevelStartOutOfRange, ::testing::Values(11, 12, -1),
                         [](const auto& p) { return p.param < 0 ? std::string("Minus1") : std::to_string(p.param); });

class LevelManagerOps : public StoryWorld {};

TEST_F(LevelManagerOps, InstanceIsSetWhenCreated) {
    BuildLevel();
    EXPECT_EQ(LevelManager::instance.get(), lm) << "before its Start";
}

TEST_F(LevelManagerOps, CarCameraControlFollowsTheChosenVehicle) {
    BuildLevel();
    Frame();
    lm->CarCameraControl(1);
    EXPECT_EQ(rig->follow.get(), lm->Cars[1].get());
    EXPECT_EQ(rig->lookAt.get(), lm->Target[1].get());
    // Called directly, the bad index throws to the caller instead of being logged. The rig still
    // follows vehicle 1 afterwards, so the index is checked before the rig is touched.
    EXPECT_THROW(lm->CarCameraControl(2), IndexOutOfRange) << "outside Cars: stops at once";
    EXPECT_EQ(rig->follow.get(), lm->Cars[1].get());
}

// The player is placed by the level stored when each operation runs.
TEST_F(LevelManagerOps, PlayerControlReadsTheStoredLevel) {
    BuildLevel();
    Frame();
    // Stored after the start has run, so the spawn point of level 5 can only come from a fresh
    // read. The walker is placed there even though level 5 itself starts in the vehicle.
    Prefs::SetInt("CurrentLevel", 5);
    // Driving is turned on first so that PlayerControl has something to switch off.
    lm->Cars[0]->GetComponent<VehicleController>()->SetEnabled(true);
    lm->PlayerControl();
    ExpectAt(*player, *lm->PlayerSpawnLocation[5]);
    EXPECT_FALSE(Driving(lm->Cars[0]));
}

TEST_F(LevelManagerOps, DisableIntractionStopsAtAMissingCollider) {
    BuildLevel();
    lm->CarsColliders.items().pop_back();
    // The start of level 9 leaves both colliders on layer 11. The 0 found on the first one below
    // therefore comes from the direct call, not from the start.
    Prefs::SetInt("CurrentLevel", 9);
    Frame();
    EXPECT_THROW(lm->DisableIntraction(), IndexOutOfRange);
    EXPECT_EQ(lm->CarsColliders[0]->layer(), 0) << "the step before the missing one stays done";
}

}  // namespace
}  // namespace tb::test
