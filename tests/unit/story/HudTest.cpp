/*
 * Takes the HUD from the scene's start through pause and results to leaving the level. StartStory
 * leaves the game paused behind the objective panel, while PlayStory is used where game time must
 * already be running. Button handlers are called directly, and their effects are read from panels,
 * the time scale, the canvas order, stored preferences, and the logs of ads and analytics. Tests
 * of the start itself build level, HUD and ad facade one by one, because what is present decides
 * how far the start gets.
 */
#include "StoryWorld.h"
#include "ads/RewardDispatch.h"

namespace tb::test {
namespace {

class Hud : public StoryWorld {
protected:
    // The tests expect 110 while a panel holds the game paused and 99 during play.
    int sortingOrder() const { return hudCanvas->sortingOrder; }
};

// --- the scene start -------------------------------------------------------------------------

TEST_F(Hud, StartOpensTheObjectiveBehindAPausedGame) {
    Prefs::SetInt("Coins", 730);
    StartStory(4);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(sortingOrder(), 110);
    EXPECT_TRUE(hud->ObjectivePanel->activeSelf());
    EXPECT_EQ(hud->ObjectiveText->text, "Objective 4");
    EXPECT_EQ(hud->CoinsText->text, "730");
    EXPECT_EQ(AdCount("hide:mrec"), 1);
    // The leading number is the stored Licenses0: 0 on a fresh start, 1 in the test that sets the
    // key beforehand.
    EXPECT_EQ(Log::CountExact("0 LIC 1"), 1u);
    EXPECT_EQ(Log::CountExact("0 lic2"), 1u);
    // The level below was placed before the HUD paused it.
    EXPECT_TRUE(lm->Levels[4]->activeSelf());
    EXPECT_TRUE(Driving(lm->Cars[0]));
}

// The level set-up starts first whatever the scene order, so the HUD's pause is what stays.
TEST_F(Hud, LevelSetUpStartsBeforeTheHudWhateverTheSceneOrder) {
    Prefs::SetInt("CurrentLevel", 2);
    // The HUD is built first on purpose. If it also started first, the level's start would put the
    // time scale back to 1 and undo the pause.
    BuildHud();
    BuildLevel();
    StartFacade();
    Frame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(player->transform().position(), lm->PlayerSpawnLocation[2]->transform().position());
    EXPECT_EQ(UIManager::instance.get(), hud);
}

TEST_F(Hud, InstanceIsSetOnlyAtTheEndOfStart) {
    BuildLevel();
    BuildHud();
    StartFacade();
    // Code that runs before the first frame, or during the HUD's own start, cannot rely on the
    // instance.
    EXPECT_FALSE(UIManager::instance) << "not when created";
    Frame();
    EXPECT_EQ(UIManager::instance.get(), hud);
}

TEST_F(Hud, StartWithoutTheAdFacadeStopsBeforeTheObjectiveAndLeavesNoInstance) {
    BuildLevel();
    BuildHud();
    // No facade was started, so the HUD's start ends early: no panel, no pause and no instance.
    Frame();
    EXPECT_FALSE(UIManager::instance);
    EXPECT_FALSE(hud->ObjectivePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the level set-up's scale stays";
}

TEST_F(Hud, StartWithALevelBeyondTheObjectivesStopsAtTheText) {
    Prefs::SetInt("CurrentLevel", 4);
    BuildLevel();
    BuildHud();
    // Three objectives leave indices 0 to 2, so level 4 has none. The checks below show the order
    // of the start: the panel opens, the text lookup fails, and the licences and the instance are
    // never reached.
    hud->LevelsObjectives.items().resize(3);
    StartFacade();
    Frame();
    EXPECT_TRUE(hud->ObjectivePanel->activeSelf());
    EXPECT_EQ(hud->ObjectiveText->text, "");
    EXPECT_FALSE(UIManager::instance);
    EXPECT_FALSE(Prefs::HasKey("Licenses0"));
}

TEST_F(Hud, FreshInstallSeedsTheThreeLicences) {
    StartStory(0);
    for (const char* key : {"Licenses0", "Licenses1", "Licenses2"}) {
        // HasKey is what proves the seeding, since GetInt also reads 0 for a key that was never
        // stored.
        EXPECT_TRUE(Prefs::HasKey(key)) << key;
        EXPECT_EQ(Prefs::GetInt(key), 0) << key;
    }
}

TEST_F(Hud, AnExistingFirstLicenceKeyLeavesAllThreeAlone) {
    // The presence of the first key alone decides, so the other two stay unset rather than being
    // filled in.
    Prefs::SetInt("Licenses0", 1);
    StartStory(0);
    EXPECT_EQ(Prefs::GetInt("Licenses0"), 1);
    EXPECT_FALSE(Prefs::HasKey("Licenses1"));
    EXPECT_FALSE(Prefs::HasKey("Licenses2"));
    EXPECT_EQ(Log::CountExact("1 LIC 1"), 1u);
}

TEST_F(Hud, CoinTextFollowsTheBalanceEveryFrame) {
    StartStory(0);
    Prefs::SetInt("Coins", 55);
    // Nothing tells the HUD about the new balance; it reads the preference again during the frame.
    Frame();
    EXPECT_EQ(hud->CoinsText->text, "55");
}

// --- playing, pausing, results ---------------------------------------------------------------

TEST_F(Hud, ObjectiveOkStartsPlayAndPauseResumeToggle) {
    StartStory(0);
    hud->ObjectiveOKbtn();
    EXPECT_FALSE(hud->ObjectivePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(sortingOrder(), 99);
    hud->Pause();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(hud->PausePanel->activeSelf());
    EXPECT_EQ(sortingOrder(), 110);
    hud->ResumeBtn();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(hud->PausePanel->activeSelf());
    EXPECT_EQ(sortingOrder(), 99);
}

struct ProgressRow {
    // total is the stored count of open levels before completion, and after is the count expected
    // once the level is done.
    int level, total, after;
};

class Progression : public Hud, public ::testing::WithParamInterface<ProgressRow> {};

TEST_P(Progression, OnlyTheHighestOpenLevelOpensTheNext) {
    const ProgressRow row = GetParam();
    PlayStory(row.level);
    Prefs::SetInt("TotalNewModeLevel", row.total);
    // Both control sets are switched on by hand, so that hiding them is a visible change.
    hud->TP_Controllers->SetActive(true);
    hud->Car_controllers->SetActive(true);
    hud->LevelComp();
    EXPECT_EQ(Prefs::GetInt("TotalNewModeLevel"), row.after);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(sortingOrder(), 110);
    EXPECT_FALSE(hud->TP_Controllers->activeSelf());
    EXPECT_FALSE(hud->Car_controllers->activeSelf());
    EXPECT_TRUE(hud->LevelComplete->activeSelf());
    // For level 3 the count has gone from 4 to 5, so level 3 is no longer the highest open one and
    // a repeat cannot raise it again.
    hud->LevelComp();
    EXPECT_EQ(Prefs::GetInt("TotalNewModeLevel"), row.after) << "a second call raises nothing";
    EXPECT_EQ(Analytics::CountOf("level_" + std::to_string(row.level) + "_started"), 1u) << "and logs nothing";
}

// The count rises only when it equals level + 1. Level 3 with 4 open gives 5, while level 1 with 5
// open and level 6 with 6 open stay as they are.
INSTANTIATE_TEST_SUITE_P(Table, Progression,
                         ::testing::Values(ProgressRow{3, 4, 5}, ProgressRow{1, 5, 5}, ProgressRow{0, 1, 2},
                                           ProgressRow{10, 11, 12}, ProgressRow{6, 6, 6}),
                         [](const auto& p) {
                             // Names come out like Level3Open4, so two rows must differ in level
                             // or total.
                             return "Level" + std::to_string(p.param.level) + "Open" + std::to_string(p.param.total);
                         });

TEST_F(Hud, DelayLevelCompleteWaitsTwoSecondsOfGameTime) {
    PlayStory(2);
    hud->DelayLevelComplete();
    // The two runs add up to exactly 2 seconds, with the panel still closed at 1.75.
    Run(1.75);
    EXPECT_FALSE(hud->LevelComplete->activeSelf());
    Run(0.25);
    EXPECT_TRUE(hud->LevelComplete->activeSelf());
}

TEST_F(Hud, LevelFailShowsItsPanelPaused) {
    PlayStory(5);
    hud->LevelFail();
    EXPECT_TRUE(hud->LevelFailPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(sortingOrder(), 110);
}

// --- leaving the level -----------------------------------------------------------------------

TEST_F(Hud, RetryWhilePausedRestoresTimeAndReloadsAtOnce) {
    PlayStory(3);
    net->SetReady(AdFormat::Interstitial, true);
    // Gives the ad side a frame to take in the ready interstitial before the HUD asks for it.
    Frame();
    hud->Pause();
    hud->ResetBtn();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AdCount("show:interstitial"), 1);
    EXPECT_FALSE(hud->LoadingPanel->activeSelf()) << "no loading screen";
    // A single frame is enough for the reload, whereas Home goes through the loading panel and is
    // given a second.
    Frame();
    EXPECT_TRUE(scenes->IsActive("NewMode"));
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 3);
}

TEST_F(Hud, HomeWhilePausedKeepsTheScaleAndShowsTheLoadingScreen) {
    PlayStory(3);
    hud->Pause();
    hud->Home();
    EXPECT_TRUE(hud->LoadingPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The time scale is 0 for this whole second and the menu still loads, so the loading wait does
    // not run on game time.
    Run(1);
    EXPECT_TRUE(scenes->IsActive("Main_menu"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AdCount("show:interstitial"), 0);
}

struct NextRow {
    const char* name;
    int level, total;
    // The CurrentLevel expected after Next, which stops at 10.
    int storedAfter;
    const char* scene;
};

class NextLevel : public Hud, public ::testing::WithParamInterface<NextRow> {};

TEST_P(NextLevel, StoresTheNextLevelAndLoads) {
    const NextRow row = GetParam();
    PlayStory(row.level);
    Prefs::SetInt("TotalNewModeLevel", row.total);
    // Completion comes first because it can raise the open count that Next then looks at.
    hud->LevelComp();
    hud->Next();
    EXPECT_TRUE(hud->LoadingPanel->activeSelf());
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), row.storedAfter);
    Run(1);
    EXPECT_TRUE(scenes->IsActive(row.scene)) << row.scene;
}

// Home is chosen after level 10 or when exactly 11 levels are open. Level 9 with 10 open is raised
// to 11 by completing it and goes home, while level 9 with 12 open goes on to level 10.
const NextRow kNext[] = {
    {"NextStoryLevel", 4, 6, 5, "NewMode"},
    {"ElevenOpenGoesHome", 4, 11, 5, "Main_menu"},
    {"LastLevelGoesHome", 10, 11, 10, "Main_menu"},
    {"LastLevelGoesHomeWhateverIsOpen", 10, 12, 10, "Main_menu"},
    {"ToTheLastLevel", 9, 12, 10, "NewMode"},
    {"CompletingLevel9OpensEleventhAndGoesHome", 9, 10, 10, "Main_menu"},
};

INSTANTIATE_TEST_SUITE_P(Table, NextLevel, ::testing::ValuesIn(kNext),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Hud, NextLogsTheNewLevelAndShowsAReadyInterstitial) {
    PlayStory(4);
    net->SetReady(AdFormat::Interstitial, true);
    Frame();
    hud->Next();
    // The log line is the bare number of the new level, 4 + 1.
    EXPECT_EQ(Log::CountExact("5"), 1u);
    EXPECT_EQ(AdCount("show:interstitial"), 1);
}

// --- mirrors, money, cut-scene ---------------------------------------------------------------

TEST_F(Hud, EachMirrorButtonHidesTheOtherButtonWhileItsMirrorShows) {
    PlayStory(1);
    // The selected vehicle picks the mirror, so index 1 must change and index 0 must stay off.
    Prefs::SetInt("CarSelected", 1);
    hud->LeftMirror1();
    EXPECT_TRUE(hud->LeftMirror[1]->activeSelf());
    EXPECT_FALSE(hud->LeftMirror[0]->activeSelf());
    EXPECT_FALSE(hud->RightMirrorBtn->activeSelf());
    hud->LeftMirror1();
    EXPECT_FALSE(hud->LeftMirror[1]->activeSelf());
    EXPECT_TRUE(hud->RightMirrorBtn->activeSelf());
    hud->RightMirror1();
    EXPECT_TRUE(hud->RightMirror[1]->activeSelf());
    EXPECT_FALSE(hud->LeftMirrorBtn->activeSelf());
    hud->RightMirror1();
    EXPECT_FALSE(hud->RightMirror[1]->activeSelf());
    EXPECT_TRUE(hud->LeftMirrorBtn->activeSelf());
    Prefs::SetInt("CarSelected", 2);
    // There is no mirror at index 2, and the throw comes before the opposite button is hidden, so
    // that button stays usable.
    EXPECT_THROW(hud->LeftMirror1(), IndexOutOfRange);
    EXPECT_TRUE(hud->RightMirrorBtn->activeSelf());
}

TEST_F(Hud, GivingMoneyPaysAndCompletesAfter31SecondsOfPlay) {
    PlayStory(6);
    Prefs::SetInt("Coins", 20);
    hud->GivingMoney();
    Run(10);
    hud->Pause();
    Run(20);
    hud->ResumeBtn();
    // Played time is 10 + 20.75 = 30.75 seconds; the 20 paused ones are left out. The last quarter
    // second reaches 31, and the balance goes from 20 to 520.
    Run(20.75);
    EXPECT_EQ(Prefs::GetInt("Coins"), 20) << "paused time does not count";
    EXPECT_FALSE(hud->LevelComplete->activeSelf());
    Run(0.25);
    EXPECT_EQ(Prefs::GetInt("Coins"), 520);
    EXPECT_TRUE(hud->LevelComplete->activeSelf());
}

TEST_F(Hud, SkipCutSceneHidesLevel8sCutScene) {
    PlayStory(8);
    // Switched on by hand, so that the skip has something to hide.
    lm->CutScene8->SetActive(true);
    hud->SkipCutScene();
    EXPECT_FALSE(lm->CutScene8->activeSelf());
}

}  // namespace
}  // namespace tb::test
