// One fixed physics step of a proving-ground-sized world: 257 x 257 heightfield, 100 static
// boxes, 20 triggers, two driven 4x4s and a ten-ring rope between them. Reports the whole
// step, Bullet's stepSimulation, and the bare Bullet part (stepSimulation less our wheel and
// rope actions), with medians, p99 and the ratio of our step to the bare Bullet step.
#include <algorithm>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/physics/Offroader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rope.h"

#include "Smoke.h"

namespace {

using namespace tb;

// 257 samples per side make 256 cells of 2 units, so the ground spans 512 units each way.
constexpr int kGrid = 257;
constexpr float kSpacing = 2.0f;

struct ProvingWorld {
    // Declared ahead of world, so the samples whose address the heightfield shape receives are
    // destroyed after the world.
    std::vector<float> heights;
    PhysicsWorld world;
    Offroader a;
    Offroader b;
    int step = 0;

    ProvingWorld() : heights(static_cast<std::size_t>(kGrid * kGrid)) {
        for (int z = 0; z < kGrid; ++z) {
            for (int x = 0; x < kGrid; ++x) {
                const float fx = static_cast<float>(x);
                const float fz = static_cast<float>(z);
                // Rows run along z: sample x = 3, z = 2 lands at index 2 * 257 + 3 = 517. The
                // amplitudes 1.5 and 0.3 add up to at most 1.8, which is where the height range
                // given to the shape below comes from; raise one and that range must follow.
                heights[static_cast<std::size_t>(z * kGrid + x)] =
                    1.5f * std::sin(fx * 0.07f) * std::cos(fz * 0.05f) + 0.3f * std::sin(fx * 0.9f + fz * 0.4f);
            }
        }
        BodyDesc ground;
        ground.type = BodyType::Static;
        // Half of 512 is 256, so the shift puts the middle of the grid at the world's origin,
        // where the vehicles start.
        const float half = 0.5f * kSpacing * static_cast<float>(kGrid - 1);
        ground.pose.position = glm::vec3(-half, 0, -half);
        ColliderDesc hf;
        hf.shape = HeightfieldShape{heights.data(), kGrid, kGrid, glm::vec2(kSpacing), -1.8f, 1.8f};
        world.CreateCollider(world.CreateBody(ground), hf);
        for (int i = 0; i < 100; ++i) {
            BodyDesc box;
            box.type = BodyType::Static;
            // Box 37 is column 7, row 3, at x = 100, z = -47. Columns 4 and 5 fall at x = -20 and
            // 20, which leaves the vehicles' starting line at x = 0 between them.
            const int column = i % 10, row = i / 10;
            box.pose.position = glm::vec3(static_cast<float>(column) * 40.0f - 180.0f, 1.0f,
                                          static_cast<float>(row) * 40.0f - 180.0f + 13.0f);
            ColliderDesc c;
            c.shape = BoxShape{glm::vec3(3, 2, 3)};
            world.CreateCollider(world.CreateBody(box), c);
        }
        for (int i = 0; i < 20; ++i) {
            BodyDesc zone;
            zone.type = BodyType::Static;
            const int column = i % 5, row = i / 5;
            zone.pose.position =
                glm::vec3(static_cast<float>(column) * 12.0f - 24.0f, 1.0f, static_cast<float>(row) * 25.0f + 5.0f);
            ColliderDesc t;
            t.shape = BoxShape{glm::vec3(6, 3, 6)};
            t.trigger = true;
            t.layer = 2;
            world.CreateCollider(world.CreateBody(zone), t);
        }
        // The rope's layer 9 meets layer 0 but not layer 1, which both vehicles use, so the rings
        // do not collide with the bodies they are fastened to.
        world.SetLayerCollision(9, 0, true);
        world.SetLayerCollision(9, 1, false);
        OffroaderDesc da;
        da.pose.position = glm::vec3(0, 3.0f, 0);
        da.layer = 1;
        a = BuildOffroader(world, da);
        OffroaderDesc db = da;
        db.pose.position = glm::vec3(0, 3.0f, -9.5f);
        b = BuildOffroader(world, db);
        RopeDesc rd;
        // The ends match the fastening points along z: b's front at -9.5 + 2.25 = -7.25 and a's
        // rear at -2.25, a span of 5 units.
        rd.from = glm::vec3(0, 2.8f, -9.5f + 2.25f);
        rd.to = glm::vec3(0, 2.8f, -2.25f);
        rd.layer = 9;
        const Rope rope = BuildRope(world, rd);
        FastenToRing(world, b.body, glm::vec3(0, -0.15f, 2.25f), rope.rings.front());
        FastenRingTo(world, rope.rings.back(), rope.LastRingEnd(), a.body);
        for (int i = 0; i < 100; ++i) {
            Step();  // settle, so the measured steps are steady driving
        }
    }

    // Sets controls on a only; b keeps those it was built with and is joined to a by the rope.
    // Both models step before the world does. The steering follows the step count, not a clock, so
    // it repeats from run to run, swinging between -0.4 and 0.4 about every 628 steps.
    void Step() {
        a.model.controls.throttle = 0.7f;
        a.model.controls.steer = std::sin(static_cast<float>(step) * 0.01f) * 0.4f;
        a.model.FixedStep(world);
        b.model.FixedStep(world);
        world.Step();
        ++step;
    }
};

// Sorts its own copy, so the caller's samples stay in step order. It needs at least one sample,
// and the index rounds down: for 3000 samples the median is element 1499 and p99 element 2969.
double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void BM_FixedStep(benchmark::State& state) {
    ProvingWorld pg;
    pg.world.SetProfiling(true);
    std::vector<double> whole;
    std::vector<double> bullet;
    std::vector<double> bare;
    for (auto _ : state) {
        pg.Step();
        // Read after each step, since the times describe the latest one only. The benchmark's own
        // time per iteration also covers the models' FixedStep calls and this bookkeeping.
        const PhysicsWorld::StepTimes t = pg.world.LastStepTimes();
        whole.push_back(t.step);
        bullet.push_back(t.stepSimulation);
        bare.push_back(t.stepSimulation - t.actions);
    }
    pg.world.SetProfiling(false);
    const double us = 1e6;
    state.counters["step_median_us"] = Percentile(whole, 0.5) * us;
    state.counters["step_p99_us"] = Percentile(whole, 0.99) * us;
    state.counters["stepSimulation_median_us"] = Percentile(bullet, 0.5) * us;
    state.counters["bare_bullet_median_us"] = Percentile(bare, 0.5) * us;
    state.counters["bare_bullet_p99_us"] = Percentile(bare, 0.99) * us;
    // A ratio of two separately taken medians, not the median of per-step ratios.
    state.counters["ratio_median"] = Percentile(whole, 0.5) / Percentile(bare, 0.5);
    state.counters["ratio_p99"] = Percentile(whole, 0.99) / Percentile(bare, 0.99);
}
// The fixed count makes each full run measure the same stretch of driving, steps 100 to 3099,
// after the settling steps.
BENCHMARK(BM_FixedStep)->Iterations(tb::bench::Iterations(3000))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
