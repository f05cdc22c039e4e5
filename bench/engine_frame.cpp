// Frame cost of the engine loop, headless: an empty world, and 1,000 objects whose one
// component has an Update.
#include <benchmark/benchmark.h>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

class Ticker : public Component {
    TB_COMPONENT_TYPE(Ticker)
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
};
TB_REGISTER_COMPONENT(Ticker)

class Idle : public Component {
    TB_COMPONENT_TYPE(Idle)
};
TB_REGISTER_COMPONENT(Idle)

void EmptyFrame(benchmark::State& state) {
    Log::SetEcho(false);
    World world;
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(EmptyFrame);

void ObjectsWithUpdate(benchmark::State& state) {
    Log::SetEcho(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("T" + std::to_string(i)).AddComponent<Ticker>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ObjectsWithUpdate)->Arg(1000);

// Objects whose components have no per-frame callback cost nothing per frame.
void ObjectsWithoutUpdate(benchmark::State& state) {
    Log::SetEcho(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("I" + std::to_string(i)).AddComponent<Idle>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(ObjectsWithoutUpdate)->Arg(1000);

}  // namespace
}  // namespace tb

BENCHMARK_MAIN();
