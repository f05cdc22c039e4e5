/*
 * Checks the volumes that end a level, by calling their trigger and collision handlers directly
 * with a visitor of a chosen tag. LevelComplete reacts to the Player tag alone, while the two fail
 * volumes react to whatever touches them. The outcome is read from the HUD's panels and, for the
 * triggers, from the time scale dropping to 0.
 */
#include "StoryWorld.h"
#include "story/LevelVolumes.h"

namespace tb::test {
namespace {

class LevelVolumes : public StoryWorld {};

TEST_F(LevelVolumes, OnlyTheWalkerCompletesTheLevel) {
    PlayStory(4);
    auto& finish = Make("Finish").AddComponent<LevelComplete>();
    finish.OnTriggerEnter(Visitor("Car"));
    finish.OnTriggerEnter(Visitor("Untagged"));
    EXPECT_FALSE(hud->LevelComplete->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    finish.OnTriggerEnter(Visitor("Player"));
    EXPECT_TRUE(hud->LevelComplete->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

class FailVolume : public StoryWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailVolume, AnythingEnteringFailsTheLevel) {
    PlayStory(5);
    auto& water = Make("Water").AddComponent<LevelfailNewMode>();
    water.OnTriggerEnter(Visitor(GetParam()));
    EXPECT_TRUE(hud->LevelFailPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AnyTag, FailVolume, ::testing::Values("Untagged", "Car", "Player"));

TEST_F(LevelVolumes, AnyContactWithAFailObjectFailsTheLevel) {
    PlayStory(5);
    auto& rock = Make("Rock").AddComponent<LevelFail>();
    rock.OnCollisionEnter(Collision{});
    EXPECT_TRUE(hud->LevelFailPanel->activeSelf());
}

// No story is played here, so there is no HUD to show a panel on. The finish needs the Player tag,
// since a visitor it ignores would not get as far as the HUD.
TEST_F(LevelVolumes, WithoutTheHudTheyStopWithoutEffect) {
    auto& finish = Make("Finish").AddComponent<LevelComplete>();
    EXPECT_THROW(finish.OnTriggerEnter(Visitor("Player")), MissingReference);
    auto& water = Make("Water").AddComponent<LevelfailNewMode>();
    EXPECT_THROW(water.OnTriggerEnter(Visitor("Car")), MissingReference);
}

}  // namespace
}  // namespace tb::test
