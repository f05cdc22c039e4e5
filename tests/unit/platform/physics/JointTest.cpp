// Configurable joints and the rope.
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/physics/Rope.h"

namespace tb::test {
namespace {

BodyId Crate(PhysicsWorld& world, const glm::vec3& at, float mass = 10.0f) {
    BodyDesc d;
    d.pose.position = at;
    d.mass = mass;
    const BodyId id = world.CreateBody(d);
    ColliderDesc c;
    c.shape = BoxShape{glm::vec3(0.5f)};
    world.CreateCollider(id, c);
    return id;
}

// A crate hanging by a joint under a kinematic one, the anchor on its top face.
class HangingCrate : public ::testing::Test {
protected:
    HangingCrate() {
        world.SetBodyType(anchorBody, BodyType::Kinematic);
        JointDesc d;
        d.body = hanging;
        d.connectedBody = anchorBody;
        d.anchor = glm::vec3(0, 0.5f, 0);
        joint = world.CreateJoint(d);
    }
    PhysicsWorld world;
    const BodyId anchorBody = Crate(world, glm::vec3(0, 5, 0));
    const BodyId hanging = Crate(world, glm::vec3(0, 4, 0));
    JointId joint{};
};

TEST_F(HangingCrate, AFreshJointIsFreeAndLimitingAllAxesHoldsTheAnchorInPlace) {
    EXPECT_TRUE(world.JointActive(joint));
    for (int i = 0; i < 20; ++i) {
        world.Step();
    }
    EXPECT_LT(world.GetPose(hanging).position.y, 3.5f);  // all free: it falls
    world.SetPose(hanging, Pose{glm::vec3(0, 4, 0)});
    world.SetVelocity(hanging, glm::vec3(0));
    for (int axis = 0; axis < 3; ++axis) {
        world.SetJointLinearMotion(joint, axis, JointMotion::Limited);
    }
    for (int i = 0; i < 100; ++i) {
        world.Step();
    }
    EXPECT_NEAR(world.GetPose(hanging).position.y, 4.0f, 0.05f);
}

TEST_F(HangingCrate, MovingTheCentreOfMassKeepsTheAnchorWhereItIsOnTheBody) {
    for (int axis = 0; axis < 3; ++axis) world.SetJointLinearMotion(joint, axis, JointMotion::Limited);
    world.SetCentreOfMass(hanging, glm::vec3(0, -0.4f, 0.3f));
    for (int i = 0; i < 100; ++i) world.Step();
    // The body's anchor point (0.5 above its origin) still sits on the anchor body's bottom.
    EXPECT_NEAR(world.GetPose(hanging).position.y, 4.0f, 0.05f);
    EXPECT_NEAR(world.GetPose(hanging).position.z, 0.0f, 0.05f);
}

TEST(Joints, ConnectingToNoneReleasesUnlessPinnedToTheWorld) {
    for (bool pin : {false, true}) {
        PhysicsWorld world;
        const BodyId a = Crate(world, glm::vec3(0, 5, 0));
        const BodyId b = Crate(world, glm::vec3(0, 4, 0));
        world.SetBodyType(a, BodyType::Kinematic);
        JointDesc d;
        d.body = b;
        d.connectedBody = a;
        d.linear = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
        d.pinToWorldWhenUnconnected = pin;
        const JointId joint = world.CreateJoint(d);
        world.SetJointConnectedBody(joint, BodyId::None);
        EXPECT_EQ(world.JointActive(joint), pin);
        for (int i = 0; i < 30; ++i) {
            world.Step();
        }
        EXPECT_EQ(world.GetPose(b).position.y > 3.9f, pin);
    }
}

TEST(Joints, DestroyingTheConnectedBodyReleasesTheJoint) {
    PhysicsWorld world;
    const BodyId a = Crate(world, glm::vec3(0, 5, 0));
    const BodyId b = Crate(world, glm::vec3(0, 4, 0));
    JointDesc d;
    d.body = b;
    d.connectedBody = a;
    const JointId joint = world.CreateJoint(d);
    world.DestroyBody(a);
    EXPECT_FALSE(world.JointActive(joint));
    EXPECT_EQ(world.GetJoint(joint).connectedBody, BodyId::None);
    world.Step();
}

// A tow: the second vehicle pulls a car on a ten-ring rope, fastened as the level does it.
class Tow : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetLayerCollision(kRope, kCars, false);
        AddFlatGround(world);
        OffroaderDesc truckDesc;
        truckDesc.pose.position = glm::vec3(0, RestHeight(), 0);
        truckDesc.layer = kCars;
        truck = BuildOffroader(world, truckDesc);
        OffroaderDesc carDesc = truckDesc;
        carDesc.pose.position = glm::vec3(0, RestHeight(), -9);
        carDesc.mass = 1200.0f;
        towed = BuildOffroader(world, carDesc);
        RopeDesc rd;
        rd.from = glm::vec3(0, 0.6f, -9 + 2.25f);
        rd.to = glm::vec3(0, 0.6f, -2.25f);
        rd.layer = kRope;
        rope = BuildRope(world, rd);
        // The towed car's joint on the first ring; the last ring's joint on the truck.
        carJoint = FastenToRing(world, towed.body, glm::vec3(0, 0.1f - 0.25f, 2.25f), rope.rings.front());
        ringJoint = FastenRingTo(world, rope.rings.back(), rope.LastRingEnd(), truck.body);
        Drive(world, truck, 0.5f);
    }
    static constexpr int kRope = 9;
    static constexpr int kCars = 10;
    PhysicsWorld world;
    Offroader truck;
    Offroader towed;
    Rope rope;
    JointId carJoint{};
    JointId ringJoint{};
};

TEST_F(Tow, DrivingPullsTheTowedCarAlong) {
    towed.model.controls.enabled = false;
    truck.model.controls.throttle = 0.6f;
    Drive(world, truck, 5.0f);
    const float truckZ = world.GetPose(truck.body).position.z;
    const float carZ = world.GetPose(towed.body).position.z;
    EXPECT_GT(truckZ, 15.0f);
    EXPECT_GT(carZ, truckZ - 11.0f);  // the rope held: no more than a little stretch
    EXPECT_GT(carZ, 5.0f);
}

TEST_F(Tow, ReleasingBothEndsLetsTheVehicleDriveOffAlone) {
    world.SetJointConnectedBody(carJoint, BodyId::None);
    world.SetJointConnectedBody(ringJoint, BodyId::None);
    EXPECT_FALSE(world.JointActive(carJoint));
    EXPECT_FALSE(world.JointActive(ringJoint));
    // The slack rope settling has set the unbraked car rolling a little; it rolls on alone.
    const float released = world.GetPose(towed.body).position.z;
    const float ring = world.GetPose(rope.rings.back()).position.z;
    const float rolling = world.GetVelocity(towed.body).z;
    truck.model.controls.throttle = 0.6f;
    Drive(world, truck, 5.0f);
    EXPECT_GT(world.GetPose(truck.body).position.z, 20.0f);
    // Nothing pulls it any more: it keeps (or loses) the little speed it had.
    EXPECT_LT(world.GetVelocity(towed.body).z, rolling + 0.05f);
    EXPECT_LT(world.GetPose(towed.body).position.z - released, rolling * 5.0f + 0.5f);
    EXPECT_LT(world.GetPose(rope.rings.back()).position.z - ring, 2.0f);
}

}  // namespace
}  // namespace tb::test
