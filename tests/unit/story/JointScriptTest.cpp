// The tow rope's fastening and release.
#include "../platform/physics/scene/SceneFixture.h"

#include "platform/physics/scene/ConfigurableJoint.h"
#include "story/JointScript.h"
#include "story/LevelManager.h"

namespace tb::test {
namespace {

// Lays the tow out along z, with the towed car at 0, the two rings at 2 and 4 and vehicle 1 at 6,
// while vehicle 0 stands aside at x = 10. The car stays inactive through the set-up, so each test
// chooses when its JointScript is enabled.
class TowFixture : public PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        GameObject& levelObject = GameObject::Create("Level");
        level = &levelObject.AddComponent<LevelManager>();
        LevelManager::instance = Ref<LevelManager>(level);
        rope = &GameObject::Create("Rope");
        level->Rope = rope;
        GameObject& car0 = Body("Car0", {10, 1, 0});
        car0.AddComponent<BoxCollider>();
        vehicle1 = &Body("Car1", {0, 1, 6});
        vehicle1->AddComponent<BoxCollider>();
        level->Cars = {Ref<GameObject>(&car0), Ref<GameObject>(vehicle1)};
        ring = &Body("Ring", {0, 1, 2});
        ring->AddComponent<SphereCollider>();
        ring4 = &Body("Ring4", {0, 1, 4});
        ring4->AddComponent<SphereCollider>();
        // Ring4 brings its own joint, which the fastening connects to vehicle 1. Ring has none,
        // because its link is the joint the script adds to the car.
        ring4->AddComponent<ConfigurableJoint>();
        towed = &Body("JointCar", {0, 1, 0});
        towed->AddComponent<BoxCollider>();
        // Comes before the script is added, so that Car, Ring and Ring4 are filled in by the time
        // a test activates the car.
        towed->SetActive(false);
        script = &towed->AddComponent<JointScript>();
        script->Car = towed;
        script->Ring = Ref<Rigidbody>(ring->GetComponent<Rigidbody>());
        script->Ring4 = Ref<Rigidbody>(ring4->GetComponent<Rigidbody>());
    }
    // The instance is static and outlives the test. Clearing it keeps the next test from starting
    // with a reference into this scene.
    void TearDown() override { LevelManager::instance = {}; }
    // Collects the joints in component order, so index 0 is the one added first. The test with two
    // joints depends on that order.
    std::vector<ConfigurableJoint*> JointsOfCar() const {
        std::vector<ConfigurableJoint*> out;
        for (const auto& c : towed->components())
            if (auto* j = dynamic_cast<ConfigurableJoint*>(c.get())) out.push_back(j);
        return out;
    }

    LevelManager* level = nullptr;
    GameObject* rope = nullptr;
    GameObject* vehicle1 = nullptr;
    GameObject* ring = nullptr;
    GameObject* ring4 = nullptr;
    GameObject* towed = nullptr;
    JointScript* script = nullptr;
};

TEST_F(TowFixture, ActivatingTheTowedCarFastensBothEndsOfTheRope) {
    towed->SetActive(true);
    Steps(1);
    const auto joints = JointsOfCar();
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->connectedBody(), ring->GetComponent<Rigidbody>());
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(joints[0]->motion(axis), JointMotion::Limited);
    EXPECT_EQ(joints[0]->anchor(), glm::vec3(0, 0.1f, 1));
    EXPECT_EQ(ring4->GetComponent<ConfigurableJoint>()->connectedBody(), vehicle1->GetComponent<Rigidbody>());
    EXPECT_EQ(JointScript::instance.get(), script);
}

TEST_F(TowFixture, EnablingAgainReusesTheOneJointSoReleaseClearsEverything) {
    towed->SetActive(true);
    Steps(1);
    towed->SetActive(false);
    // The second enabling has to find the joint of the first. Were another added, the count below
    // would be 2.
    towed->SetActive(true);
    Steps(1);
    ASSERT_EQ(JointsOfCar().size(), 1u);
    script->UntighChain();
    EXPECT_FALSE(rope->activeSelf());
    EXPECT_FALSE(vehicle1->activeSelf());
    EXPECT_FALSE(towed->activeSelf());
    for (ConfigurableJoint* j : JointsOfCar()) EXPECT_EQ(j->connectedBody(), nullptr);
    EXPECT_EQ(ring4->GetComponent<ConfigurableJoint>()->connectedBody(), nullptr);
}

TEST_F(TowFixture, ACarWithAJointOfItsOwnKeepsTheAddedOneAtItsDefaults) {
    // Added before activation, so it stands at index 0 and the script's joint at 1. The script
    // connects the joint it added but writes the anchor to this earlier one, which leaves the
    // added joint's motion Free.
    auto& own = towed->AddComponent<ConfigurableJoint>();
    towed->SetActive(true);
    Steps(1);
    const auto joints = JointsOfCar();
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_EQ(joints[0], &own);
    EXPECT_EQ(own.anchor(), glm::vec3(0, 0.1f, 1));
    EXPECT_EQ(joints[1]->connectedBody(), ring->GetComponent<Rigidbody>());
    EXPECT_EQ(joints[1]->motion(0), JointMotion::Free);
}

TEST_F(TowFixture, ARingWithoutAJointStopsTheFasteningAfterTheCarsJoint) {
    GameObject& bare = Body("Bare", {0, 1, 5});
    bare.AddComponent<SphereCollider>();
    // Swaps in a ring without a joint. The motion limits are set before this ring's joint is
    // needed and the anchor after it, so the checks find Limited motion with the anchor still at
    // zero.
    script->Ring4 = Ref<Rigidbody>(bare.GetComponent<Rigidbody>());
    towed->SetActive(true);  // the engine's guard catches and logs the stop
    Steps(1);
    const auto joints = JointsOfCar();
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->motion(2), JointMotion::Limited);
    EXPECT_EQ(joints[0]->anchor(), glm::vec3(0));  // the step after the failing one never ran
}

}  // namespace
}  // namespace tb::test
