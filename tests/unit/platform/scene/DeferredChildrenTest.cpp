/*
 * Checks that the children under "deferChildren" in a scene file are left out while their object
 * is inactive, built on its first activation, and then the same as if they had been built at load.
 * Build turns JSON text into a scene, Link resolves its references against a world, and
 * SwitchScene hands the scene over; Load does these in that order. The Recorder components write
 * their callbacks into one shared call list, and failed builds show up in the log, so both are
 * cleared before each test. The included file lives in a temporary folder that must last until the
 * list is built.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "TestComponents.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/time/Time.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

// A level switched off at load whose scenery waits: templates, a relative reference, an event,
// an include, a nested deferred list, and a sibling after it whose Start order must hold.
constexpr const char* kLevelScene = R"({
  "templates": {"Tree": {"name": "${name}", "position": "${pos}",
                         "components": [{"type": "Recorder", "label": "${name}", "other": "../Rock"}],
                         "children": [{"name": "Crown", "position": [0, 3, 0],
                                       "components": [{"type": "Recorder", "label": "${name}.Crown"}]}]}},
  "objects": [
    {"name": "Ground", "components": [{"type": "Recorder", "label": "Ground"}]},
    {"name": "Level", "active": false, "position": [10, 0, 0], "children": [
      {"name": "Props", "deferChildren": true, "components": [{"type": "Recorder", "label": "Props"}], "children": [
        {"template": "Tree", "args": {"name": "Pine", "pos": [1, 0, 2]}},
        {"name": "Inner", "active": false, "deferChildren": true, "children": [
          {"name": "Log", "components": [{"type": "Recorder", "label": "Log", "other": "/Ground"}]}]},
        {"name": "Rock", "position": [4, 0, 0], "components": [{"type": "Recorder", "label": "Rock",
          "onFire": [{"target": "/Ground", "call": "Recorder.Hit"}]}]},
        {"include": "more.json"}
      ]},
      {"name": "After", "components": [{"type": "Recorder", "label": "After"}]}
    ]}
  ]})";

class Deferred : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Calls().clear();
        Log::SetEcho(false);
        Log::ResetCounts();
        fs::create_directories(m_dir);
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a build can read it.
        std::ofstream(m_dir / "more.json")
            << R"({"objects": [{"template": "Tree", "args": {"name": "Oak", "pos": [0, 0, 7]}}]})";
    }
    // Runs after the test body, so the folder is still there when an activation in the middle of a
    // test reads more.json.
    void TearDown() override { fs::remove_all(m_dir); }

    // The scene comes from the string; "test.json" is just the name that error positions show. The
    // root folder is where include entries are looked up. With buildDeferred set, the lists are
    // built at once, which gives the tree that the deferred one is compared with.
    BuiltScene Build(const std::string& json, bool buildDeferred = false) {
        SceneBuildOptions options;
        options.root = m_dir;
        options.buildDeferred = buildDeferred;
        return BuildSceneFromText(json, "test.json", "Test", options);
    }
    // Builds, links and switches in `json` in a world of its own.
    World& Load(const std::string& json, bool buildDeferred = false) {
        // Worlds are held by pointer so that the reference returned here stays valid when a later
        // Load makes the vector grow.
        m_worlds.push_back(std::make_unique<World>());
        BuiltScene built = Build(json, buildDeferred);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function must return a world. After a failed build the test goes on, hence the null
        // check before the switch.
        EXPECT_TRUE(built.ok()) << built.error;
        EXPECT_TRUE(built.Link(*m_worlds.back())) << built.error;
        if (built.scene) m_worlds.back()->SwitchScene(std::move(built.scene));
        return *m_worlds.back();
    }

    // The process id keeps test processes that run at the same time from deleting each other's
    // folder.
    const fs::path m_dir = fs::temp_directory_path() / ("tb-deferred-" + std::to_string(::getpid()));
    std::vector<std::unique_ptr<World>> m_worlds;
};

// Everything a build leaves that game code can see: paths, components and their fields,
// world positions.
void Dump(const GameObject& o, std::string& out) {
    // World position, not local, so a child attached under the wrong parent shows up even if its
    // own fields are right.
    const glm::vec3 p = o.transform().position();
    out += fmt::format("{} {} ({:.2f} {:.2f} {:.2f})", o.Path(), o.activeSelf(), p.x, p.y, p.z);
    for (const auto& c : o.components()) {
        out += " " + std::string(c->typeName());
        // Components other than Recorder are listed by type name alone. For a Recorder, the
        // reference is printed as a path, since pointers differ between two builds of the same
        // scene.
        if (auto* r = dynamic_cast<const Recorder*>(c.get()))
            out += fmt::format("[{} other={} listeners={}]", r->label, r->other ? r->other->Path() : "-",
                               r->onFire.listeners().size());
    }
    out += "\n";
    // Parents come before children and children keep their order, so a difference in sibling order
    // changes the text too.
    for (const auto& child : o.children()) Dump(*child, out);
}

std::string Dump(World& world) {
    std::string out;
    for (const auto& root : world.activeScene().roots()) Dump(*root, out);
    return out;
}

TEST_F(Deferred, ChildrenAreBuiltOnTheFirstActivationOnlyAndOnce) {
    World& world = Load(kLevelScene);
    // A frame with the level off must not build the list: the object says that children are
    // pending, but they cannot be found by path yet.
    world.Frame(1.0 / 60);
    GameObject* props = world.Find("/Level/Props");
    ASSERT_NE(props, nullptr);
    EXPECT_TRUE(props->children().empty());
    EXPECT_TRUE(props->hasDeferredChildren());
    EXPECT_EQ(world.Find("/Level/Props/Pine"), nullptr);

    Calls().clear();
    world.Find("/Level")->SetActive(true);
    // Pine, Inner, Rock and Oak, the last one from the included file. They exist as soon as
    // SetActive returns, without a frame in between.
    ASSERT_EQ(props->children().size(), 4u);
    EXPECT_FALSE(props->hasDeferredChildren());
    // Woken with the level, parents first, in file order; the inner list, under an object that
    // is off, is built with them and wakes with its object.
    const std::vector<std::string> woken = {
        "Props.Awake",         "Props.OnEnable",     "Pine.Awake",    "Pine.OnEnable", "Pine.Crown.Awake",
        "Pine.Crown.OnEnable", "Rock.Awake",         "Rock.OnEnable", "Oak.Awake",     "Oak.OnEnable",
        "Oak.Crown.Awake",     "Oak.Crown.OnEnable", "After.Awake",   "After.OnEnable"};
    EXPECT_EQ(Calls(), woken);
    // Inner is off, yet its own list is built along with the outer one; only its waking is left
    // for later. That is why switching it on below adds just the two calls of Log.
    EXPECT_FALSE(world.Find("/Level/Props/Inner")->hasDeferredChildren());
    Calls().clear();
    world.Find("/Level/Props/Inner")->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Log.Awake", "Log.OnEnable"}));
    auto* pine = world.Find("/Level/Props/Pine")->GetComponent<Recorder>();
    // Pine's "../Rock" names a sibling that comes later in the same list, so references can be
    // resolved only once the whole list exists. Log's "/Ground" points out of the list into the
    // scene built at load.
    EXPECT_EQ(pine->other.get(), world.Find("/Level/Props/Rock"));
    EXPECT_EQ(world.Find("/Level/Props/Inner/Log")->GetComponent<Recorder>()->other.get(), world.Find("/Ground"));
    // Proves that the event listener from the deferred JSON is connected: firing Rock calls Hit on
    // Ground once.
    world.Find("/Level/Props/Rock")->GetComponent<Recorder>()->Fire();
    EXPECT_EQ(world.Find("/Ground")->GetComponent<Recorder>()->hits, 1);

    // A second round of off and on must not build the list again, which would double the four
    // children.
    world.Find("/Level")->SetActive(false);
    world.Find("/Level")->SetActive(true);
    EXPECT_EQ(props->children().size(), 4u);
    EXPECT_EQ(Log::CountContaining("not built"), 0u);
}

TEST_F(Deferred, TheTreeAndCallOrderAreThoseOfABuildAtLoad) {
    // Runs the same steps on a scene built either way. The call list is cleared before Load, so
    // callbacks made while loading are compared too, and it is returned as a copy, so the second
    // run does not wipe the first one's result.
    auto run = [&](bool buildDeferred, std::string& tree) {
        Calls().clear();
        World& world = Load(kLevelScene, buildDeferred);
        world.Frame(1.0 / 60);
        world.Find("/Level")->SetActive(true);
        world.Find("/Level/Props/Inner")->SetActive(true);
        world.Frame(1.0 / 60);  // Starts by scene order, then Updates by it
        tree = Dump(world);
        return Calls();
    };
    std::string eagerTree, deferredTree;
    const std::vector<std::string> eager = run(true, eagerTree);
    const std::vector<std::string> deferred = run(false, deferredTree);
    EXPECT_EQ(deferred, eager);
    EXPECT_EQ(deferredTree, eagerTree);
    // Equal trees could both be wrong, so one line is checked by its numbers: Level at (10, 0, 0),
    // Oak at (0, 0, 7) and Crown at (0, 3, 0) add up to (10, 3, 7). Props has no offset of its
    // own.
    EXPECT_NE(eagerTree.find("/Level/Props/Oak/Crown true (10.00 3.00 7.00)"), std::string::npos) << eagerTree;
}

TEST_F(Deferred, AnObjectActiveAtLoadBuildsItsChildrenWithTheScene) {
    BuiltScene built = Build(R"({"objects": [{"name": "Props", "deferChildren": true, "children": [{"name": "A"}]}]})");
    ASSERT_TRUE(built.ok()) << built.error;
    // The child is there straight after Build, before any Link or activation: deferral applies to
    // objects that are off at load.
    ASSERT_EQ(built.scene->roots()[0]->children().size(), 1u);
    EXPECT_FALSE(built.scene->roots()[0]->hasDeferredChildren());
}

// One faulty entry and the message expected for it. The text holds file, line and column, so a
// test also proves that positions survive until the list is built, long after the load.
struct BadDeferred {
    const char* name;
    const char* children;  // the deferred list's entries, from line 3 of the file
    const char* message;   // a part of the error
};

// Found when the list is built: the load goes through, the level comes on without them.
const BadDeferred kBuiltBad[] = {
    {"unknown template", R"({"template": "Nope"})", "test.json:3:50: unknown template \"Nope\""},
    {"unknown type", R"({"name": "A", "components": [{"type": "Nope"}]})",
     "test.json:3:75: object /L/P/A: unknown component type"},
    {"wrong field", R"({"name": "A", "components": [{"type": "Recorder", "hits": "x"}]})",
     "test.json:3:92: object /L/P/A, component Recorder, field hits: expected an integer"},
    {"dangling reference", R"({"name": "A", "components": [{"type": "Recorder", "other": "../Gone"}]})",
     "test.json:3:99: object /L/P/A, component Recorder, field other: no object at \"../Gone\""},
    {"missing include", R"({"include": "gone.json"})", "gone.json: cannot read the file"},
};

// Adds a parameter to the existing fixture, so Build, Load and the temporary folder work here as
// in the plain tests.
class DeferredErrors : public Deferred, public ::testing::WithParamInterface<BadDeferred> {};

TEST_P(DeferredErrors, AreLoggedWithFileAndLineWhenBuiltAndNothingOfTheListIsBuilt) {
    const std::string json = std::string("{\"objects\": [{\"name\": \"L\", \"active\": false, \"children\": [\n") +
                             "  {\"name\": \"P\", \"deferChildren\": true, \"children\": [{\"name\": \"Good\"},\n" +
                             "                              " + GetParam().children + "]},\n" +
                             "  {\"name\": \"Q\", \"components\": [{\"type\": \"Recorder\", \"label\": \"Q\"}]}]}]}";
    World& world = Load(json);
    world.Find("/L")->SetActive(true);
    EXPECT_EQ(Log::CountContaining(std::string("Children of /L/P not built: ") + GetParam().message), 1u);
    EXPECT_TRUE(world.Find("/L/P")->children().empty());
    // Q comes after the failed object in the same level and still wakes, so a bad list costs its
    // own children and nothing else.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Q.Awake", "Q.OnEnable"}));
    // The failed list is not kept for another attempt: a second activation adds no new log line,
    // so the count stays at 1.
    world.Find("/L")->SetActive(false);
    world.Find("/L")->SetActive(true);  // tried once
    EXPECT_EQ(Log::CountContaining("not built"), 1u);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "unknown template"
// becomes "unknown_template". The cast is needed because isalnum is undefined for negative char
// values.
INSTANTIATE_TEST_SUITE_P(Table, DeferredErrors, ::testing::ValuesIn(kBuiltBad), [](const auto& param) {
    std::string n = param.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// Found at load: the list's own shape, and references into it from the rest of the scene.
TEST_F(Deferred, ShapeErrorsAndReferencesIntoTheListFailTheLoad) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The first three break the form of the entry or its list, which is checked at load even
    // though the children are not built yet. In the last, R is outside the list and its reference
    // is resolved at load, when A does not exist; a reference the other way, from the list to the
    // scene, is fine.
    const Case cases[] = {
        {R"({"objects": [{"name": "L", "active": false, "children": [{"name": "P",
              "deferChildren": 1, "children": []}]}]})",
         "test.json:2:34: object /L/P, deferChildren: expected true or false"},
        {R"({"objects": [{"name": "L", "active": false, "children": [{"name": "P",
              "deferChildren": true, "children": {"name": "A"}}]}]})",
         "test.json:2:51: expected an array of objects"},
        {R"({"objects": [{"name": "L", "active": false, "children": [{"name": "P",
              "deferChildren": true, "children": [3]}]}]})",
         "test.json:2:53: expected an object"},
        {R"({"objects": [{"name": "L", "active": false, "children": [{"name": "P", "deferChildren": true,
              "children": [{"name": "A"}]}]},
             {"name": "R", "components": [{"type": "Recorder", "other": "/L/P/A"}]}]})",
         "test.json:3:81: object /R, component Recorder, field other: no object at \"/L/P/A\""},
    };
    for (const Case& c : cases) {
        World world;
        BuiltScene built = Build(c.json);
        // Link runs only on a scene that was built; whichever of the two steps fails, the text is
        // read from the same error field.
        const bool linked = built.ok() && built.Link(world);
        EXPECT_FALSE(linked) << c.json;
        EXPECT_NE(built.error.find(c.message), std::string::npos) << built.error;
    }
}

}  // namespace
}  // namespace tb::test
