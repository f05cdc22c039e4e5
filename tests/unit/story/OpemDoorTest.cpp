/*
 * Plays trigger entries, exits and waits against a door volume and checks the "Opendoor" parameter
 * on the door's animator. The fixture builds the door, its hinge and the volume; a table of step
 * lists runs through one parameterised test, and separate tests cover a door without an animator,
 * an unset door and real physics contacts. Each test runs a frame before its first trigger,
 * because the volume's Start looks up the animator there. Game time moves only in Run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "story/OpemDoor.h"

namespace tb {
namespace {

constexpr double kFrame = 0.1;

class DoorFixture : public ::testing::Test {
protected:
    // The clock and log counters are static and outlive a test, while the tests below compare
    // exact log counts.
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        door = &GameObject::Create("Door");
        anim = &door->AddComponent<Animator>();
        GameObject& hinge = GameObject::Create("Hinge", door);
        auto& track = hinge.AddComponent<AnimatorTrack>();
        track.parameter = "Opendoor";
        track.onRotation = {0, -100, 0};
        anim->tracks.push_back(Ref<AnimatorTrack>(&track));
        // The volume sits on an object of its own, so the Deactivate step switches it off and
        // leaves the door and its animator active.
        volume = &GameObject::Create("Volume").AddComponent<OpemDoor>();
        volume->Door = door;
    }
    void TearDown() override { Time::SetTimeScale(1); }

    // Frames of kFrame game seconds; rounded so 5 s is exactly 50 frames.
    void Run(double seconds) {
        // Truncating would lose a frame where the quotient lands just below a whole number: 0.3 /
        // 0.1 is 2.9999999999999996 in doubles.
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    // A collider on an object of that tag, as the physics step would hand it over.
    Collider& Visitor(const std::string& tag) {
        GameObject& o = GameObject::Create("Visitor" + std::to_string(++visitors));
        o.SetTag(tag);
        return o.AddComponent<BoxCollider>();
    }
    // Reads the fixture's own animator, even after a test points volume->Door elsewhere.
    bool open() const { return anim->GetBool("Opendoor"); }

    World world;
    GameObject* door = nullptr;
    Animator* anim = nullptr;
    OpemDoor* volume = nullptr;
    int visitors = 0;
};

// --- entries, exits and waits, with the door's state after each step ------------------------

struct Step {
    enum Kind { Enter, Exit, Wait, Deactivate } kind;
    const char* tag = "Untagged";  // Enter/Exit: the visitor's tag
    double seconds = 0;            // Wait
    int expectOpen = -1;           // 1 open, 0 shut, -1 not checked
};

Step Enter(const char* tag, int open) {
    return {Step::Enter, tag, 0, open};
}
// Leaves expectOpen at -1: closing comes later, so the Wait that follows each exit does the
// checking.
Step Exit(const char* tag) {
    return {Step::Exit, tag};
}
Step Wait(double s, int open) {
    return {Step::Wait, "", s, open};
}

struct DoorCase {
    const char* name;
    std::vector<Step> steps;
};

// Waits count from the exit, since entries and exits take no time. They bracket the close by one
// frame: 4.9 s is 49 frames with the door still open, and 0.2 s more makes 51 with it shut. In the
// pending-close row, 2 + 3.1 s gives the same 51.
const DoorCase kDoorCases[] = {
    {"PlayerOpens", {Enter("Player", 1), Wait(10, 1)}},
    {"CarOpens", {Enter("Car", 1)}},
    {"UntaggedOrOtherTagDoesNotOpen", {Enter("Untagged", 0), Enter("Front", 0), Enter("player", 0)}},
    {"UntaggedExitStillClosesFiveSecondsLater", {Enter("Player", 1), Exit("Untagged"), Wait(4.9, 1), Wait(0.2, 0)}},
    // Exits at 0 s and 3 s: closes at 5 s, is opened again, closes at 8 s.
    {"TwoExitsThreeSecondsApartCloseFiveSecondsAfterEach",
     {Enter("Player", 1), Exit("Player"), Wait(3, 1), Enter("Car", 1), Exit("Car"), Wait(1.9, 1), Wait(0.2, 0),
      Enter("Player", 1), Wait(2.8, 1), Wait(0.2, 0)}},
    {"EntryDoesNotCancelAPendingClose", {Enter("Car", 1), Exit("Car"), Wait(2, 1), Enter("Car", 1), Wait(3.1, 0)}},
    {"ExitWithoutEntryJustKeepsItShut", {Exit("Player"), Wait(6, 0)}},
    {"DeactivatingTheVolumeStopsAPendingClose",
     {Enter("Player", 1), Exit("Player"), Wait(2, 1), {Step::Deactivate}, Wait(10, 1)}},
};

class DoorSteps : public DoorFixture, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorSteps, DoorStateFollows) {
    Run(kFrame);  // the scene starts: Anim is looked up
    int i = 0;
    for (const Step& s : GetParam().steps) {
        switch (s.kind) {
            case Step::Enter:
                volume->OnTriggerEnter(Visitor(s.tag));
                break;
            case Step::Exit:
                volume->OnTriggerExit(Visitor(s.tag));
                break;
            case Step::Wait:
                Run(s.seconds);
                break;
            case Step::Deactivate:
                volume->gameObject().SetActive(false);
                break;
        }
        ++i;
        if (s.expectOpen < 0) continue;
        EXPECT_EQ(open(), s.expectOpen == 1) << "after step " << i;
    }
    EXPECT_EQ(Log::CountContaining("Exception"), 0u);
}

// The row's name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(OpemDoor, DoorSteps, ::testing::ValuesIn(kDoorCases),
                         [](const ::testing::TestParamInfo<DoorCase>& p) { return std::string(p.param.name); });

// --- a door without an animation controller ------------------------------------------------

TEST_F(DoorFixture, DoorWithoutAnimatorStopsEachOperationWithoutEffect) {
    volume->Door = &GameObject::Create("PlainDoor");
    Run(kFrame);
    // Called straight from the test, so the exception arrives here and not in the log; the one
    // entry counted below comes from the closing sequence during Run.
    EXPECT_THROW(volume->OnTriggerEnter(Visitor("Player")), MissingReference);  // the engine catches it
    volume->OnTriggerExit(Visitor("Player"));
    Run(6);  // the closing sequence stops at its last step
    EXPECT_EQ(Log::CountContaining("missing reference"), 1u);
    EXPECT_FALSE(open());
    EXPECT_EQ(world.runningCoroutines(), 0u);
}

TEST_F(DoorFixture, UnsetDoorStopsStartAndTheDoorOperations) {
    volume->Door = nullptr;
    Run(kFrame);
    // Start fails inside the frame, where the failure is logged under its name and does not reach
    // the test.
    EXPECT_EQ(Log::CountContaining("OpemDoor.Start"), 1u);
    EXPECT_THROW(volume->OnTriggerEnter(Visitor("Car")), MissingReference);
    EXPECT_FALSE(open());
}

// --- through the physics step --------------------------------------------------------------

TEST_F(DoorFixture, ACarDrivingThroughTheVolumeOpensTheDoorAndItShutsFiveSecondsAfterLeaving) {
    PhysicsSystem physics{world};
    physics.world().SetGravity(glm::vec3(0));
    volume->gameObject().AddComponent<BoxCollider>().isTrigger = true;
    GameObject& car = GameObject::Create("Car");
    car.SetTag("Car");
    car.transform().SetPosition({0, 0, -6});
    car.AddComponent<Rigidbody>().SetKinematic(true);
    car.AddComponent<SphereCollider>();
    Run(kFrame);
    EXPECT_FALSE(open());
    car.transform().SetPosition({0, 0, 0});
    Run(kFrame);
    EXPECT_TRUE(open());
    car.transform().SetPosition({0, 0, 6});
    // The exit is noticed by a frame inside this run, so the five seconds begin slightly after the
    // move. Checking at 4.8 s and 5.2 s leaves two frames of room on each side.
    Run(4.8);
    EXPECT_TRUE(open());
    Run(0.4);
    EXPECT_FALSE(open());
}

}  // namespace
}  // namespace tb
