/*
 * Checks what the walker can do on foot: find a vehicle with the camera's ray, get into it, walk
 * into a seat volume, and set off the volumes that show or hide an object. The ray shows the HUD
 * button while something on the interaction layer is in reach, and a press passes through the
 * target's interaction to CarGetIN, which switches the player over. The seat volume is a separate
 * way in: it seats at once and then waits in game time before it clears its marker and, in level
 * 0, completes the level. Frames and the time scale therefore drive most results.
 */
#include <glm/gtc/epsilon.hpp>

#include "Probes.h"
#include "StoryWorld.h"
#include "platform/input/Input.h"
#include "story/GetCar.h"
#include "story/GetInCar.h"
#include "story/Intraction.h"
#include "story/Player.h"

namespace tb::test {
namespace {

// Level 10 starts on foot and leaves both interaction colliders on their layer.
class InteractionRay : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        PlayStory(10);
        getCar = &lm->Cars[1]->AddComponent<GetCar>();
        getCar->CarSelection = 1;
        // The door is put away so that a test can see the interaction bring it back.
        lm->GarageDoor->SetActive(false);
        // The camera looks along +Z at vehicle 1's interaction box, whose near face is at z = -2.5.
        GameObject& eye = Make("MainCamera");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();
        camera = &eye;
        walker = &player->AddComponent<Player>();
        // The mask holds the interaction layer's bit alone, so a collider moved to layer 0 is
        // passed over by the ray.
        walker->layerMask = LayerMask{1u << kInteractionLayer};
        Frame();
    }
    // Puts the camera `distance` in front of vehicle 1's interaction box.
    void Stand(float distance) {
        const glm::vec3 car = lm->Cars[1]->transform().position();
        camera->transform().SetPosition({car.x, car.y, car.z - 2.5f - distance});
    }
    // The press is registered first and the frame after it lets the walker read it.
    void Press() {
        input.PressScriptButton(Player::kInteractButton);
        Frame();
    }
    bool buttonShown() const { return hud->IntractableBtn->activeSelf(); }

    InputSystem input{world};
    GetCar* getCar = nullptr;
    GameObject* camera = nullptr;
    Player* walker = nullptr;
};

TEST_F(InteractionRay, FindsAVehicleWithinReachAndSeatsThePlayerOnThePress) {
    Stand(4.0f);
    Frame();
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 0) << "nothing happens without the press";
    Press();
    EXPECT_TRUE(lm->GarageDoor->activeSelf()) << "the door comes back before seating";
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 1);
    EXPECT_TRUE(Driving(lm->Cars[1]));
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(buttonShown());
}

TEST_F(InteractionRay, NothingWithinReachHidesTheButtonAndIgnoresThePress) {
    // With the 4.0 found in the test above, this places the reach of the ray between 4 and 5.5.
    Stand(5.5f);
    // Shown by hand so that the frame has to hide it. A button that was already hidden would prove
    // nothing.
    hud->IntractableBtn->SetActive(true);
    Frame();
    EXPECT_FALSE(buttonShown()) << "hidden every frame";
    Press();
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 0);
    EXPECT_FALSE(lm->GarageDoor->activeSelf());
    EXPECT_TRUE(player->activeSelf());
}

TEST_F(InteractionRay, ACollidersMovedToLayer0AreOutOfReach) {
    Stand(3.0f);
    lm->DisableIntraction();
    Frame();
    EXPECT_FALSE(buttonShown());
}

TEST_F(InteractionRay, AnObjectWithoutInteractableShowsTheButtonButIgnoresThePress) {
    Stand(3.0f);
    // Removes the component but leaves the collider, so the ray still hits and shows the button,
    // while the press finds nothing to interact with.
    GameObject::Destroy(*getCar);
    Frame();
    EXPECT_TRUE(buttonShown());
    Press();
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 0);
    EXPECT_TRUE(player->activeSelf());
}

TEST_F(InteractionRay, TheHudButtonInteractsWithWhatIsInReach) {
    Stand(2.0f);
    // The seat is taken inside this call, with no script button pressed and no frame run after it.
    walker->IntractinBtn();
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 1);
}

// --- seating through the interaction ---------------------------------------------------------

TEST_F(InteractionRay, CarGetINSwitchesEverythingToTheVehicle) {
    auto& overlay = lm->CarControlls->AddComponent<EnableCounter>();
    // The overlay is already active when the count is taken. Setting an active object active again
    // enables nothing, so one more enable means that it was switched off and on.
    lm->CarControlls->SetActive(true);
    const int before = overlay.enables;
    // Driving is turned on for vehicle 0 so that the check below can tell whether seating in
    // vehicle 1 disturbs it.
    lm->Cars[0]->GetComponent<VehicleController>()->SetEnabled(true);
    const glm::vec3 car1 = lm->Cars[1]->transform().position();
    const glm::vec3 walkerAt = player->transform().position();
    getCar->CarGetIN(1);
    EXPECT_EQ(nav->player.get(), lm->Cars[1].get());
    EXPECT_TRUE(Driving(lm->Cars[1]));
    EXPECT_TRUE(Driving(lm->Cars[0])) << "vehicle 0 keeps its state";
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 1);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(overlay.enables, before + 1) << "the driving overlay restarts";
    EXPECT_TRUE(lm->CarCamera->activeSelf());
    EXPECT_FALSE(lm->TP_controls->activeSelf());
    EXPECT_FALSE(buttonShown());
    EXPECT_EQ(rig->follow.get(), lm->Cars[1].get());
    EXPECT_EQ(rig->lookAt.get(), lm->Target[1].get());
    EXPECT_TRUE(hud->fadeINOut->activeSelf());
    EXPECT_EQ(lm->Cars[1]->transform().position(), car1) << "nothing moves";
    EXPECT_EQ(player->transform().position(), walkerAt);
    EXPECT_FALSE(lm->GarageDoor->activeSelf()) << "only Interact brings the door back";
}

TEST_F(InteractionRay, GetCarLogsWhenDisabled) {
    getCar->SetEnabled(false);
    EXPECT_EQ(Log::CountExact("YOLO"), 1u);
}

// --- the seat trigger ------------------------------------------------------------------------

class SeatTrigger : public StoryWorld {
protected:
    // Plays the level first, because the references given to the seat belong to the HUD and the
    // level manager that it sets up.
    void Build(int level) {
        PlayStory(level);
        GameObject& volume = Make("Seat");
        seat = &volume.AddComponent<GetInCar>();
        seat->ThirdPlayer = player;
        seat->CarCamActive = lm->CarCamera;
        seat->Car = lm->Cars[0];
        seat->Particle = &Make("SeatMarker");
        seat->img = &hud->fadeINOut->AddComponent<UiImage>();
        seat->ThirdPersonController = lm->TP_controls;
        seat->Car_Controllers = lm->CarControlls;
        seat->PreviousMission = &Make("PreviousMission");
    }
    float alpha() const { return seat->img->color.a; }
    GetInCar* seat = nullptr;
};

// Follows the seat along its timeline: seated and black at 0 seconds, marker gone and previous
// mission shown at 1, level complete and mission put away at 2. Each wait is checked a quarter
// second early and again on time.
TEST_F(SeatTrigger, SeatsAtOnceThenCompletesLevel0AfterTwoSeconds) {
    Build(0);
    const int total = Prefs::GetInt("TotalNewModeLevel");
    seat->OnTriggerEnter(Visitor("Player"));
    EXPECT_TRUE(lm->CarCamera->activeSelf());
    EXPECT_TRUE(Driving(lm->Cars[0]));
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(lm->TP_controls->activeSelf());
    EXPECT_TRUE(lm->CarControlls->activeSelf());
    EXPECT_EQ(seat->img->color, Color(0, 0, 0, 1));
    Run(0.75);
    EXPECT_TRUE(seat->Particle->activeSelf());
    Run(0.25);
    EXPECT_FALSE(seat->Particle->activeSelf());
    EXPECT_TRUE(seat->PreviousMission->activeSelf());
    Run(0.75);
    EXPECT_FALSE(hud->LevelComplete->activeSelf());
    Run(0.25);
    EXPECT_TRUE(hud->LevelComplete->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(seat->PreviousMission->activeSelf());
    EXPECT_EQ(Prefs::GetInt("TotalNewModeLevel"), total) << "level 0 + 1 is not the open count here";
    // The seat changes neither the driven index nor the marker or the camera rig.
    EXPECT_EQ(Prefs::GetInt("CarSelected"), 0);
    EXPECT_EQ(nav->player.get(), player);
    EXPECT_FALSE(rig->follow);
}

// Level 3 goes through the same two seconds, but at the end the mission is only put away and the
// clock keeps running.
TEST_F(SeatTrigger, OtherLevelsOnlyPutThePreviousMissionAway) {
    Build(3);
    seat->OnTriggerEnter(Visitor("Player"));
    Run(2);
    EXPECT_FALSE(seat->PreviousMission->activeSelf());
    EXPECT_FALSE(hud->LevelComplete->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SeatTrigger, OnlyTheWalkerSeats) {
    Build(0);
    seat->OnTriggerEnter(Visitor("Car"));
    // Three seconds are longer than the whole sequence, so a wait that was wrongly started would
    // have shown its effect by now.
    Run(3);
    EXPECT_FALSE(lm->CarCamera->activeSelf());
    EXPECT_TRUE(seat->Particle->activeSelf());
}

TEST_F(SeatTrigger, WaitsCountGameTime) {
    Build(0);
    seat->OnTriggerEnter(Visitor("Player"));
    hud->Pause();
    // The pause stops game time, so these four seconds count for neither the waits nor the fade.
    // After resuming, the full two seconds are still needed to complete the level.
    Run(4);
    EXPECT_TRUE(seat->Particle->activeSelf());
    EXPECT_EQ(alpha(), 1.0f) << "the fade stands still too";
    hud->ResumeBtn();
    Run(2);
    EXPECT_TRUE(hud->LevelComplete->activeSelf());
}

// Black at alpha 1, then 1 less the frame time per frame; it stops before going below 0.
TEST_F(SeatTrigger, FadeAwayRunsOneSecondFromBlack) {
    Build(3);
    seat->OnTriggerEnter(Visitor("Player"));
    // A frame lasts a quarter second, so alpha falls from 1 to 0.75 in the first and reaches 0 in
    // the fourth. The two further zeros show that it stays there.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f};
    for (float a : expected) {
        Frame();
        EXPECT_FLOAT_EQ(alpha(), a);
    }
    EXPECT_EQ(glm::vec3(seat->img->color), glm::vec3(0.0f));
}

// --- show-and-hide volumes -------------------------------------------------------------------

TEST(Intraction, WalkerShowsTheButtonAndAnyExitHidesIt) {
    World world;
    GameObject& button = GameObject::Create("Button");
    button.SetActive(false);
    auto& volume = GameObject::Create("Volume").AddComponent<Intraction>();
    volume.IntractionBtn = &button;
    // Gives each visitor its own object with the tag to test. The object keeps the collider, so
    // the returned reference stays valid after the lambda ends.
    auto visitor = [](const char* tag) -> Collider& {
        GameObject& o = GameObject::Create(tag);
        o.SetTag(tag);
        return o.AddComponent<BoxCollider>();
    };
    volume.OnTriggerEnter(visitor("Car"));
    EXPECT_FALSE(button.activeSelf());
    volume.OnTriggerEnter(visitor("Player"));
    EXPECT_TRUE(button.activeSelf());
    // The exit does not look at the tag, so an untagged visitor hides the button that the walker
    // brought up.
    volume.OnTriggerExit(visitor("Untagged"));
    EXPECT_FALSE(button.activeSelf());
}

TEST(CheckCarOnPosition, HidesTheGetOffPointWhileACarIsInside) {
    World world;
    GameObject& point = GameObject::Create("GetOffPoint");
    GameObject& checker = GameObject::Create("CarChecker");
    auto& volume = GameObject::Create("Volume").AddComponent<CheckCarOnPosition>();
    volume.CarGetOffPoint = &point;
    volume.CarChecker = &checker;
    auto visitor = [](const char* tag) -> Collider& {
        GameObject& o = GameObject::Create(tag);
        o.SetTag(tag);
        return o.AddComponent<BoxCollider>();
    };
    // One collider serves for both entering and leaving, as one visitor would. The point and the
    // checker have to stay active through both.
    Collider& walker = visitor("Player");
    volume.OnTriggerEnter(walker);
    volume.OnTriggerExit(walker);
    EXPECT_TRUE(point.activeSelf());
    EXPECT_TRUE(checker.activeSelf()) << "other tags change nothing";
    Collider& car = visitor("Car");
    volume.OnTriggerEnter(car);
    EXPECT_FALSE(point.activeSelf());
    // When the car leaves, the get-off point returns and the checker is switched off.
    volume.OnTriggerExit(car);
    EXPECT_TRUE(point.activeSelf());
    EXPECT_FALSE(checker.activeSelf());
}

}  // namespace
}  // namespace tb::test
