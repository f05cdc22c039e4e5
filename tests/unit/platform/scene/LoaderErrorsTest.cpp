/*
 * Feeds the scene loader broken, oversized and valid scenes and checks its error texts and the
 * objects it builds. A table pairs each bad scene with a piece of the expected message, and a
 * single parameterized test builds it, links it if that worked, and makes sure the current scene
 * survives. Generator functions write short texts that expand enormously, each aimed at one limit
 * of the loader. Rows with includes read files that the fixture writes to a temporary folder
 * beforehand. The separate Loader tests cover deep nesting, file size and correct expansion of
 * templates and their arguments.
 */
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

// A row gives its scene either as json or through make. Where make is set, json is null and must
// not be read.
struct BadScene {
    const char* name;
    const char* json;
    const char* message;         // a part of the error
    std::string (*make)() = {};  // for a scene too large to spell out, instead of json
};

// Each template holds two of the next: 2^24 objects.
std::string DoublingTemplates() {
    std::string t = "{\"templates\": {";
    // Twenty-four levels stay below the nesting limit of 100, so the object limit of 50000 is the
    // one that stops this, long before the 16777216 leaves.
    for (int i = 0; i < 24; ++i)
        t += "\"T" + std::to_string(i) + "\": {\"name\": \"n\", \"children\": [{\"template\": \"T" +
             std::to_string(i + 1) + "\"}, {\"template\": \"T" + std::to_string(i + 1) + "\"}]}, ";
    return t + "\"T24\": {\"name\": \"leaf\"}}, \"objects\": [{\"template\": \"T0\"}]}";
}

// Templates T0..T{count}: T{i} is `link` with ${next} naming T{i+1}; T{count} is `last`.
std::string TemplateChain(int count, const std::string& link, const std::string& last,
                          const std::string& instance = "{\"template\": \"T0\"}") {
    std::string t = "{\"templates\": {";
    for (int i = 0; i < count; ++i) {
        std::string body = link;
        // Replaces each "${next}", which is 7 characters long, until none is left; the loop ends
        // because the inserted name does not contain the pattern. Other placeholders such as ${x}
        // stay for the loader. With count 2, T0 names T1, T1 names T2, and T2 is the last body.
        for (std::size_t at; (at = body.find("${next}")) != std::string::npos;)
            body.replace(at, 7, "T" + std::to_string(i + 1));
        t += "\"T" + std::to_string(i) + "\": " + body + ", ";
    }
    return t + "\"T" + std::to_string(count) + "\": " + last + "}, \"objects\": [" + instance + "]}";
}

// Only 4096 objects, but each copies a component with a thousand numbers.
std::string DoublingTemplatesWithLargeBodies() {
    std::string numbers = "0";
    for (int i = 1; i < 1000; ++i) numbers += ", " + std::to_string(i);
    // Twelve doublings make 4096 leaves and 4095 objects above them, well under the object limit.
    // The 4096 copies of 1000 numbers are what pass the limit of 1000000 values.
    return TemplateChain(12, R"({"name": "n", "children": [{"template": "${next}"}, {"template": "${next}"}]})",
                         R"({"name": "leaf", "components": [{"type": "Recorder", "numbers": [)" + numbers + "]}]}");
}

// Each template pastes its argument sixteen times into the next one's: 16^8 copies of "abcd".
std::string MultiplyingArguments() {
    // One object in the end, so counting objects would not catch it. The 4 characters become 64
    // after one template and 1024 after two; after six they are 67108864, the limit itself, with
    // two templates still to go.
    return TemplateChain(
        8,
        R"({"template": "${next}", "args": {"x": "${x}${x}${x}${x}${x}${x}${x}${x}${x}${x}${x}${x}${x}${x}${x}${x}"}})",
        R"({"name": "${x}"})", R"({"template": "T0", "args": {"x": "abcd"}})");
}

// Each template wraps its argument sixty arrays deeper before handing it on.
std::string DeepeningArguments() {
    // The quoted "${v}" stands alone, so the argument goes in as a value and its arrays nest
    // inside the new ones. Three templates give 180 levels and the fourth 240, past the limit of
    // 200.
    const std::string wrapped = std::string(60, '[') + "\"${v}\"" + std::string(60, ']');
    return TemplateChain(6, R"({"template": "${next}", "args": {"v": )" + wrapped + "}}",
                         R"({"name": "n", "components": [{"type": "Recorder", "numbers": "${v}"}]})",
                         R"({"template": "T0", "args": {"v": 1}})");
}

// Twenty thousand templates, each a child of the one before: far deeper than the stack goes.
std::string TemplatesNestedInChildren() {
    // With one child per level this is 20001 objects, too few for the object limit, so the nesting
    // limit has to stop it.
    return TemplateChain(20000, R"({"name": "n", "children": [{"template": "${next}"}]})", R"({"name": "leaf"})");
}

// The message is matched as a part of the error, so a row can check one aspect at a time: the two
// unknown-type rows look for the line number in one and the object path in the other. The limits
// appear as plain figures, so changing one in the loader means changing its row. Names have to
// stay distinct after their punctuation is turned into underscores.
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
    {"templates that double at every level", nullptr, "the scene grows past 50000 objects", DoublingTemplates},
    {"includes that double at every level", "{\"objects\": [{\"include\": \"d0.json\"}, {\"include\": \"d0.json\"}]}",
     "the scene grows past 50000 objects"},
    {"includes of files without objects that double at every level",
     "{\"objects\": [{\"include\": \"e0.json\"}, {\"include\": \"e0.json\"}]}",
     "the scene includes more than 200000 files"},
    {"includes nested deeper than the nesting limit", "{\"objects\": [{\"include\": \"n0.json\"}]}",
     "the scene nests children and includes deeper than 100 levels"},
    {"templates nested in children deeper than the nesting limit", nullptr,
     "the scene nests children and includes deeper than 100 levels", TemplatesNestedInChildren},
    {"templates that double with large bodies", nullptr, "the templates copy more than 1000000 values",
     DoublingTemplatesWithLargeBodies},
    {"arguments that multiply at every template", nullptr, "the templates' strings grow past 67108864 characters",
     MultiplyingArguments},
    {"arguments that nest deeper at every template", nullptr, "template arguments nest deeper than 200 levels",
     DeepeningArguments},
    {"a template that is no object", "{\"templates\": {\"T\": [1, 2]}, \"objects\": [{\"template\": \"T\"}]}",
     "template \"T\" is not an object"},
    {"a huge layer number in a layer list",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"layers\": [4294967301]}]}]}",
     "field layers: layers are integers from 0 to 31"},
    {"a duplicate key far from the first",
     "{\"objects\": [{\"name\": \"A\", \"tag\": \"t\", \"layer\": 1, \"active\": true, \"name\": \"B\"}]}",
     "duplicate key \"name\""},
};

class LoaderErrors : public ::testing::TestWithParam<BadScene> {
protected:
    // Runs once for the whole table, since the rows only read these files. The process id in the
    // folder name keeps test processes running side by side out of each other's files.
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("tb-loader-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "self.json") << R"({"objects": [{"include": "self.json"}]})";
        // Each file includes the next twice: 2^24 copies of the last one's object.
        for (int i = 0; i < 24; ++i)
            std::ofstream(dir / ("d" + std::to_string(i) + ".json"))
                << "{\"objects\": [{\"include\": \"d" << i + 1 << ".json\"}, {\"include\": \"d" << i + 1
                << ".json\"}]}";
        // The doubling ends in a valid file, so no missing include can be the reason for the
        // error. The e and n series end the same way.
        std::ofstream(dir / "d24.json") << R"({"objects": [{"name": "Leaf"}]})";
        // The same, but no file holds an object: 2^24 includes and nothing to count.
        for (int i = 0; i < 24; ++i)
            std::ofstream(dir / ("e" + std::to_string(i) + ".json"))
                << "{\"objects\": [{\"include\": \"e" << i + 1 << ".json\"}, {\"include\": \"e" << i + 1
                << ".json\"}]}";
        std::ofstream(dir / "e24.json") << R"({"objects": []})";
        // Each file includes the next, none holding an object.
        for (int i = 0; i < 150; ++i)
            std::ofstream(dir / ("n" + std::to_string(i) + ".json"))
                << "{\"objects\": [{\"include\": \"n" << i + 1 << ".json\"}]}";
        std::ofstream(dir / "n150.json") << R"({"objects": []})";
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    // Static because the suite-wide functions have no fixture object to keep it in.
    static inline fs::path dir;
};

// The world holds an object before the load, and it must still be there after the failure,
// wherever the failure comes from.
TEST_P(LoaderErrors, GivesAClearMessageAndKeepsTheCurrentScene) {
    Log::SetEcho(false);
    World world;
    GameObject::Create("Current");
    SceneBuildOptions options;
    // Includes are looked up in this folder, and the row with "../../" must not get out of it.
    options.root = dir;
    // Just the chosen branch is evaluated, so a null json is not turned into a string.
    const std::string json = GetParam().make ? GetParam().make() : GetParam().json;
    BuiltScene built = BuildSceneFromText(json, "test.json", "Bad", options);
    // Some mistakes may show up while building and others while linking, so either may fail. The
    // short circuit keeps a failed build from being linked.
    bool linked = built.ok() && built.Link(world);
    EXPECT_FALSE(linked);
    EXPECT_NE(built.error.find(GetParam().message), std::string::npos) << built.error;
    EXPECT_NE(world.Find("/Current"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderErrors, ::testing::ValuesIn(kBadScenes), [](const auto& param) {
    std::string n = param.param.name;
    // gtest accepts letters, digits and underscores in a name, so "bad JSON" becomes "bad_JSON".
    // The cast is needed because isalnum is undefined for negative char values.
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(Loader, VeryDeepNestingIsRefusedWithoutCrashing) {
    // The depth is in the text itself, with no template or include involved, so parsing has to
    // refuse it before recursion can exhaust the stack.
    std::string deep = "{\"objects\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    BuiltScene built = BuildSceneFromText(deep, "deep.json", "Deep", {});
    EXPECT_FALSE(built.ok());
    EXPECT_NE(built.error.find("nested deeper than"), std::string::npos) << built.error;
}

TEST(Loader, AnOutsizeFileIsRefusedWhetherOpenedOrIncluded) {
    const fs::path dir = fs::temp_directory_path() / ("tb-outsize-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "big.json") << "{}";
    fs::resize_file(dir / "big.json", kMaxSceneFileBytes + 1);  // sparse: nothing is written
    std::ofstream(dir / "main.json") << R"({"objects": [{"include": "big.json"}]})";
    // main.json is tiny and merely includes the big one. The error must name big.json in both
    // cases.
    for (const char* opened : {"big.json", "main.json"}) {
        BuiltScene built = BuildSceneFromFile(dir / opened, "Big", 0, {});
        EXPECT_FALSE(built.ok()) << opened;
        // The figures are written out: 16777216 is the limit and the file is one byte more. A new
        // kMaxSceneFileBytes needs a new text here.
        EXPECT_NE(built.error.find("big.json: the file is 16777217 bytes, more than the 16777216"), std::string::npos)
            << opened << ": " << built.error;
    }
    // Reached after a mismatch too, because the loop uses EXPECT and not ASSERT.
    fs::remove_all(dir);
}

// Each template an instance of the next: as long a chain as a file holds, in an object with
// as many keys.
TEST(Loader, ALongChainOfTemplatesBuilds) {
    // An instance of an instance adds no child, so 50000 links collapse into one object and the
    // nesting limit does not apply. The name comes from the last template and the tag from the
    // instances along the way.
    const std::string chain = TemplateChain(50000, R"({"template": "${next}", "tag": "t"})", R"({"name": "leaf"})");
    BuiltScene built = BuildSceneFromText(chain, "chain.json", "Chain", {});
    ASSERT_TRUE(built.ok()) << built.error;
    ASSERT_EQ(built.scene->roots().size(), 1u);
    EXPECT_EQ(built.scene->roots()[0]->name(), "leaf");
    EXPECT_EQ(built.scene->roots()[0]->tag(), "t");
}

TEST(Loader, TemplatesIncludesAndReferencesBuildTheScene) {
    Log::SetEcho(false);
    World world;
    // A placeholder that is the whole string takes the argument's type, so hits and numbers
    // receive the integer 4. Inside longer text it is pasted, giving the name "B4" and the label
    // "b4". The path "../Target" starts at the button itself, so it goes up to the root and down
    // to the sibling.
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
    // The reference resolves although Target is inactive.
    EXPECT_EQ(r->other.get(), world.Find("/Target"));
    EXPECT_EQ(b4->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(world.Find("/B7")->GetComponent<Recorder>()->hits, 7);
    GameObject* target = world.Find("/Target");
    EXPECT_FALSE(target->activeSelf());
    EXPECT_EQ(target->tag(), "Car");
    EXPECT_EQ(target->layer(), 3);
    EXPECT_NEAR(target->transform().eulerAngles().y, 90.0f, 1e-3);
    // The list has two entries, so index 2 is the first one past the end, and it throws instead of
    // reading on.
    EXPECT_THROW(r->numbers[2], IndexOutOfRange);
}

// A definition that is an instance of a rig sets its own figures and passes on what the scene
// that places it gives (the name, the rig); its own values win over the scene's.
TEST(Loader, ADefinitionPassesOnTheArgumentsItDoesNotSet) {
    Log::SetEcho(false);
    World world;
    // The template's name can be an argument too: "${rig}" makes Truck a Rig for A and an Other
    // for B. For A the scene gives mass 9, but Truck sets 1500 itself and that wins, while name
    // and rig pass through because Truck leaves them open. B's position has to reach the object
    // built two templates down.
    BuiltScene built = BuildSceneFromText(R"({
        "templates": {
          "Rig": {"name": "${name}", "components": [{"type": "Recorder", "hits": "${mass}", "label": "${label}"}]},
          "Other": {"name": "${name}-other", "components": [{"type": "Recorder", "hits": "${mass}"}]},
          "Truck": {"template": "${rig}", "args": {"mass": 1500, "label": "truck"}}
        },
        "objects": [
          {"template": "Truck", "args": {"rig": "Rig", "name": "A", "mass": 9}},
          {"template": "Truck", "args": {"rig": "Other", "name": "B"}, "position": [2, 0, 0]}
        ]})",
                                          "d.json", "D", {});
    ASSERT_TRUE(built.ok()) << built.error;
    ASSERT_TRUE(built.Link(world)) << built.error;
    world.SwitchScene(std::move(built.scene));
    GameObject* a = world.Find("/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<Recorder>()->hits, 1500);
    EXPECT_EQ(a->GetComponent<Recorder>()->label, "truck");
    GameObject* b = world.Find("/B-other");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<Recorder>()->hits, 1500);
    EXPECT_EQ(b->transform().position(), glm::vec3(2, 0, 0));
    // What no link gives is still an error naming it.
    BuiltScene missing = BuildSceneFromText(
        R"({"templates": {"Rig": {"name": "${name}"}, "Truck": {"template": "${rig}", "args": {}}},
            "objects": [{"template": "Truck", "args": {"rig": "Rig"}}]})",
        "m.json", "M", {});
    // The rig is given, so Truck resolves to Rig. The name is set neither by Truck's empty args
    // nor by the scene, and the error has to say so.
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("template argument \"name\" is not given"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace tb::test
