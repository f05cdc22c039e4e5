// Mud damps the driven story vehicle's wheel and throws its particles above 3 units per
// second; a stopping zone holds both story vehicles while anything is inside.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driving/MudOnScreen.h"
#include "driving/SlowCarSpeed.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Time.h"
#include "story/LevelManager.h"

namespace tb {
namespace {

// Builds two tagged vehicles, each with a body and one wheel, and registers them with a
// LevelManager; the mud and stopping-zone tests then call the trigger handlers directly with
// made-up visitors. The CarSelected preference picks the vehicle that mud acts on, and it is 0
// when unset. A visitor's tag only decides whether mud reacts: the speed is read from the selected
// vehicle's body, not from the visitor. Cars, wheels and particle lists share one index, so they
// must be filled in the same order.
class StoryVehicles : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        // The mud tests count exact log lines, so lines from earlier tests must not be included.
        Log::ResetCounts();
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        LevelManager::instance.Reset();
        physics.world().SetGravity(glm::vec3(0));
        level = &GameObject::Create("LevelManager").AddComponent<LevelManager>();
        for (int i = 0; i < 2; ++i) {
            GameObject& car = GameObject::Create("Car" + std::to_string(i));
            car.SetTag("Car");
            // Ten units apart, so the two boxes do not touch and disturb each other's velocity.
            car.transform().SetPosition({10.0f * i, 1, 0});
            car.AddComponent<Rigidbody>();
            car.AddComponent<BoxCollider>();
            GameObject& wheel = GameObject::Create("Wheel", &car);
            wheel.AddComponent<WheelCollider>();
            level->Cars.push_back(&car);
            wheels.push_back(&wheel);
        }
    }
    void TearDown() override { Prefs::Use(nullptr); }

    Collider& Visitor(const std::string& tag) {
        GameObject& o = GameObject::Create("Visitor" + tag);
        o.SetTag(tag);
        return o.AddComponent<BoxCollider>();
    }
    Rigidbody& Body(int i) { return *level->Cars[i]->GetComponent<Rigidbody>(); }
    float Damping(int i) const { return wheels[i]->GetComponent<WheelCollider>()->wheelDampingRate(); }

    World world;
    PhysicsSystem physics{world};
    std::unique_ptr<PrefStore> prefs;
    LevelManager* level = nullptr;
    std::vector<GameObject*> wheels;
};

class Mud : public StoryVehicles {
protected:
    void SetUp() override {
        StoryVehicles::SetUp();
        // No collider is added to the mud object here; the tests reach it by calling its handlers
        // themselves.
        mud = &GameObject::Create("Mud").AddComponent<MudOnScreen>();
        for (int i = 0; i < 2; ++i) {
            mud->MudParticle1.push_back(&Inactive("Splash1_" + std::to_string(i)));
            mud->MudParticle2.push_back(&Inactive("Splash2_" + std::to_string(i)));
            mud->wheels.push_back(wheels[i]);
        }
        world.Frame(0.02);
    }
    // Particles start inactive, so an active one shows that the mud switched it on.
    static GameObject& Inactive(const std::string& name) {
        GameObject& o = GameObject::Create(name);
        o.SetActive(false);
        return o;
    }
    // Reads one list and checks the other against it, so each use also proves that the pair of
    // particles for vehicle `i` agrees.
    bool Splashing(int i) const {
        const bool one = mud->MudParticle1[i]->activeSelf();
        EXPECT_EQ(one, mud->MudParticle2[i]->activeSelf()) << "both particle objects go together";
        return one;
    }
    MudOnScreen* mud = nullptr;
};

struct SpeedRow {
    float speed;
    bool splash;
};

class MudSpeed : public Mud, public ::testing::WithParamInterface<SpeedRow> {};

TEST_P(MudSpeed, DampsAlwaysAndSplashesOnlyAbove3) {
    // The speed goes to the selected vehicle's body; the visitor made on the next line never
    // moves.
    Body(0).SetVelocity({0, 0, GetParam().speed});
    mud->OnTriggerStay(Visitor("Car"));
    EXPECT_EQ(Damping(0), 800.0f);
    EXPECT_EQ(Splashing(0), GetParam().splash);
    EXPECT_EQ(Log::CountExact("Inside"), GetParam().splash ? 1u : 0u);
    EXPECT_EQ(Log::CountExact("0"), 1u) << "the vehicle index, every step";
    // Vehicle 1 is not selected, so its particles stay off and its wheel keeps the undamped rate
    // of 0.25.
    EXPECT_FALSE(Splashing(1));
    EXPECT_EQ(Damping(1), 0.25f);
}

// The limit is strict: 3.0 makes no splash and 3.01 does, while the damping of 800 applies to
// every row, even at rest.
INSTANTIATE_TEST_SUITE_P(Speeds, MudSpeed,
                         ::testing::Values(SpeedRow{0.0f, false}, SpeedRow{2.9f, false}, SpeedRow{3.0f, false},
                                           SpeedRow{3.01f, true}, SpeedRow{12.0f, true}));

// No exit happens between the two calls, so the stay handler itself must switch the particles off
// again. The velocity lies along X here, where the rows above use Z.
TEST_F(Mud, ParticlesGoOffAsSoonAsTheVehicleSlowsTo3) {
    Collider& car = Visitor("Car");
    Body(0).SetVelocity({5, 0, 0});
    mud->OnTriggerStay(car);
    EXPECT_TRUE(Splashing(0));
    Body(0).SetVelocity({3, 0, 0});
    mud->OnTriggerStay(car);
    EXPECT_FALSE(Splashing(0));
}

TEST_F(Mud, OnlyCarsAreDamped) {
    Body(0).SetVelocity({5, 0, 0});
    mud->OnTriggerStay(Visitor("Player"));
    EXPECT_EQ(Damping(0), 0.25f);
    EXPECT_FALSE(Splashing(0));
}

TEST_F(Mud, AnyExitFreesTheWheelEvenWithTheVehicleStillInside) {
    Collider& car = Visitor("Car");
    Body(0).SetVelocity({5, 0, 0});
    mud->OnTriggerStay(car);
    // Exit does not look at the tag: a player leaving resets the car's wheel to 0.25. The next
    // stay call puts the damping and the splash back, so the reset lasts only until then.
    mud->OnTriggerExit(Visitor("Player"));
    EXPECT_FALSE(Splashing(0));
    EXPECT_EQ(Damping(0), 0.25f);
    mud->OnTriggerStay(car);
    EXPECT_TRUE(Splashing(0));
    EXPECT_EQ(Damping(0), 800.0f);
}

TEST_F(Mud, Vehicle1UsesItsOwnWheelAndParticles) {
    Prefs::SetInt("CarSelected", 1);
    Body(1).SetVelocity({0, 0, 6});
    mud->OnTriggerStay(Visitor("Car"));
    EXPECT_EQ(Damping(1), 800.0f);
    EXPECT_TRUE(Splashing(1));
    EXPECT_EQ(Damping(0), 0.25f);
    EXPECT_FALSE(Splashing(0));
    mud->OnTriggerExit(Visitor("Car"));
    EXPECT_EQ(Damping(1), 0.25f);
    EXPECT_FALSE(Splashing(1));
}

TEST_F(Mud, AnExitBeforeAnyStayOnlyPutsTheParticlesAway) {
    mud->MudParticle1[0]->SetActive(true);
    mud->MudParticle2[0]->SetActive(true);
    // Exit puts the particles away first and then needs the wheel that a stay would have given it;
    // without one it throws, with the particles already off.
    EXPECT_THROW(mud->OnTriggerExit(Visitor("Car")), MissingReference);
    EXPECT_FALSE(Splashing(0));
}

TEST_F(Mud, AVehicleIndexOutsideTheArraysStops) {
    // Two vehicles make 2 the first index out of range. The lookup throws before the index is
    // logged, hence the count of 0.
    Prefs::SetInt("CarSelected", 2);
    EXPECT_THROW(mud->OnTriggerStay(Visitor("Car")), IndexOutOfRange);
    EXPECT_EQ(Log::CountExact("2"), 0u);
}

TEST_F(StoryVehicles, StoppingZoneHoldsBothVehiclesWhileAnythingIsInside) {
    auto& zone = GameObject::Create("Stop").AddComponent<SlowCarSpeed>();
    world.Frame(0.02);
    Body(0).SetVelocity({4, 0, 0});
    Body(0).SetAngularVelocity({0, 1, 0});
    Body(1).SetVelocity({0, -2, 7});
    // The visitor is a player, not a car, and still both vehicles stop. Vehicle 1 also loses its
    // downward speed, so the whole velocity is cleared and not just the part along the ground.
    zone.OnTriggerStay(Visitor("Player"));
    EXPECT_EQ(Body(0).velocity(), glm::vec3(0));
    EXPECT_EQ(Body(1).velocity(), glm::vec3(0));
    EXPECT_NEAR(Body(0).angularVelocity().y, 1.0f, 1e-5f) << "spin is left alone";
}

}  // namespace
}  // namespace tb
