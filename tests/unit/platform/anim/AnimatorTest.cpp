/*
 * Checks Animator, which holds named true/false parameters, and its AnimatorTrack components,
 * which each follow one parameter and blend their object between an off and an on pose. The
 * fixture hangs tracks under a door and advances the world in fixed frames. A table of steps
 * drives a single hinge through the timing rules. Further tests cover several tracks, dead
 * references, deactivation and a door built from scene text. Time and the log counts are shared by
 * the process, so they are reset before use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Twenty frames make one second, and the durations used in the tests are multiples of this step.
constexpr double kFrame = 0.05;
// Marks a step without an expected weight. NaN does not even equal itself, so it has to be looked
// for with isnan.
constexpr float kNoCheck = std::numeric_limits<float>::quiet_NaN();

// Degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps a rounding error from turning acos into NaN. For 100 degrees apart the dot product is
    // cos 50, about 0.643, and doubling the 50 gives 100 back.
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        // One test looks for "Exception" in the log, so lines from earlier tests must not count.
        Log::ResetCounts();
        door = &GameObject::Create("Door");
        anim = &door->AddComponent<Animator>();
    }
    // The time scale outlives the world, and a case that stopped while frozen would freeze the
    // tests after it.
    void TearDown() override { Time::SetTimeScale(1); }

    // The track goes on a child of the door and is listed in the animator by reference. Its off
    // pose keeps the defaults; callers set the on pose afterwards, before the first Run.
    AnimatorTrack& AddTrack(const std::string& name, const std::string& parameter, float blendTime) {
        GameObject& o = GameObject::Create(name, door);
        auto& t = o.AddComponent<AnimatorTrack>();
        t.parameter = parameter;
        t.blendTime = blendTime;
        anim->tracks.push_back(Ref<AnimatorTrack>(&t));
        return t;
    }
    void Run(double seconds) {
        // Rounds instead of truncating, because 0.05 is not exact in binary and a quotient just
        // under 10 would lose a frame.
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) world.Frame(kFrame);
    }

    World world;
    GameObject* door = nullptr;
    Animator* anim = nullptr;
};

// --- one hinge turning 0 -> -100 degrees about Y, driven through a list of steps ------------

struct Step {
    enum Kind { Set, Run, Scale } kind;
    double amount = 0;  // Set: 1 true / 0 false; Run: seconds; Scale: time scale
    float expectWeight = kNoCheck;
};

struct BlendCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    float blendTime;
    std::vector<Step> steps;
};

// Most cases run one frame first, so the track starts in its off pose and a later Set begins a
// blend; the last one sets the parameter earlier and must start fully on. The weights fit the
// curve 3t²-2t³: a quarter of the time gives 0.1875 - 0.03125 = 0.15625. Setting the same value
// again at 0.5 must reach 1.0 half a second later; a restarted blend would only be at 0.75.
const BlendCase kBlendCases[] = {
    {"SnapsWithBlendZero",
     0.0f,
     {{Step::Run, kFrame, 0.0f}, {Step::Set, 1, 1.0f}, {Step::Run, 0.5, 1.0f}, {Step::Set, 0, 0.0f}}},
    // Eased: slow off the mark (a quarter of the time covers 5/32 of the way), half-way at half.
    {"HalfWayAtHalfTheBlendTime",
     1.0f,
     {{Step::Run, kFrame, 0.0f},
      {Step::Set, 1, 0.0f},
      {Step::Run, 0.25, 0.15625f},
      {Step::Run, 0.25, 0.5f},
      {Step::Run, 0.5, 1.0f},
      {Step::Run, 1.0, 1.0f}}},
    // Back from the half-way pose over a full blend time: half-way back is a quarter open.
    {"ReversesMidWayFromWhereItIs",
     1.0f,
     {{Step::Run, kFrame, 0.0f},
      {Step::Set, 1},
      {Step::Run, 0.5, 0.5f},
      {Step::Set, 0, 0.5f},
      {Step::Run, 0.5, 0.25f},
      {Step::Run, 0.5, 0.0f}}},
    {"GameTimeScaleZeroFreezes",
     1.0f,
     {{Step::Run, kFrame, 0.0f},
      {Step::Set, 1},
      {Step::Run, 0.5, 0.5f},
      {Step::Scale, 0},
      {Step::Run, 3.0, 0.5f},
      {Step::Scale, 1},
      {Step::Run, 0.5, 1.0f}}},
    {"SettingTheSameValueAgainDoesNotRestart",
     1.0f,
     {{Step::Run, kFrame, 0.0f}, {Step::Set, 1}, {Step::Run, 0.5, 0.5f}, {Step::Set, 1, 0.5f}, {Step::Run, 0.5, 1.0f}}},
    {"StartsOnWhenSetBeforeItsStart", 1.0f, {{Step::Set, 1}, {Step::Run, kFrame, 1.0f}, {Step::Run, 2.0, 1.0f}}},
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Blends : public AnimatorFixture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(Blends, HingeFollowsTheParameter) {
    AnimatorTrack& hinge = AddTrack("Hinge", "Opendoor", GetParam().blendTime);
    hinge.onRotation = {0, -100, 0};
    // Away from the origin, so a track that wrote its unset on position into the object would be
    // noticed.
    const glm::vec3 placed(-1.5f, 0, 0);
    hinge.transform().SetLocalPosition(placed);
    int i = 0;
    for (const Step& s : GetParam().steps) {
        switch (s.kind) {
            case Step::Set:
                anim->SetBool("Opendoor", s.amount != 0);
                break;
            case Step::Run:
                Run(s.amount);
                break;
            case Step::Scale:
                Time::SetTimeScale(static_cast<float>(s.amount));
                break;
        }
        ++i;
        if (std::isnan(s.expectWeight)) continue;
        EXPECT_NEAR(hinge.weight(), s.expectWeight, 1e-4) << "after step " << i;
        // A weight of 0.25 stands for -25 degrees. All turning is about one axis, so the angle
        // grows in proportion to the weight.
        const glm::quat want = EulerToQuat({0, -100.0f * s.expectWeight, 0});
        // The tolerance is loose because acos is very sensitive near 1, where nearly equal
        // rotations end up.
        EXPECT_NEAR(AngleBetween(hinge.transform().localRotation(), want), 0.0f, 0.05f) << "after step " << i;
        EXPECT_EQ(hinge.transform().localPosition(), placed) << "a rotation-only track keeps its place";
    }
}

// Names each instance after its case, so a failure reads SnapsWithBlendZero instead of an index.
INSTANTIATE_TEST_SUITE_P(Animator, Blends, ::testing::ValuesIn(kBlendCases),
                         [](const ::testing::TestParamInfo<BlendCase>& p) { return std::string(p.param.name); });

// --- parameters and several tracks --------------------------------------------------------

TEST_F(AnimatorFixture, UnknownParameterReadsFalseAndASetOneIsStoredWithoutMovingAnything) {
    AnimatorTrack& gate = AddTrack("Gate", "Open", 0.0f);
    gate.onPosition = {0, 0, 4};
    Run(kFrame);
    EXPECT_FALSE(anim->GetBool("Nope"));
    EXPECT_FALSE(anim->GetBool("Open")) << "a track's parameter starts false";
    // No track follows this name. The value must be kept all the same, without touching "Open" or
    // the gate.
    anim->SetBool("Nope", true);
    Run(0.5);
    EXPECT_TRUE(anim->GetBool("Nope"));
    EXPECT_FALSE(anim->GetBool("Open"));
    EXPECT_EQ(gate.transform().localPosition(), glm::vec3(0, 0, 0));
}

TEST_F(AnimatorFixture, SeveralTracksOnOneParameterEachBlendOverTheirOwnTime) {
    AnimatorTrack& left = AddTrack("Left", "Open", 0.5f);
    left.onPosition = {-2, 0, 0};
    AnimatorTrack& right = AddTrack("Right", "Open", 1.0f);
    right.onPosition = {2, 0, 0};
    AnimatorTrack& lamp = AddTrack("Lamp", "Light", 0.5f);
    lamp.onPosition = {0, 1, 0};
    Run(kFrame);
    anim->SetBool("Open", true);
    Run(0.5);
    // After 0.5 s the left track is done, while the right one is at half of its 1.0 s and so at
    // half its distance, 1 of 2.
    EXPECT_NEAR(left.transform().localPosition().x, -2.0f, 1e-4);
    EXPECT_NEAR(right.transform().localPosition().x, 1.0f, 1e-4);
    EXPECT_EQ(lamp.transform().localPosition(), glm::vec3(0)) << "another parameter's track stays";
    Run(0.5);
    EXPECT_NEAR(right.transform().localPosition().x, 2.0f, 1e-4);
}

TEST_F(AnimatorFixture, DeadOrEmptyTrackReferencesDoNotStopTheOthers) {
    AnimatorTrack& first = AddTrack("First", "Open", 0.5f);
    first.onPosition = {1, 0, 0};
    AnimatorTrack& gone = AddTrack("Gone", "Open", 0.5f);
    anim->tracks.push_back(Ref<AnimatorTrack>());  // an empty entry, as `null` in a scene file
    AnimatorTrack& last = AddTrack("Last", "Open", 0.5f);
    last.onPosition = {0, 0, 1};
    // The list now holds a live track, a destroyed one, an empty entry and another live track. The
    // last one can only move if the animator gets past both dead entries.
    GameObject::Destroy(gone.gameObject());
    Run(kFrame);
    anim->SetBool("Open", true);
    Run(0.5);
    EXPECT_NEAR(first.transform().localPosition().x, 1.0f, 1e-4);
    EXPECT_NEAR(last.transform().localPosition().z, 1.0f, 1e-4);
    // An exception that was caught and logged fails the test even when both poses came out right.
    EXPECT_EQ(Log::CountContaining("Exception"), 0u);
}

TEST_F(AnimatorFixture, ParametersAndBlendsCarryOverADeactivation) {
    AnimatorTrack& gate = AddTrack("Gate", "Open", 1.0f);
    gate.onPosition = {0, 0, 4};
    Run(kFrame);
    anim->SetBool("Open", true);
    Run(0.5);
    door->SetActive(false);
    // Two seconds without updates must neither advance the blend nor clear the parameter. After
    // reactivation the remaining half second completes it; a blend begun anew from the half-way
    // pose would only reach 0.75.
    Run(2.0);
    EXPECT_TRUE(anim->GetBool("Open"));
    EXPECT_NEAR(gate.weight(), 0.5f, 1e-4);
    door->SetActive(true);
    Run(0.5);
    EXPECT_NEAR(gate.weight(), 1.0f, 1e-4);
}

// --- the scene-file shape ------------------------------------------------------------------

TEST(AnimatorScene, SwingingDoorFromASceneFileOpensInwardsAndStaysOnItsHinge) {
    // There is no fixture here, so the shared time is reset by hand.
    Time::Reset();
    Log::SetEcho(false);
    World world;
    BuiltScene built = BuildSceneFromText(R"({"objects": [
        { "name": "Door", "position": [0, 0, 20],
          "components": [ { "type": "Animator", "tracks": ["./Hinge:AnimatorTrack"] } ],
          "children": [
            { "name": "Hinge", "position": [-1.5, 0, 0],
              "components": [ { "type": "AnimatorTrack", "parameter": "Opendoor",
                                "offRotation": [0, 0, 0], "onRotation": [0, -100, 0], "blendTime": 1.2 } ],
              "children": [ { "name": "Leaf", "position": [1.5, 1.25, 0] } ] } ] } ]})",
                                          "door.json", "Door", {});
    ASSERT_TRUE(built.ok()) << built.error;
    // The order is fixed: build, link, then hand the scene over. The move gives the scene to the
    // world, so built.scene is not to be used afterwards.
    ASSERT_TRUE(built.Link(world)) << built.error;
    world.SwitchScene(std::move(built.scene));
    world.Frame(kFrame);
    GameObject& leaf = *world.Find("/Door/Hinge/Leaf");
    // The local positions add up while the door is shut: x is 0 - 1.5 + 1.5 = 0, y is 1.25 and z
    // is 20.
    EXPECT_NEAR(glm::distance(leaf.transform().position(), glm::vec3(0, 1.25f, 20)), 0.0f, 1e-4);

    // Scene events and scripts set a parameter through the one-argument operation.
    Animator& anim = *world.Find("/Door")->GetComponent<Animator>();
    // Looked up by name and argument kind, and checked for null before the call goes through the
    // pointer.
    const OpInfo* setTrue = anim.type().FindOp("SetTrue", ArgKind::String);
    ASSERT_NE(setTrue, nullptr);
    setTrue->call(anim, Value("Opendoor"));
    EXPECT_TRUE(anim.GetBool("Opendoor"));
    for (int i = 0; i < 24; ++i) world.Frame(kFrame);  // 1.2 s

    const glm::vec3 hinge = world.Find("/Door/Hinge")->transform().position();
    EXPECT_NEAR(glm::distance(hinge, glm::vec3(-1.5f, 0, 20)), 0.0f, 1e-4) << "the hinge turns in place";
    // The arm from hinge to leaf starts as (1.5, 1.25, 0). Turned by -100 degrees about Y, it has
    // x = 1.5 cos 100, about -0.26, and z = 1.5 sin 100, about 1.48. Its flat length stays 1.5 and
    // its height does not change.
    const glm::vec3 arm = leaf.transform().position() - hinge;
    EXPECT_NEAR(glm::length(glm::vec2(arm.x, arm.z)), 1.5f, 1e-3);
    EXPECT_GT(arm.z, 1.4f) << "-100 degrees about Y swings the leaf towards +Z";
    EXPECT_NEAR(arm.y, 1.25f, 1e-4);
}

}  // namespace
}  // namespace tb
