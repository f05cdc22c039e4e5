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
    {"unknown type", "{\"objects\": [\n {\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}",
     "test.json:2:"},
    {"unknown type named", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}",
     "object /A: unknown component type \"Nope\""},
    {"unknown field", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"colour\": 1}]}]}",
     "object /A, component Recorder: unknown field \"colour\""},
    {"wrong field type", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"hits\": \"x\"}]}]}",
     "object /A, component Recorder, field hits: expected an integer, got a string"},
    {"float into int", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"hits\": 1.5}]}]}",
     "field hits: expected an integer, got a number"},
    {"dangling reference", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"other\": \"/Gone\"}]}]}",
     "field other: no object at \"/Gone\""},
    {"unknown operation", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"onFire\": "
                          "[{\"target\": \"/A\", \"call\": \"Recorder.Fly\"}]}]}]}",
     "Recorder has no operation Fly taking no argument"},
    {"wrong argument", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"onFire\": "
                       "[{\"target\": \"/A\", \"call\": \"Recorder.Hit\", \"arg\": 3}]}]}]}",
     "Recorder has no operation Hit taking an integer"},
    {"unknown object key", "{\"objects\": [{\"name\": \"A\", \"colour\": 3}]}", "object /A, colour: unknown key \"colour\""},
    {"layer out of range", "{\"objects\": [{\"name\": \"A\", \"layer\": 32}]}", "a layer is 0 to 31"},
    {"infinite number", "{\"objects\": [{\"name\": \"A\", \"position\": [1e999, 0, 0]}]}", "number overflow parsing '1e999'"},
    {"duplicate key", "{\"objects\": [{\"name\": \"A\", \"name\": \"B\"}]}", "duplicate key \"name\""},
    {"unknown template", "{\"objects\": [{\"template\": \"Nope\"}]}", "unknown template \"Nope\""},
    {"missing template argument", "{\"templates\": {\"T\": {\"name\": \"${n}\"}}, \"objects\": [{\"template\": \"T\"}]}",
     "template argument \"n\" is not given"},
    {"include leaves the folder", "{\"objects\": [{\"include\": \"../../etc/passwd\"}]}", "leaves the scenes folder"},
    {"include that includes itself", "{\"objects\": [{\"include\": \"self.json\"}]}", "includes itself"},
    {"not an object", "[1, 2, 3]", "a scene file holds an object"},
};

class LoaderErrors : public ::testing::TestWithParam<BadScene> {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("tb-loader-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "self.json") << R"({"objects": [{"include": "self.json"}]})";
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
    BuiltScene built = BuildSceneFromText(GetParam().json, "test.json", "Bad", options);
    bool linked = built.ok() && built.Link(world);
    EXPECT_FALSE(linked);
    EXPECT_NE(built.error.find(GetParam().message), std::string::npos) << built.error;
    EXPECT_NE(world.Find("/Current"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderErrors, ::testing::ValuesIn(kBadScenes),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             for (char& c : n) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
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
        ]})", "t.json", "T", {});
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
