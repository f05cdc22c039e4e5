// What each extra vehicle costs a frame. ProvingGround less its obstacles, scenery, tow rig and
// walker (its ground, physics settings, looks, cameras and HUD kept) holds 1 to 64 copies of its player
// vehicle, every component included, parked in a grid on the flat start area; all drive the same tight circle
// on the input axes, so their paths never cross. Frames of one fixed step each run on every
// system the headless game creates. Reported per vehicle count: the frame's median against
// Bullet's stepSimulation inside it and the bare Bullet part (less our wheel actions), and,
// against the single vehicle's run, the extra frame time per extra vehicle beside the extra
// bare Bullet time (`extra_ratio`: how much more than Bullet each vehicle costs us).
#include <fstream>
#include <sstream>

#include "LevelBench.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/scene/JsonDocument.h"
#include "platform/scene/SceneLoader.h"

namespace tb {
namespace {

// The start area is flat over x -50..50, z -60..160: 6 columns by 11 rows at 17 m, more than
// a full-lock circle at this throttle with the car's length; the cars turn right, so their
// circles lie right of where they start.
constexpr int kColumns = 6;
constexpr float kSpacing = 17.0f;
constexpr float kCircleRadius = 7.0f;

// ProvingGround.json less everything but what the cars need, and `count` copies of its vehicle.
std::string SceneText(int count, std::string& error) {
    const std::filesystem::path file = std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes/ProvingGround.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    PositionTable positions;
    const std::unique_ptr<Json> doc = ParseJsonWithPositions(text.str(), file.string(), positions, error);
    if (!doc) return {};
    Json scene;
    scene["templates"] = (*doc)["templates"];
    scene["objects"] = Json::array();
    const Json* vehicle = nullptr;
    for (const Json& o : (*doc)["objects"]) {
        // Not the scenery (trees and posts on the start area), nor the track pieces.
        const bool scenery = o.value("include", "") == "proving/world.json";
        if ((o.contains("include") && !scenery) || o.value("name", "") == "Physics" || o.value("name", "") == "Ground")
            scene["objects"].push_back(o);
        if (o.value("name", "") == "Vehicle") vehicle = &o;
    }
    if (!vehicle) {
        error = "ProvingGround has no Vehicle";
        return {};
    }
    for (int i = 0; i < count; ++i) {
        Json car = *vehicle;
        const int column = i % kColumns;
        const int row = i / kColumns;
        const float x = (static_cast<float>(column) - 0.5f * (kColumns - 1)) * kSpacing - kCircleRadius;
        const float z = -50.0f + static_cast<float>(row) * kSpacing;
        car["position"] = Json::array({x, 1.0, z});
        if (i > 0) {
            // The cameras, the HUD and the reset key follow the first, the scene's /Vehicle.
            car["name"] = "Car" + std::to_string(i);
            Json components = Json::array();
            for (const Json& c : car["components"])
                if (c.value("type", "") != "reseting") components.push_back(c);
            car["components"] = components;
        }
        scene["objects"].push_back(car);
    }
    return scene.dump();
}

struct Medians {
    double frame = 0.0;
    double bare = 0.0;
};
Medians g_single;  // the one-vehicle run's, for the per-extra-vehicle figures

void VehicleCount(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bench::HeadlessGame game;
    std::string error;
    const std::string text = SceneText(count, error);
    SceneBuildOptions options;
    options.root = std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes";
    BuiltScene built = BuildSceneFromText(text, "vehicle_count.json", "VehicleCount", options);
    if (!built.ok() || !built.Link(game.world)) {
        state.SkipWithError(("the scene did not build: " + built.error + error).c_str());
        return;
    }
    game.world.SwitchScene(std::move(built.scene));
    game.world.Frame(0.02);
    game.input->script().axes["Vertical"] = 0.3f;
    game.input->script().axes["Horizontal"] = 1.0f;
    for (int i = 0; i < 100; ++i) game.world.Frame(Time::kFixedDeltaTime);  // settled and circling
    const auto [frames, bullet, bare] = bench::SampleFrames(state, game, [] {});
    // Still driving at the end, and none tipped over or stuck in another.
    float slowest = 1e9f;
    float lowestUp = 1.0f;
    for (const Component* c : game.world.FindAll(TypeOf<Rigidbody>())) {
        const auto& rb = static_cast<const Rigidbody&>(*c);
        slowest = std::min(slowest, rb.speed());
        lowestUp = std::min(lowestUp, (rb.transform().rotation() * glm::vec3(0, 1, 0)).y);
    }
    state.counters["slowest_vehicle_m_per_s"] = slowest;
    state.counters["lowest_vehicle_up"] = lowestUp;
    const Medians m{bench::Percentile(frames, 0.5), bench::Percentile(bare, 0.5)};
    const double bulletMedian = bench::Percentile(bullet, 0.5);
    if (count == 1) g_single = m;
    state.counters["vehicles"] = count;
    state.counters["frame_median_us"] = m.frame * 1e6;
    state.counters["frame_p99_us"] = bench::Percentile(frames, 0.99) * 1e6;
    state.counters["bullet_step_median_us"] = bulletMedian * 1e6;
    state.counters["bare_bullet_median_us"] = m.bare * 1e6;
    state.counters["ratio_to_bare"] = m.bare > 0 ? m.frame / m.bare : 0.0;
    std::printf("%2d vehicles: frame median %.1f us (p99 %.1f); stepSimulation %.1f us, bare Bullet %.1f us", count,
                m.frame * 1e6, bench::Percentile(frames, 0.99) * 1e6, bulletMedian * 1e6, m.bare * 1e6);
    if (count > 1 && g_single.frame > 0) {
        const double extraFrame = (m.frame - g_single.frame) / (count - 1);
        const double extraBare = (m.bare - g_single.bare) / (count - 1);
        state.counters["extra_frame_per_vehicle_us"] = extraFrame * 1e6;
        state.counters["extra_bare_per_vehicle_us"] = extraBare * 1e6;
        state.counters["extra_ratio"] = extraBare > 0 ? extraFrame / extraBare : 0.0;
        std::printf("; per extra vehicle: frame %.1f us, bare Bullet %.1f us, ratio %.2f", extraFrame * 1e6,
                    extraBare * 1e6, extraBare > 0 ? extraFrame / extraBare : 0.0);
    }
    std::printf("\n");
}
BENCHMARK(VehicleCount)
    ->RangeMultiplier(2)
    ->Range(1, tb::bench::Smoke() ? 2 : 64)
    ->Iterations(tb::bench::Iterations(1000))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb

BENCHMARK_MAIN();
