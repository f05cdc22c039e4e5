// Physics components from scene files: bad values are load errors naming object and field.
#include <gtest/gtest.h>

#include "platform/physics/scene/ConfigurableJoint.h"
#include "platform/scene/SceneLoader.h"

namespace tb {
namespace {

// Splices the object text into the "objects" array of a scene and returns the load error, so the
// argument must be valid JSON array content; otherwise the test would see a parse error in place
// of the component's message.
std::string LoadError(const std::string& objects) {
    BuiltScene built = BuildSceneFromText("{ \"objects\": [" + objects + "] }", "test.json", "Test", {});
    return built.error;
}

TEST(PhysicsSceneData, BadValuesNameTheObjectComponentAndField) {
    struct Case {
        const char* json;
        // Matched as a substring. The first case also pins the list of accepted values; the rest
        // stop at the field name and leave the wording after it open.
        const char* want;
    };
    const Case cases[] = {
        {R"({ "name": "Hook", "components": [ { "type": "ConfigurableJoint", "xMotion": "Sideways" } ] })",
         "object /Hook, component ConfigurableJoint, field xMotion: expected \"Locked\", \"Limited\" or \"Free\""},
        {R"({ "name": "Box", "components": [ { "type": "BoxCollider", "size": [1, 2] } ] })",
         "object /Box, component BoxCollider, field size"},
        {R"({ "name": "Wheel", "components": [ { "type": "WheelCollider", "radius": "big" } ] })",
         "object /Wheel, component WheelCollider, field radius"},
        {R"({ "name": "Car", "components": [ { "type": "VehicleController", "axles": [3] } ] })",
         "object /Car, component VehicleController, field axles"},
    };
    // The streamed LoadError runs on failure alone, loading the scene again to show the full
    // message.
    for (const Case& c : cases) EXPECT_NE(LoadError(c.json).find(c.want), std::string::npos) << LoadError(c.json);
}

TEST(PhysicsSceneData, GoodValuesReachTheComponents) {
    BuiltScene built = BuildSceneFromText(
        R"({ "objects": [ { "name": "Hook", "components": [
             { "type": "ConfigurableJoint", "xMotion": "Limited", "zMotion": "Locked", "linearLimit": 0.5,
               "anchor": [0, 0.1, 1] } ] } ] })",
        "test.json", "Test", {});
    // Stops the test on a failed load, before built.scene is dereferenced.
    ASSERT_TRUE(built.ok()) << built.error;
    auto* joint = built.scene->Find("/Hook")->GetComponent<ConfigurableJoint>();
    EXPECT_EQ(joint->xMotion(), JointMotion::Limited);
    // The scene text gives no yMotion, so this checks the default.
    EXPECT_EQ(joint->yMotion(), JointMotion::Free);
    EXPECT_EQ(joint->zMotion(), JointMotion::Locked);
    EXPECT_FLOAT_EQ(joint->linearLimit(), 0.5f);
    // Compared exactly: the 0.1 read from JSON must become the same float as the literal 0.1f.
    EXPECT_EQ(joint->anchor(), glm::vec3(0, 0.1f, 1));
}

}  // namespace
}  // namespace tb
