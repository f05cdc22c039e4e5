// The timeline player: track kinds, signals once each in order, game time, jumps, the end.
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/rig/VirtualCamera.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/timeline/TimelinePlayer.h"
#include "platform/timeline/Tracks.h"

namespace tb {
namespace {

// Records the signals that reach it, in order.
class SignalLog : public Component {
    TB_COMPONENT_TYPE(SignalLog)
public:
    // Static, so one list serves the whole test process; SetUp clears it, or signals recorded by
    // one test would show up in the next.
    static inline std::vector<std::string> seen;
    static void Reflect(TypeBuilder<SignalLog>& t) {
        t.Op("Hit", &SignalLog::Hit);
        t.Op("HideDirector", &SignalLog::HideDirector);
    }
    void Hit(std::string what) { seen.push_back(std::move(what)); }
    // Deactivates the director from inside one of its own signals, while the player is still
    // firing them. "hide" is recorded first, so a test can see that the signal ran.
    void HideDirector() {
        seen.push_back("hide");
        GameObject* director = World::Current().Find("/Director");
        director->SetActive(false);
    }
};
TB_REGISTER_COMPONENT(SignalLog)

class TimelineTest : public testing::Test {
protected:
    // The director is deactivated before its player is added, so nothing plays while a test hangs
    // tracks and signals below it; setting it active starts playback.
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        SignalLog::seen.clear();
        logObject = &GameObject::Create("Log");
        logObject->AddComponent<SignalLog>();
        actor = &GameObject::Create("Actor");
        director = &GameObject::Create("Director");
        director->SetActive(false);
        player = &director->AddComponent<TimelinePlayer>();
    }
    // Adds a signal on a child of the director that calls the given op on the log object. An empty
    // arg looks up the op that takes nothing, as for HideDirector; otherwise the op is the one
    // taking a string, as for Hit.
    TimelineSignal& Signal(float time, const std::string& op, const std::string& arg = "") {
        GameObject& o = GameObject::Create("Signal", director);
        auto& s = o.AddComponent<TimelineSignal>();
        s.time = time;
        EventListener l;
        l.target = Ref<GameObject>(logObject);
        l.type = &TypeOf<SignalLog>();
        l.op = l.type->FindOp(op, arg.empty() ? ArgKind::None : ArgKind::String);
        if (!arg.empty()) l.argument = Value(arg);
        s.onSignal.AddListener(std::move(l));
        return s;
    }
    // A two-second path from x 0 to 10 and yaw 0 to 90: one second in, the actor stands at x 5,
    // turned 45 degrees.
    TransformTrack& Path() {
        auto& t = GameObject::Create("Path", director).AddComponent<TransformTrack>();
        t.target = Ref<GameObject>(actor);
        t.times = {0.0f, 2.0f};
        t.positions = {glm::vec3(0, 0, 0), glm::vec3(10, 0, 0)};
        t.rotations = {glm::vec3(0, 0, 0), glm::vec3(0, 90, 0)};
        return t;
    }
    // Runs whole frames of 0.02 s, 50 to the second. Adding 0.5 before the cast rounds to the
    // nearest count, so a product just short of a whole number doesn't lose a frame.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) world.Frame(0.02);
    }
    std::vector<std::string>& seen() { return SignalLog::seen; }

    World world;
    GameObject* logObject = nullptr;
    GameObject* actor = nullptr;
    GameObject* director = nullptr;
    TimelinePlayer* player = nullptr;
};

TEST_F(TimelineTest, StartsWhenItsObjectIsActivatedAndMovesOnGameTime) {
    Path();
    world.Frame(0.02);
    EXPECT_FALSE(player->isPlaying());
    director->SetActive(true);
    EXPECT_TRUE(player->isPlaying());
    Seconds(1.0);
    EXPECT_NEAR(player->time(), 1.0, 1e-6);
    EXPECT_NEAR(actor->transform().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(actor->transform().eulerAngles().y, 45.0f, 1e-2f);
    Time::SetTimeScale(0);
    Seconds(1.0);
    EXPECT_NEAR(player->time(), 1.0, 1e-6);  // a paused game holds the timeline
    Time::SetTimeScale(1);
    // Two more seconds would reach 3.0, past the path's last key, so the time stops at 2.0.
    Seconds(2.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->time(), 2.0, 1e-6);
    EXPECT_NEAR(actor->transform().position().x, 10.0f, 1e-4f);  // holds its last key
}

TEST_F(TimelineTest, TrackKindsFollowTheTime) {
    GameObject& prop = GameObject::Create("Prop");
    auto& show = GameObject::Create("Show", director).AddComponent<ActivationTrack>();
    show.target = Ref<GameObject>(&prop);
    show.start = 1.0f;
    show.end = 2.0f;
    GameObject& camObject = GameObject::Create("CutCam");
    auto& cam = camObject.AddComponent<VirtualCamera>();
    cam.SetEnabled(false);
    auto& view = GameObject::Create("View", director).AddComponent<CameraTrack>();
    view.camera = Ref<VirtualCameraBase>(&cam);
    view.start = 0.5f;
    view.end = 3.0f;
    GameObject& fadeObject = GameObject::Create("Fade");
    auto& image = fadeObject.AddComponent<UiImage>();
    auto& fade = GameObject::Create("FadeTrack", director).AddComponent<FadeTrack>();
    fade.image = Ref<UiImage>(&image);
    fade.times = {2.0f, 4.0f};
    fade.alphas = {0.0f, 1.0f};
    director->SetActive(true);

    struct Row {
        double at;
        bool propActive;
        bool cameraLive;
        float alpha;
    };
    // A window's end lies outside it: at 3.0 the camera is already off. The fade is then halfway
    // between its keys at 2 and 4, hence 0.5. The last row jumps back from 4.0 to 1.2, so prop,
    // camera and fade must all return to their earlier state.
    const Row rows[] = {{0.0, false, false, 0.0f}, {0.6, false, true, 0.0f},  {1.5, true, true, 0.0f},
                        {3.0, false, false, 0.5f}, {4.0, false, false, 1.0f}, {1.2, true, true, 0.0f}};
    for (const Row& r : rows) {
        player->SetTime(r.at);
        // The row at 4.0 reaches the end and stops the player, so the row after it has to start
        // playback again and then set its time once more.
        if (!player->isPlaying()) player->Play(), player->SetTime(r.at);
        SCOPED_TRACE(r.at);
        EXPECT_EQ(prop.activeSelf(), r.propActive);
        EXPECT_EQ(cam.enabled(), r.cameraLive);
        EXPECT_NEAR(image.color.a, r.alpha, 1e-5f);
        EXPECT_EQ(image.color.r, 0.0f);
    }
}

TEST_F(TimelineTest, SignalsFireOnceEachAtTheirTimeInOrder) {
    // Created out of time order, so the order seen has to come from the signals' times.
    Signal(1.0f, "Hit", "b");
    Signal(0.5f, "Hit", "a");
    Signal(1.0f, "Hit", "c");  // a tie keeps scene order
    Signal(0.0f, "Hit", "start");
    director->SetActive(true);
    // The signal at 0 fires in the activation itself, before a frame has run.
    EXPECT_EQ(seen(), (std::vector<std::string>{"start"}));
    Seconds(0.6);
    EXPECT_EQ(seen(), (std::vector<std::string>{"start", "a"}));
    Seconds(2.0);
    EXPECT_EQ(seen(), (std::vector<std::string>{"start", "a", "b", "c"}));
    // With no other track, the last signal at 1.0 gives the timeline its length, so it is over
    // well before 2.6 s.
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(TimelineTest, AJumpForwardsFiresEverySignalPassedOverAndBackwardsRearms) {
    Signal(1.0f, "Hit", "one");
    Signal(2.0f, "Hit", "two");
    Signal(5.0f, "Hit", "five");
    director->SetActive(true);
    player->SetTime(2.5);
    EXPECT_EQ(seen(), (std::vector<std::string>{"one", "two"}));
    player->SetTime(2.5);  // the same time again fires nothing more
    EXPECT_EQ(seen().size(), 2u);
    player->SetTime(1.5);  // back: "two" is armed again, "one" stays fired
    EXPECT_EQ(seen().size(), 2u);
    // Playback from 1.5 to 2.5 crosses 2.0 again, so "two" fires a second time.
    Seconds(1.0);
    EXPECT_EQ(seen(), (std::vector<std::string>{"one", "two", "two"}));
    player->SetTime(99);  // clamped to the end, which ends playback
    EXPECT_EQ(seen().back(), "five");
    EXPECT_NEAR(player->time(), 5.0, 1e-9);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(TimelineTest, ASignalThatStopsThePlayerEndsTheJumpThereAsPlaybackWould) {
    Signal(1.0f, "HideDirector");
    Signal(2.0f, "Hit", "late");
    director->SetActive(true);
    // The jump spans both signals, but the first deactivates the director halfway through it, and
    // "late" must then stay unfired.
    player->SetTime(3.0);
    EXPECT_EQ(seen(), (std::vector<std::string>{"hide"}));
    EXPECT_FALSE(player->isPlaying());
    director->SetActive(true);  // activated again: plays from the start
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 0.0, 1e-9);
}

TEST_F(TimelineTest, TheEndIsReportedOnceAndPausingHolds) {
    Path();
    int ends = 0;
    EventListener l;
    l.target = Ref<GameObject>(logObject);
    l.type = &TypeOf<SignalLog>();
    l.op = l.type->FindOp("Hit", ArgKind::String);
    l.argument = Value(std::string("end"));
    player->onStopped.AddListener(std::move(l));
    director->SetActive(true);
    Seconds(0.5);
    player->Pause();
    Seconds(1.0);
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
    player->Resume();
    // From 0.5 this runs well past the end at 2.0; the frames left over would show a second
    // report.
    Seconds(3.0);
    for (const auto& s : seen()) ends += s == "end";
    EXPECT_EQ(ends, 1);
}

TEST_F(TimelineTest, DeactivatingMidwayGivesTheCameraBack) {
    GameObject& camObject = GameObject::Create("CutCam");
    auto& cam = camObject.AddComponent<VirtualCamera>();
    cam.SetEnabled(false);
    auto& view = GameObject::Create("View", director).AddComponent<CameraTrack>();
    view.camera = Ref<VirtualCameraBase>(&cam);
    // The window lasts until 10 s and the director goes off after one, so the deactivation itself
    // has to switch the camera off.
    view.end = 10.0f;
    director->SetActive(true);
    Seconds(1.0);
    EXPECT_TRUE(cam.enabled());
    director->SetActive(false);
    EXPECT_FALSE(cam.enabled());
}

TEST_F(TimelineTest, ADeadTargetStopsOnlyItsOwnTrack) {
    GameObject& gone = GameObject::Create("Gone");
    auto& broken = GameObject::Create("Broken", director).AddComponent<ActivationTrack>();
    broken.target = Ref<GameObject>(&gone);
    broken.end = 3.0f;
    GameObject::Destroy(gone);
    world.Frame(0.02);
    // Comes after the broken track below the director, so an update that gave up at the dead
    // target would leave the actor at x 0.
    Path();
    director->SetActive(true);
    Seconds(1.0);
    EXPECT_NEAR(actor->transform().position().x, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace tb
