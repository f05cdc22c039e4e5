// Physics visits only the transforms that report a change: a change that is not reported
// loses a teleport, so every route a world pose can change by must show, however the marks
// left by earlier walks lie.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace tb::test {
namespace {

// Builds the chain A, B, C with a watch on C alone, and takes the changes this causes, so that
// each test starts from a tree with nothing left to report.
class ChangeTracking : public ::testing::Test {
protected:
    void SetUp() override {
        world.SwitchScene(std::make_unique<Scene>("Test"));
        world.Frame(0.02);
        a = &GameObject::Create("A");
        b = &GameObject::Create("B", a);
        c = &GameObject::Create("C", b);
        c->transform().Watch(0);
        (void)Taken();
    }
    // What one walk of every root reports.
    std::vector<Transform*> Taken() {
        // TakeChanges appends to the list and clears what it reports, so calling this is itself a
        // step of the test: a second call without a change between gives an empty list. The roots
        // are read afresh each time, because some tests turn an object into a root or move it
        // under a new one.
        std::vector<Transform*> out;
        for (const auto& root : world.activeScene().roots()) root->transform().TakeChanges(out);
        return out;
    }
    // Exactly one entry is asked for, so a transform listed twice fails as well as one left out.
    // The call uses up the pending changes of the whole scene.
    bool Reports(Transform& t) {
        const std::vector<Transform*> got = Taken();
        return std::count(got.begin(), got.end(), &t) == 1;
    }
    World world;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
};

TEST_F(ChangeTracking, EveryChangeOnOrAboveAWatchedTransformIsReportedOnce) {
    struct Case {
        const char* change;
        void (*apply)(GameObject& a, GameObject& b, GameObject& c);
    };
    // The cases cover C itself, its parent, its root, its layer and its place in the tree. The
    // last one sets the position C already has: a set is reported without comparing values, so
    // callers must not take a report as proof that the pose differs.
    const Case cases[] = {
        {"its own local position",
         [](GameObject&, GameObject&, GameObject& c) {
             c.transform().SetLocalPosition({1, 0, 0});
         }},
        {"its own world rotation",
         [](GameObject&, GameObject&, GameObject& c) {
             c.transform().SetEulerAngles({0, 30, 0});
         }},
        {"the parent's scale",
         [](GameObject&, GameObject& b, GameObject&) {
             b.transform().SetLocalScale({2, 2, 2});
         }},
        {"the root moved",
         [](GameObject& a, GameObject&, GameObject&) {
             a.transform().Translate({0, 1, 0});
         }},
        {"its layer", [](GameObject&, GameObject&, GameObject& c) { c.SetLayer(5); }},
        {"a new parent, local pose kept", [](GameObject& a, GameObject&, GameObject& c) { c.SetParent(&a, false); }},
        {"the middle re-parented to a new root",
         [](GameObject&, GameObject& b, GameObject&) { b.SetParent(&GameObject::Create("Elsewhere"), false); }},
        {"made a root", [](GameObject&, GameObject&, GameObject& c) { c.SetParent(nullptr, false); }},
        {"the same value again", [](GameObject&, GameObject&,
                                    GameObject& c) { c.transform().SetLocalPosition(c.transform().localPosition()); }},
    };
    for (const Case& k : cases) {
        // GoogleTest has already called SetUp once; calling it again per case gives a new scene
        // and chain, since several cases take the old one apart by re-parenting.
        SetUp();
        k.apply(*a, *b, *c);
        EXPECT_TRUE(Reports(c->transform())) << k.change;
        // Reports has just used up the change, so whatever this second walk finds would be a
        // duplicate.
        EXPECT_TRUE(Taken().empty()) << k.change << ": reported again without a change";
    }
}

// A pose depends on the object and its ancestors, so changes to a sibling or a child leave C
// alone. Neither has a watch of its own, and reading C's world pose must not count as a change
// either.
TEST_F(ChangeTracking, ReadsSiblingsChildrenAndUnwatchedObjectsReportNothing) {
    GameObject& sibling = GameObject::Create("Sibling", b);
    GameObject& child = GameObject::Create("Child", c);
    (void)Taken();
    (void)c->transform().position();
    (void)c->transform().rotation();
    sibling.transform().SetLocalPosition({3, 0, 0});
    child.transform().SetLocalPosition({0, 3, 0});
    GameObject::Create("Other").transform().SetLocalPosition({1, 1, 1});
    EXPECT_TRUE(Taken().empty());
}

// A walk clears the marks it reads but skips a subtree without watches: a mark left there must
// not keep a later change below it from reaching the root.
TEST_F(ChangeTracking, AWatchUnderAMarkLeftByAnEarlierWalkIsStillFound) {
    GameObject& props = GameObject::Create("Props", a);
    GameObject& crate = GameObject::Create("Crate", &props);
    a->transform().SetLocalPosition({1, 0, 0});  // marks all of A, Props unwatched
    (void)Taken();
    // Props still carries the mark from the move of A, because the last walk skipped its unwatched
    // subtree. This change therefore meets an old mark on its way up, and the walk after it again
    // does not enter Props.
    crate.transform().SetLocalPosition({0, 1, 0});
    (void)Taken();
    crate.transform().Watch(0);
    EXPECT_TRUE(Reports(crate.transform())) << "a new watch is a change";
    // The walk above has now entered Props and reported the crate, so from here a change of the
    // parent and one of the crate itself must each be found again.
    props.transform().SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Reports(crate.transform()));
    crate.transform().SetLocalPosition({0, 2, 0});
    EXPECT_TRUE(Reports(crate.transform()));
}

TEST_F(ChangeTracking, AWatchedObjectMovedUnderAMarkLeftByAnEarlierWalkIsStillFound) {
    GameObject& holder = GameObject::Create("Holder");
    GameObject& tray = GameObject::Create("Tray", &holder);
    GameObject& cup = GameObject::Create("Cup", &tray);
    (void)Taken();
    cup.transform().SetLocalPosition({0, 1, 0});  // marks Tray and Holder; no walk enters them
    (void)Taken();
    // C brings its watch into a branch whose marks are stale. The first check covers the move
    // itself, the second a later change at the top of the new branch, which has to get down to C.
    c->SetParent(&tray, false);
    EXPECT_TRUE(Reports(c->transform()));
    holder.transform().SetLocalPosition({3, 0, 0});
    EXPECT_TRUE(Reports(c->transform()));
}

TEST_F(ChangeTracking, WatchesAreCountedAndMoveWithTheirObject) {
    // The count goes from 1 to 2 and back to 1 with the Unwatch below, so C must still be
    // reported. A plain flag would have been cleared.
    c->transform().Watch(0);  // a second system component on the same object
    c->transform().Unwatch();
    c->transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Reports(c->transform())) << "one watch left";

    GameObject& other = GameObject::Create("Other");
    // The watch must leave the counts of A and B and be added to those of Other. The move is
    // itself a change, so it is taken before the checks on the old and the new parent.
    c->SetParent(&other, true);
    (void)Taken();
    a->transform().SetLocalPosition({5, 0, 0});
    EXPECT_TRUE(Taken().empty()) << "the old parent no longer leads to it";
    other.transform().SetLocalPosition({0, 5, 0});
    EXPECT_TRUE(Reports(c->transform())) << "the new parent does";

    // This drops the last watch, the count going from 1 to 0; after it neither the parent's move
    // nor C's own is reported.
    c->transform().Unwatch();
    other.transform().SetLocalPosition({0, 6, 0});
    c->transform().SetLocalPosition({2, 0, 0});
    EXPECT_TRUE(Taken().empty());
}

}  // namespace
}  // namespace tb::test
