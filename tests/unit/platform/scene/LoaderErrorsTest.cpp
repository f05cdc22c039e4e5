#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestComponents.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

struct BadScene {
    const char* name;
    const char* json;
    const char* message;  // a part of the error
};

const BadScene kBadScenes[] = {
    {"bad JSON", "{\"objects\": [ {\"name\": \"A\" ", "test.json:1:"},
    {"trailing comma", "{\"objects\": [ {\"name\": \"A\"}, ] }", "test.json:1:"},
    {"unknown type", "{\"objects\": [\n {\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}", "test.json:2:"},
    {"unknown type named", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}",
     "object /A: unknown component type \"Nope\""},
    {"unknown field", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"colour\": 1}]}]}",
     "object /A, component Recorder: unknown field \"colour\""},
    {"wrong field type",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"hits\": \"x\"}]}]}",
     "object /A, component Recorder, field hits: expected an integer, got a string"},
    {"float into int", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"hits\": 1.5}]}]}",
     "field hits: expected an integer, got a number"},
    {"dangling reference",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"other\": \"/Gone\"}]}]}",
     "field other: no object at \"/Gone\""},
    {"unknown operation",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"onFire\": "
     "[{\"target\": \"/A\", \"call\": \"Recorder.Fly\"}]}]}]}",
     "Recorder has no operation Fly taking no argument"},
    {"wrong argument",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"onFire\": "
     "[{\"target\": \"/A\", \"call\": \"Recorder.Hit\", \"arg\": 3}]}]}]}",
     "Recorder has no operation Hit taking an integer"},
    {"unknown object key", "{\"objects\": [{\"name\": \"A\", \"colour\": 3}]}",
     "object /A, colour: unknown key \"colour\""},
    {"layer out of range", "{\"objects\": [{\"name\": \"A\", \"layer\": 32}]}", "a layer is 0 to 31"},
    {"infinite number", "{\"objects\": [{\"name\": \"A\", \"position\": [1e999, 0, 0]}]}",
     "number overflow parsing '1e999'"},
    {"duplicate key", "{\"objects\": [{\"name\": \"A\", \"name\": \"B\"}]}", "duplicate key \"name\""},
    {"unknown template", "{\"objects\": [{\"template\": \"Nope\"}]}", "unknown template \"Nope\""},
    {"missing template argument",
     "{\"templates\": {\"T\": {\"name\": \"${n}\"}}, \"objects\": [{\"template\": \"T\"}]}",
     "template argument \"n\" is not given"},
    {"include leaves the folder", "{\"objects\": [{\"include\": \"../../etc/passwd\"}]}", "leaves the scenes folder"},
    {"include that includes itself", "{\"objects\": [{\"include\": \"self.json\"}]}", "includes itself"},
    {"not an object", "[1, 2, 3]", "a scene file holds an object"},
    {"huge number in a vector", "{\"objects\": [{\"name\": \"A\", \"position\": [1e300, 0, 0]}]}",
     "position: number out of range for a float"},
    {"huge number in a rotation", "{\"objects\": [{\"name\": \"A\", \"rotation\": [0, -1e300, 0]}]}",
     "rotation: number out of range for a float"},
    {"template inside its own children",
     "{\"templates\": {\"T\": {\"name\": \"t\", \"children\": [{\"template\": \"T\"}]}}, "
     "\"objects\": [{\"template\": \"T\"}]}",
     "template \"T\" contains itself: T > T"},
    {"two templates inside each other",
     "{\"templates\": {\"A\": {\"name\": \"a\", \"children\": [{\"template\": \"B\"}]}, "
     "\"B\": {\"name\": \"b\", \"children\": [{\"template\": \"A\"}]}}, \"objects\": [{\"template\": \"A\"}]}",
     "template \"A\" contains itself: A > B > A"},
    {"templates that double at every level", nullptr, "the scene grows past 50000 objects"},
    {"includes that double at every level", "{\"objects\": [{\"include\": \"d0.json\"}, {\"include\": \"d0.json\"}]}",
     "the scene grows past 50000 objects"},
};

class LoaderErrors : public ::testing::TestWithParam<BadScene> {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("tb-loader-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "self.json") << R"({"objects": [{"include": "self.json"}]})";
        // Each file includes the next twice: 2^24 copies of the last one's object.
        for (int i = 0; i < 24; ++i)
            std::ofstream(dir / ("d" + std::to_string(i) + ".json"))
                << "{\"objects\": [{\"include\": \"d" << i + 1 << ".json\"}, {\"include\": \"d" << i + 1
                << ".json\"}]}";
        std::ofstream(dir / "d24.json") << R"({"objects": [{"name": "Leaf"}]})";
    }
    // Each template holds two of the next: 2^24 objects.
    static std::string DoublingTemplates() {
        std::string t = "{\"templates\": {";
        for (int i = 0; i < 24; ++i)
            t += "\"T" + std::to_string(i) + "\": {\"name\": \"n\", \"children\": [{\"template\": \"T" +
                 std::to_string(i + 1) + "\"}, {\"template\": \"T" + std::to_string(i + 1) + "\"}]}, ";
        return t + "\"T24\": {\"name\": \"leaf\"}}, \"objects\": [{\"template\": \"T0\"}]}";
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    static inline fs::path dir;
};

TEST_P(LoaderErrors, GivesAClearMessageAndKeepsTheCurrentScene) {
    Log::SetEcho(false);
    World world;
    GameObject::Create("Current");
    SceneBuildOptions options;
    options.root = dir;
    const std::string json = GetParam().json ? GetParam().json : DoublingTemplates();
    BuiltScene built = BuildSceneFromText(json, "test.json", "Bad", options);
    bool linked = built.ok() && built.Link(world);
    EXPECT_FALSE(linked);
    EXPECT_NE(built.error.find(GetParam().message), std::string::npos) << built.error;
    EXPECT_NE(world.Find("/Current"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderErrors, ::testing::ValuesIn(kBadScenes), [](const auto& param) {
    std::string n = param.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(Loader, VeryDeepNestingIsRefusedWithoutCrashing) {
    std::string deep = "{\"objects\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    BuiltScene built = BuildSceneFromText(deep, "deep.json", "Deep", {});
    EXPECT_FALSE(built.ok());
    EXPECT_NE(built.error.find("nested deeper than"), std::string::npos) << built.error;
}

TEST(Loader, TemplatesIncludesAndReferencesBuildTheScene) {
    Log::SetEcho(false);
    World world;
    BuiltScene built = BuildSceneFromText(R"({
        // comments are allowed
        "templates": {"Btn": {"name": "B${i}", "components": [{"type": "Recorder", "hits": "${i}", "label": "b${i}",
                               "other": "../Target", "numbers": [1, "${i}"]}]}},
        "objects": [
          {"name": "Target", "active": false, "tag": "Car", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0]},
          {"template": "Btn", "args": {"i": 4}, "position": [5, 0, 0]},
          {"template": "Btn", "args": {"i": 7}}
        ]})",
                                          "t.json", "T", {});
    ASSERT_TRUE(built.ok()) << built.error;
    ASSERT_TRUE(built.Link(world)) << built.error;
    world.SwitchScene(std::move(built.scene));
    GameObject* b4 = world.Find("/B4");
    ASSERT_NE(b4, nullptr);
    auto* r = b4->GetComponent<Recorder>();
    EXPECT_EQ(r->hits, 4);
    EXPECT_EQ(r->label, "b4");
    EXPECT_EQ(r->numbers[1], 4);
    EXPECT_EQ(r->other.get(), world.Find("/Target"));
    EXPECT_EQ(b4->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(world.Find("/B7")->GetComponent<Recorder>()->hits, 7);
    GameObject* target = world.Find("/Target");
    EXPECT_FALSE(target->activeSelf());
    EXPECT_EQ(target->tag(), "Car");
    EXPECT_EQ(target->layer(), 3);
    EXPECT_NEAR(target->transform().eulerAngles().y, 90.0f, 1e-3);
    EXPECT_THROW(r->numbers[2], IndexOutOfRange);
}

}  // namespace
}  // namespace tb::test
