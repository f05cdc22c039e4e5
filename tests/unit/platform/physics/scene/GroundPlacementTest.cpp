// Scenery lists stand their children on the terrain when they are first active.
#include "SceneFixture.h"
#include "platform/physics/scene/GroundPlacement.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Terrain.h"
#include "platform/scene/SceneLoader.h"

namespace tb::test {
namespace {

class GroundPlacementTest : public PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        ground = &GameObject::Create("Hills");
        // Puts the terrain's corner at -50, so its 100 m span x and z from -50 to 50 in the world,
        // with a sample every 2 m.
        ground->transform().SetPosition({-50, 2, -50});
        terrain = &ground->AddComponent<Terrain>();
        terrain->size = {100, 0, 100};
        terrain->resolution = 51;
        terrain->hillHeight = 4;
        ground->AddComponent<TerrainCollider>();
    }
    // The list stays at the origin in these tests, so a prop's local position is also its world
    // position until it is placed; its y is the lift above the ground.
    GameObject& Prop(GameObject& list, const std::string& name, glm::vec3 at) {
        GameObject& o = GameObject::Create(name, &list);
        o.transform().SetLocalPosition(at);
        return o;
    }

    GameObject* ground = nullptr;
    Terrain* terrain = nullptr;
};

TEST_F(GroundPlacementTest, ChildrenStandOnTheGroundPlusTheirLiftOnceTheListIsActive) {
    GameObject& list = GameObject::Create("Props");
    // Off while it is filled: the first activation does the placing, so the children and the
    // ground reference have to be there before it.
    list.SetActive(false);
    const struct {
        const char* name;
        glm::vec3 at;  // y: the lift
    } cases[] = {{"Pine", {12.5f, 0, -31}}, {"Puddle", {-20.2f, -0.12f, 7.7f}}, {"Sign", {33, 0.5f, 40}}};
    for (const auto& c : cases) Prop(list, c.name, c.at);
    list.AddComponent<GroundPlacement>().ground = Ref<GameObject>(ground);
    for (const auto& c : cases) EXPECT_EQ(list.FindChild(c.name)->transform().position().y, c.at.y) << "not yet";

    // No step follows, so the props must stand in place by the time SetActive returns.
    list.SetActive(true);
    for (const auto& c : cases) {
        const glm::vec3 p = list.FindChild(c.name)->transform().position();
        EXPECT_FLOAT_EQ(p.x, c.at.x);
        EXPECT_FLOAT_EQ(p.z, c.at.z);
        EXPECT_NEAR(p.y, terrain->SampleHeight(c.at) + c.at.y, 1e-4) << c.name;
    }
    // The hills are not flat here, so standing on them moved the props.
    EXPECT_GT(std::abs(list.FindChild("Pine")->transform().position().y), 0.05f);

    // Placed once: a child added later stays where it is put, also after another activation.
    GameObject& late = Prop(list, "Late", {0, 0, 0});
    // A second activation that placed again would lift this child from y = 0 to the height of the
    // hills.
    list.SetActive(false);
    list.SetActive(true);
    EXPECT_EQ(late.transform().position().y, 0.0f);
}

TEST_F(GroundPlacementTest, MovedSolidPropsTakeTheirCollidersAlong) {
    GameObject& list = GameObject::Create("Props");
    list.SetActive(false);
    GameObject& rock = Prop(list, "Rock", {10, 0, 10});
    rock.AddComponent<BoxCollider>().size = {2, 2, 2};
    list.AddComponent<GroundPlacement>().ground = Ref<GameObject>(ground);
    list.SetActive(true);
    // Gives the physics world one step before the ray is cast, since the ray meets colliders and
    // not transforms.
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 50, 10}, {0, -1, 0}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Rock");
    // The box is 2 m high round its origin, and the origin stands on the ground, so the ray meets
    // the top 1 m above it.
    EXPECT_NEAR(hit.point.y, terrain->SampleHeight({10, 0, 10}) + 1, 1e-3);
}

TEST_F(GroundPlacementTest, WithoutATerrainTheListSaysSoAndStaysPut) {
    GameObject& list = GameObject::Create("Props");
    list.SetActive(false);
    Prop(list, "Pine", {1, 0.25f, 2});
    // An object without a Terrain, although the fixture's Hills has one: the list must not go
    // looking for another ground by itself.
    list.AddComponent<GroundPlacement>().ground = Ref<GameObject>(&GameObject::Create("Sky"));
    list.SetActive(true);
    EXPECT_EQ(list.FindChild("Pine")->transform().position(), glm::vec3(1, 0.25f, 2));
    EXPECT_EQ(Log::CountContaining("GroundPlacement on /Props: ground has no Terrain to stand on"), 1u);
}

// A list built only when its level first comes on stands its props on the ground, and they
// collide, as with one built with the scene.
TEST_F(PhysicsScene, DeferredSceneryStandsAndCollidesOnceItsLevelIsOn) {
    // The plain fixture brings no terrain, so the Hills the ray can meet is the one described in
    // this text.
    BuiltScene built = BuildSceneFromText(R"({"objects": [
        {"name": "Hills", "position": [-50, 2, -50], "components": [
          {"type": "Terrain", "size": [100, 0, 100], "resolution": 51, "hillHeight": 4}, {"type": "TerrainCollider"}]},
        {"name": "Level", "active": false, "children": [
          {"name": "Props", "deferChildren": true, "components": [{"type": "GroundPlacement", "ground": "/Hills"}],
           "children": [{"name": "Rock", "position": [10, 0, 10],
                         "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]}]}]})",
                                          "level.json", "Level", {});
    ASSERT_TRUE(built.ok()) << built.error;
    // Has to come before the scene is moved out of the result and handed to the world.
    ASSERT_TRUE(built.Link(world)) << built.error;
    world.SwitchScene(std::move(built.scene));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 50, 10}, {0, -1, 0}, 100, Physics::kAllLayers, hit));
    // The ray goes through the place where the rock will stand. With the level off and its
    // children deferred, the rock is not merely inactive: Find does not know it at all.
    EXPECT_EQ(hit.collider->gameObject().name(), "Hills");
    EXPECT_EQ(world.Find("/Level/Props/Rock"), nullptr);

    // Turning on the parent is enough: the list's children get built, placed on the hills and
    // given their colliders by the end of the next step.
    world.Find("/Level")->SetActive(true);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({10, 50, 10}, {0, -1, 0}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Rock");
    Terrain& terrain = world.Find("/Hills")->RequireComponent<Terrain>();
    // Again ground height plus half of the 2 m box, the same result as for the list filled by
    // code.
    EXPECT_NEAR(hit.point.y, terrain.SampleHeight({10, 0, 10}) + 1, 1e-3);
}

}  // namespace
}  // namespace tb::test
