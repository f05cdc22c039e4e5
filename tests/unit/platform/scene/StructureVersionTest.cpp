// The world's structure version: every change to what a walk of the live tree finds moves it
// on at once, and writing a field or a pose does not, so a cache keyed on it is never stale.
#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tb::test {
namespace {

TEST(StructureVersion, MovesOnEveryChangeOfStructureAndOnlyThen) {
    Time::Reset();
    Log::SetEcho(false);
    struct Objects {
        GameObject *a, *b, *kid;
        Recorder* recorder;
    };
    const struct {
        const char* what;
        bool moves;
        std::function<void(Objects&)> change;
        std::function<void(Objects&)> before = {};  // run first, not counted
    } cases[] = {
        {"an object deactivated", true, [](Objects& o) { o.kid->SetActive(false); }},
        {"a component disabled", true, [](Objects& o) { o.recorder->SetEnabled(false); }},
        {"a component added", true, [](Objects& o) { o.b->AddComponent<Recorder>(); }},
        {"a component queued for destruction", true, [](Objects& o) { GameObject::Destroy(*o.recorder); }},
        {"an object queued for destruction", true, [](Objects& o) { GameObject::Destroy(*o.kid); }},
        {"an object moved to another parent", true, [](Objects& o) { o.kid->SetParent(o.b); }},
        {"an object created", true, [](Objects& o) { GameObject::Create("New", o.a); }},
        {"an object made persistent", true, [](Objects& o) { GameObject::DontDestroyOnLoad(*o.b); }},
        {"a pose written", false,
         [](Objects& o) {
             o.kid->transform().SetLocalPosition({1, 2, 3});
         }},
        {"a field written", false, [](Objects& o) { o.recorder->label = "renamed"; }},
        // Not live before or after: a walk of the live tree finds the same.
        {"an inactive object's child deactivated", false, [](Objects& o) { o.kid->SetActive(false); },
         [](Objects& o) { o.a->SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Objects o{};
        o.a = &GameObject::Create("A");
        o.b = &GameObject::Create("B");
        o.kid = &GameObject::Create("Kid", o.a);
        o.recorder = &o.kid->AddComponent<Recorder>();
        world.Frame(1.0 / 60);
        if (c.before) c.before(o);
        const std::uint64_t version = world.structureVersion();
        c.change(o);
        EXPECT_EQ(world.structureVersion() != version, c.moves);
    }
}

TEST(StructureVersion, TwoWorldsNeverShareAValue) {
    World first;
    const std::uint64_t a = first.structureVersion();
    World second;
    EXPECT_NE(second.structureVersion(), a);
    GameObject::Create("X");  // in the second, the current world
    EXPECT_NE(second.structureVersion(), a);
    EXPECT_EQ(first.structureVersion(), a);
}

}  // namespace
}  // namespace tb::test
