// The 4x4 and ABS pads lit by the flags of the vehicle in use.
#include <gtest/gtest.h>

#include "driving/DriveSwitchLight.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/VehicleController.h"
#include "platform/scene/TypeInfo.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Checks that a pad's light copies one named flag from whichever VehicleController is enabled, and
// goes dark when none is. The fixture builds two vehicles and two pads; a test sets flags on the
// controllers, runs a frame so that the lights read them, then compares lit() and the image
// colours. Enabling and disabling controllers stands for changing vehicles. The world is declared
// first because the physics and the objects made by the later members need it.
class SwitchLights : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        physics.world().SetGravity(glm::vec3(0));
        for (GameObject* car : {&first, &second}) {
            car->AddComponent<Rigidbody>().SetMass(1000);
            car->AddComponent<VehicleController>();
        }
        // Exactly one controller stays enabled, which makes the first vehicle the one in use.
        second.GetComponent<VehicleController>()->SetEnabled(false);
        allWheel.SetFlag("allWheelDrive");
        antiLock.SetFlag("antiLock");
        // Only the 4x4 pad gets a lamp; the ABS pad has to work with its face image alone.
        allWheel.lamp = Ref<UiImage>(&lamp);
    }
    VehicleController& Driven() { return *first.GetComponent<VehicleController>(); }

    World world;
    PhysicsSystem physics{world};
    GameObject& first = GameObject::Create("First");
    GameObject& second = GameObject::Create("Second");
    GameObject& pad4x4 = GameObject::Create("AllWheel");
    UiImage& face4x4 = pad4x4.AddComponent<UiImage>();
    DriveSwitchLight& allWheel = pad4x4.AddComponent<DriveSwitchLight>();
    UiImage& lamp = GameObject::Create("Lamp", &pad4x4).AddComponent<UiImage>();
    GameObject& padAbs = GameObject::Create("AntiLock");
    UiImage& faceAbs = padAbs.AddComponent<UiImage>();
    DriveSwitchLight& antiLock = padAbs.AddComponent<DriveSwitchLight>();
};

TEST_F(SwitchLights, EachPadFollowsItsOwnFlagOnTheVehicleInUse) {
    // One flag changes per step and all four combinations occur, so a pad wired to the other's
    // flag would show the wrong state in the second step.
    struct Step {
        bool allWheelDrive, antiLock;
    } steps[] = {{false, false}, {true, false}, {true, true}, {false, true}, {false, false}};
    for (const Step& s : steps) {
        Driven().allWheelDrive = s.allWheelDrive;
        Driven().antiLock = s.antiLock;
        // The vehicle standing by has the opposite flags: it must not be the one read.
        second.GetComponent<VehicleController>()->allWheelDrive = !s.allWheelDrive;
        world.Frame(0.02);
        EXPECT_EQ(allWheel.lit(), s.allWheelDrive);
        EXPECT_EQ(antiLock.lit(), s.antiLock);
        EXPECT_EQ(face4x4.color, s.allWheelDrive ? allWheel.litColor : allWheel.offColor);
        EXPECT_EQ(lamp.color, s.allWheelDrive ? allWheel.lampLit : allWheel.lampOff);
        EXPECT_EQ(faceAbs.color, s.antiLock ? antiLock.litColor : antiLock.offColor);
    }
}

TEST_F(SwitchLights, TheLightMovesWithTheVehicleInUseAndIsOffWithNone) {
    Driven().allWheelDrive = true;
    world.Frame(0.02);
    EXPECT_TRUE(allWheel.lit());
    Driven().SetEnabled(false);  // out of the first vehicle, into the second
    second.GetComponent<VehicleController>()->SetEnabled(true);
    second.GetComponent<VehicleController>()->allWheelDrive = false;
    world.Frame(0.02);
    EXPECT_FALSE(allWheel.lit());
    second.GetComponent<VehicleController>()->SetEnabled(false);  // on foot
    // The flag is on but its controller is disabled, so a light that read any vehicle it could
    // find would wrongly stay lit here.
    Driven().allWheelDrive = true;
    world.Frame(0.02);
    EXPECT_FALSE(allWheel.lit());
    EXPECT_EQ(face4x4.color, allWheel.offColor);
}

TEST(DriveSwitchLight, AnUnknownFlagIsRefusedByName) {
    World world;
    DriveSwitchLight& light = GameObject::Create("Pad").AddComponent<DriveSwitchLight>();
    // Caught by hand because the message matters too: it has to name the refused flag. FAIL leaves
    // the test if nothing is thrown.
    try {
        light.SetFlag("fourByFour");
        FAIL() << "an unknown flag was taken";
    } catch (const FieldTypeError& e) {
        EXPECT_NE(std::string(e.what()).find("fourByFour"), std::string::npos);
    }
    // This is also the flag a new light starts with, so the refused name was never stored.
    EXPECT_EQ(light.flagName(), "allWheelDrive");  // unchanged
}

}  // namespace
}  // namespace tb
