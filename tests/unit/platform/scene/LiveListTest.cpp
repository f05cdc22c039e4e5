// FindAll answers from kept per-type lists after its first question; these check the lists
// against a fresh walk of the world after every kind of change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace tb::test {
namespace {

// The reference answer, found without the kept lists: an object's own recorders first, then its
// children, depth first. Checking activeSelf is enough because the walk starts at the roots and
// stops at an inactive ancestor.
void Walk(const GameObject& o, std::vector<std::string>& out) {
    if (!o.activeSelf()) return;
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<const Recorder*>(c.get()))
            out.push_back(static_cast<const Recorder&>(*c).label);
    for (const auto& child : o.children()) Walk(*child, out);
}

class LiveList : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
    }
    Recorder& Add(GameObject& o, const std::string& label) {
        auto& r = o.AddComponent<Recorder>();
        r.label = label;
        return r;
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        // The cast is sound because the query asked for Recorder's own type.
        for (Component* c : world.FindAll(TypeOf<Recorder>())) out.push_back(static_cast<Recorder*>(c)->label);
        return out;
    }
    // What the list must say: the active scene's, then the persistent scene's, tree order.
    std::vector<std::string> Walked() {
        std::vector<std::string> out;
        for (Scene* s : {&world.activeScene(), &world.persistentScene()})
            for (const auto& root : s->roots()) Walk(*root, out);
        return out;
    }
    World world;
};

TEST_F(LiveList, FollowsEveryChangeInSceneOrder) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    GameObject& a1 = GameObject::Create("A1", &a);
    Add(b, "b");
    Add(a1, "a1");
    Add(a, "a");
    // The recorders were added as b, a1, a, so this order can only come from the tree.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "a1", "b"}));  // the first question walks

    // Added after the first question, so the kept list must take it in the middle, between a1 and
    // b.
    Recorder& late = Add(a1, "a1-late");
    GameObject& c = GameObject::Create("C");
    Add(c, "c");
    const std::vector<std::string> created{"a", "a1", "a1-late", "b", "c"};
    EXPECT_EQ(Listed(), created);

    late.SetEnabled(false);
    EXPECT_EQ(Listed(), Walked());
    late.SetEnabled(true);
    EXPECT_EQ(Listed(), created);  // back in its place, not at the end

    // Moving an object carries both of its recorders along, behind those of its new parent.
    a1.SetParent(&b);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "b", "a1", "a1-late", "c"}));
    c.SetParent(&a);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "c", "b", "a1", "a1-late"}));

    GameObject& off = GameObject::Create("Off");
    off.SetActive(false);
    c.SetParent(&off);  // under an inactive parent: no longer live
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "b", "a1", "a1-late"}));
    off.SetActive(true);
    EXPECT_EQ(Listed(), Walked());

    // One call takes out b and, below it, a1 and a1-late.
    b.SetActive(false);
    EXPECT_EQ(Listed(), Walked());
    b.SetActive(true);
    EXPECT_EQ(Listed(), Walked());

    GameObject::Destroy(late);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "b", "a1", "c"}));  // gone once queued
    // By now A1 sits under B and C under Off, so destroying A removes no recorder but its own.
    GameObject::Destroy(a);
    world.Frame(0.016);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b", "a1", "c"}));
    EXPECT_EQ(Listed(), Walked());
}

TEST_F(LiveList, PersistentAfterActiveAndSceneUnloadEmptiesTheActivePart) {
    GameObject& kept = GameObject::Create("Kept");
    GameObject& level = GameObject::Create("Level");
    Add(kept, "kept");
    Add(level, "level");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"kept", "level"}));
    // Moves Kept to the persistent scene, which is listed after the active one, so the two labels
    // change places.
    GameObject::DontDestroyOnLoad(kept);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"level", "kept"}));

    world.SwitchScene(std::make_unique<Scene>("Next"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"kept"});
    // Created after kept and still listed before it, because it lands in the new active scene.
    GameObject& fresh = GameObject::Create("Fresh");
    Add(fresh, "fresh");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"fresh", "kept"}));
    EXPECT_EQ(Listed(), Walked());
}

// A component that asks during its own OnDisable: it and its deactivating siblings are gone.
class AsksOnDisable : public Component {
    TB_COMPONENT_TYPE(AsksOnDisable)
public:
    static void Reflect(TypeBuilder<AsksOnDisable>&) {}
    // No count in this test comes near 99, so the check also fails if OnDisable did not run.
    std::size_t seen = 99;
    void OnDisable() override { seen = World::Current().FindAll(TypeOf<Recorder>()).size(); }
};
TB_REGISTER_COMPONENT(AsksOnDisable)

TEST_F(LiveList, ObjectMidDeactivationIsNotListed) {
    // The asker is added before the recorder on the same object, and its OnDisable must already
    // see that sibling as gone. Listed() is called before the deactivation so that a kept list
    // exists and the answer has to come from it; the one recorder seen is then Other's.
    GameObject& p = GameObject::Create("P");
    auto& asker = p.AddComponent<AsksOnDisable>();
    Add(p, "p");
    GameObject& other = GameObject::Create("Other");
    Add(other, "other");
    EXPECT_EQ(Listed().size(), 2u);
    p.SetActive(false);
    EXPECT_EQ(asker.seen, 1u);
    EXPECT_EQ(Listed(), std::vector<std::string>{"other"});
}

}  // namespace
}  // namespace tb::test
