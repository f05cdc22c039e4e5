// Drives the scene loader the way the scene manager does: build the file (templates and
// includes too), link its references, then wake the scene in a world and run two frames.
//
// The input is the main scene file, main.json in a scenes folder of its own. A line "----"
// splits off the texts of a.json and b.json beside it; parts/ holds fixed files to include.
// Each process makes a folder of its own, as every input rewrites these files.
// A build or link error is a fine outcome, as long as it says what went wrong.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace fs = std::filesystem;

namespace tb::fuzz {
namespace {

// Holds a field of every kind a scene can set, and operations of every argument kind, so
// listeners in the input reach them all.
class Probe : public Component {
    TB_COMPONENT_TYPE(Probe)
public:
    bool flag = false;
    int count = 0;
    float amount = 0;
    double precise = 0;
    std::string text;
    glm::vec3 offset{0};
    glm::quat turn{1, 0, 0, 0};
    Color tint{1};
    LayerMask mask;
    Ref<GameObject> target;
    Ref<Probe> partner;
    Array<int> counts;
    Array<float> weights;
    Array<std::string> names;
    Array<glm::vec3> points;
    Array<Ref<GameObject>> targets;
    Array<Ref<Probe>> partners;
    SceneEvent onAwake;
    SceneEvent onStart;
    static inline int shared = 0;

    static void Reflect(TypeBuilder<Probe>& t) {
        t.Field("flag", &Probe::flag);
        t.Field("count", &Probe::count);
        t.Field("amount", &Probe::amount);
        t.Field("precise", &Probe::precise);
        t.Field("text", &Probe::text);
        t.Field("offset", &Probe::offset);
        t.Field("turn", &Probe::turn);
        t.Field("tint", &Probe::tint);
        t.Field("mask", &Probe::mask);
        t.Field("target", &Probe::target);
        t.Field("partner", &Probe::partner);
        t.Field("counts", &Probe::counts);
        t.Field("weights", &Probe::weights);
        t.Field("names", &Probe::names);
        t.Field("points", &Probe::points);
        t.Field("targets", &Probe::targets);
        t.Field("partners", &Probe::partners);
        t.Field("onAwake", &Probe::onAwake);
        t.Field("onStart", &Probe::onStart);
        t.StaticField("shared", &shared);
        t.Property<int>("doubled", [](Probe& p) { return p.count * 2; });
        t.Op("Ping", &Probe::Ping);
        t.Op("Add", &Probe::Add);
        t.Op("Scale", &Probe::Scale);
        t.Op("Say", &Probe::Say);
        t.Op("Toggle", &Probe::Toggle);
        t.Op("Aim", &Probe::Aim);
        t.Op("Drop", &Probe::Drop);
        t.Op("Hide", &Probe::Hide);
        t.Op("Later", &Probe::Later);
    }
    void Ping() { ++count; }
    void Add(int n) { count += n % 1000; }
    void Scale(float f) { amount *= f; }
    void Say(std::string s) { text = std::move(s); }
    void Toggle(bool on) { flag = on; }
    void Aim(GameObject* o) { target = Ref<GameObject>(o); }
    void Drop(GameObject* o) {
        if (o) GameObject::Destroy(*o);
    }
    void Hide(GameObject* o) {
        if (o) o->SetActive(false);
    }
    Task Later(std::string s) {
        co_await Wait::NextFrame();
        text = std::move(s);
    }

    void Awake() override { onAwake.Invoke(); }
    void Start() override { onStart.Invoke(); }
    void Update() override { offset += glm::vec3(amount); }
};

// Shares Probe's fields, so a reference to a Probe may find one and a Gauge field may refuse it.
class Gauge : public Probe {
    TB_COMPONENT_TYPE(Gauge)
public:
    Ref<Gauge> peer;
    static void Reflect(TypeBuilder<Gauge>& t) {
        t.Inherit<Probe>();
        t.Field("peer", &Gauge::peer);
    }
};

// Registered, but never placed in a scene.
class Shape : public Component {
    TB_COMPONENT_TYPE(Shape)
public:
    virtual float Area() const = 0;
};

TB_REGISTER_COMPONENT(Probe)
TB_REGISTER_COMPONENT(Gauge)
TB_REGISTER_COMPONENT(Shape)

fs::path g_root;

// A new file each time: ext4 writes a file truncated and rewritten out to disk when it is
// closed, which made every run wait for the disk.
void Write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::error_code ec;
    fs::remove(file, ec);
    std::ofstream(file, std::ios::binary) << text;
}

void RemoveRoot() {
    std::error_code ec;
    fs::remove_all(g_root, ec);
}

void MakeScenesFolder() {
    std::string pattern = (fs::temp_directory_path() / "tb-scene-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_root = pattern;
    std::atexit(RemoveRoot);
    Write(g_root / "parts/lamps.json", R"({
  "templates": {"Lamp": {"name": "Lamp${n}", "tag": "Light",
                         "components": [{"type": "Probe", "count": "${n}", "text": "lamp ${n}", "tint": "#ffcc00"}]}},
  "objects": [{"name": "Lamps", "children": [{"template": "Lamp", "args": {"n": 1}}, {"template": "Lamp", "args": {"n": 2}}]}]
})");
    Write(g_root / "parts/leaf.json", R"({"objects": [{"name": "Leaf", "position": [1, 2, 3],
  "components": [{"type": "Gauge", "partner": "/Keep:Probe", "peer": "./:Gauge", "turn": [0, 0, 0, 1]}]}]})");
    Write(g_root / "parts/nest.json", R"({"objects": [{"include": "leaf.json"}, {"include": "../a.json"}]})");
    Write(g_root / "parts/empty.json", R"({"objects": []})");
    Write(g_root / "parts/broken.json", R"({"objects": [{"name": "Broken", "layer": "x"}]})");
}

// Writes the input's extra files, or removes them when the input has none.
void WriteExtraFiles(std::string_view rest) {
    static constexpr std::string_view kSplit = "\n----\n";
    for (const char* name : {"a.json", "b.json"}) {
        std::error_code ec;
        if (rest.empty()) {
            fs::remove(g_root / name, ec);
            continue;
        }
        const std::size_t cut = rest.find(kSplit);
        Write(g_root / name, rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + kSplit.size());
    }
}

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void Run(std::string_view input) {
    static constexpr std::string_view kSplit = "\n----\n";
    const std::size_t cut = input.find(kSplit);
    Write(g_root / "main.json", input.substr(0, cut));
    WriteExtraFiles(cut == std::string_view::npos ? std::string_view() : input.substr(cut + kSplit.size()));

    World world;
    GameObject& keep = GameObject::Create("Keep");
    keep.AddComponent<Probe>();
    GameObject::DontDestroyOnLoad(keep);

    std::atomic<float> progress{0};
    SceneBuildOptions options;
    options.root = g_root;
    options.progress = &progress;
    BuiltScene built = BuildSceneFromFile(g_root / "main.json", "Fuzz", 1, options);
    if (!(progress >= 0 && progress <= 1)) Finding("the build's progress left 0 to 1");
    if (!built.ok()) {
        if (built.error.empty()) Finding("the build failed without a message");
        return;
    }
    if (!built.Link(world)) {
        if (built.error.empty()) Finding("the link failed without a message");
        return;
    }
    world.SwitchScene(std::move(built.scene));
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
}

// The log counts every distinct line it is given; over millions of runs that would pass for a leak.
void RunAndForget(std::string_view input) {
    Run(input);
    Log::ResetCounts();
}

}  // namespace
}  // namespace tb::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tb::Log::SetEcho(false);
    tb::fuzz::MakeScenesFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::fuzz::RunAndForget(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
