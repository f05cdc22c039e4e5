#include <cstdint>

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace tb::test {
namespace {

// World values are remembered between reads: every kind of change must still show at once in
// the whole subtree below it.
class TransformHierarchy : public ::testing::Test {
protected:
    void SetUp() override {
        world.SwitchScene(std::make_unique<Scene>("Test"));
        world.Frame(0.02);
        Build();
    }
    void Build() {
        a = &GameObject::Create("A");
        b = &GameObject::Create("B", a);
        c = &GameObject::Create("C", b);
        b->transform().SetLocalPosition({0, 0, 2});
        c->transform().SetLocalPosition({1, 0, 0});
        Read();  // fill what is remembered
    }
    void Read() { (void)Where(*c); }
    // Through the object's own world matrix, the value that is remembered.
    static glm::vec3 Where(GameObject& o) { return o.transform().TransformPoint({0, 0, 0}); }
    static bool Near(const glm::vec3& x, const glm::vec3& y) { return glm::all(glm::epsilonEqual(x, y, 1e-4f)); }
    World world;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
};

TEST_F(TransformHierarchy, AGrandchildFollowsEveryChangeAboveIt) {
    struct Case {
        const char* change;
        void (*apply)(GameObject& a, GameObject& b, GameObject& c);
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"root moved",
         [](GameObject& a, GameObject&, GameObject&) {
             a.transform().SetPosition({10, 0, 0});
         },
         {11, 0, 2}},
        {"root local position",
         [](GameObject& a, GameObject&, GameObject&) {
             a.transform().SetLocalPosition({0, 5, 0});
         },
         {1, 5, 2}},
        {"middle turned 90 degrees",
         [](GameObject&, GameObject& b, GameObject&) {
             b.transform().Rotate({0, 90, 0});
         },
         {0, 0, 1}},
        {"middle scaled",
         [](GameObject&, GameObject& b, GameObject&) {
             b.transform().SetLocalScale({3, 3, 3});
         },
         {3, 0, 2}},
        {"middle re-parented to the scene root, keeping its local pose",
         [](GameObject& a, GameObject& b, GameObject& c) {
             a.transform().SetLocalPosition({10, 0, 0});
             (void)Where(c);  // remembered under the moved root
             b.SetParent(nullptr, false);
         },
         {1, 0, 2}},
        {"grandchild re-parented to the root object, keeping its local pose",
         [](GameObject& a, GameObject&, GameObject& c) {
             a.transform().SetLocalPosition({10, 0, 0});
             (void)Where(c);
             c.SetParent(&a, false);
         },
         {11, 0, 0}},
    };
    for (const Case& k : cases) {
        Build();
        const std::uint64_t stamp = c->transform().poseStamp();
        k.apply(*a, *b, *c);
        EXPECT_NE(c->transform().poseStamp(), stamp) << k.change;
        const glm::vec3 got = Where(*c);
        EXPECT_TRUE(Near(got, k.expected)) << k.change << ": got " << got.x << " " << got.y << " " << got.z;
        EXPECT_TRUE(Near(c->transform().position(), k.expected)) << k.change;
    }
}

// Physics skips the objects whose stamp it has seen: a stamp that moved on without a change
// costs time, one that missed a change loses a teleport.
TEST_F(TransformHierarchy, ThePoseStampHoldsUntilTheObjectOrAnythingAboveItChanges) {
    GameObject& sibling = GameObject::Create("Sibling", a);
    const std::uint64_t stamp = c->transform().poseStamp();
    EXPECT_EQ(c->transform().poseStamp(), stamp);
    Read();
    (void)c->transform().rotation();
    sibling.transform().SetPosition({5, 5, 5});
    GameObject::Create("Grandchild", c).transform().SetLocalPosition({1, 1, 1});
    EXPECT_EQ(c->transform().poseStamp(), stamp) << "reads, a sibling and a child change nothing above";

    // Only the parent changes, never a local pose: a new parent with the same pose, too.
    GameObject& twin = GameObject::Create("Twin");
    twin.transform().SetLocalPosition(a->transform().localPosition());
    b->SetParent(&twin, false);
    const std::uint64_t reparented = c->transform().poseStamp();
    EXPECT_GT(reparented, stamp);
    EXPECT_EQ(c->transform().poseStamp(), reparented);
    twin.transform().SetLocalScale({1, 1, 1});  // the same value, still a change
    EXPECT_GT(c->transform().poseStamp(), reparented);
}

TEST_F(TransformHierarchy, RotationAndPointsReadTheSameAfterRepeatedReads) {
    a->transform().SetEulerAngles({0, 90, 0});
    const glm::quat first = c->transform().rotation();
    const glm::vec3 point = c->transform().TransformPoint({0, 0, 1});
    EXPECT_EQ(c->transform().rotation(), first);
    EXPECT_EQ(c->transform().TransformPoint({0, 0, 1}), point);
    EXPECT_TRUE(Near(c->transform().forward(), {1, 0, 0}));
}

}  // namespace
}  // namespace tb::test
