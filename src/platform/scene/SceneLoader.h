#pragma once
// Scene files: JSON (comments allowed) describing objects with children, tags, layers, active
// flags, transforms and components with their fields.
//
//   { "templates": { "LevelButton": { "name": "Level${n}", "components": [...] } },
//     "objects": [
//       { "name": "Canvas", "layer": 5, "position": [0, 0, 0], "rotation": [0, 90, 0],
//         "components": [ { "type": "GoToMain", "SceneName": "Main_menu",
//                           "LoadingSlider": "/Canvas/Bar" } ],
//         "children": [ { "template": "LevelButton", "args": { "n": 3 } } ] },
//       { "include": "common/hud.json" } ] }
//
// An object with "deferChildren": true keeps its children as scene data while it is inactive
// at load, and builds them when it first becomes active in hierarchy, just before they wake:
// the same objects, names, scene order and links as a build at load, but a level never
// played costs nothing. Their shape (an array of objects) is checked at load; anything else
// wrong inside them (a template, type, field or reference) is logged with file and line when
// they are built, and then none of them is built. A reference from outside may not point
// into them (they are not there when the scene links). Deferred children inside deferred
// children are built with them.
//
// References are paths: "/Root/Child" (this scene, then the persistent one), "./Child" or
// "../Sibling" (from the object holding the component), "path:Type" for a component. A
// template instance copies the template, replaces "${name}" in its strings by its args, and
// lets its own keys replace the template's. An include inserts another file's objects.
//
// Building runs without touching the world (a worker thread may do it); linking the
// references runs on the main thread, just before the scene goes live.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/JsonDocument.h"
#include "platform/scene/Scene.h"

namespace tb {

class World;
struct SceneSource;

// What one scene may hold: a scene that templates or includes multiply without end is refused
// long before it eats the memory, and so is an outsize file.
constexpr std::size_t kMaxSceneObjects = 50000;
constexpr std::size_t kMaxSceneIncludes = 4 * kMaxSceneObjects;  // a file may be included for one object
constexpr int kMaxSceneNesting = 100;                            // levels of children and includes, together
constexpr std::uintmax_t kMaxSceneFileBytes = 16u << 20;
// What the template instances of one scene may copy, all together: a few objects that hold two
// of the next, or arguments pasted many times over into the next template's arguments, would
// otherwise grow past any memory while the object count stays small.
constexpr std::size_t kMaxTemplateValues = 1'000'000;
constexpr std::size_t kMaxTemplateChars = 64u << 20;

class BuiltScene {
public:
    BuiltScene();
    ~BuiltScene();
    BuiltScene(BuiltScene&&) noexcept;
    BuiltScene& operator=(BuiltScene&&) noexcept;

    std::unique_ptr<Scene> scene;
    std::string error;  // empty when it built
    bool ok() const { return error.empty() && scene != nullptr; }

    // Resolves references against the new scene and `world`'s persistent scene. On failure
    // sets `error` and leaves the world untouched.
    bool Link(World& world);

    struct Pending;
    std::vector<std::unique_ptr<Pending>> pending;
    // The parsed files: the link reads field values from them, and deferred children keep them.
    std::shared_ptr<SceneSource> source;
};

struct SceneBuildOptions {
    std::filesystem::path root;              // folder that includes may not leave
    std::atomic<float>* progress = nullptr;  // 0 to 1 while building
    bool buildDeferred = false;              // build deferred children at load too (checks of scene data)
};

BuiltScene BuildSceneFromFile(const std::filesystem::path& file, std::string sceneName, int buildIndex,
                              const SceneBuildOptions& options);
BuiltScene BuildSceneFromText(const std::string& text, const std::string& fileLabel, std::string sceneName,
                              const SceneBuildOptions& options);

}  // namespace tb
