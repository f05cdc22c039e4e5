/*
 * Checks how a world runs sequences (coroutines) and delayed calls that belong to a component. A
 * sequence runs at once up to its first wait; after that it moves on only when the test calls
 * world.Frame, which also makes the delayed calls that are due. The component writes each step it
 * reaches into a list, and the tests compare that list with the one expected after a given amount
 * of game time. Time and the log counts are global state, so the fixture resets them before each
 * test.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tb::test {
namespace {

// Reflect gives Ping and Run the names by which Invoke finds them. The other sequences have no
// such name and are started directly through StartCoroutine.
class Sequencer : public Component {
    TB_COMPONENT_TYPE(Sequencer)
public:
    std::vector<std::string> steps;
    static void Reflect(TypeBuilder<Sequencer>& t) {
        t.Op("Ping", &Sequencer::Ping);
        t.Op("Run", &Sequencer::Run);
    }
    void Ping() { steps.push_back("ping@" + std::to_string(Time::frameCount())); }
    Task Run() {
        steps.push_back("begin");
        co_await Wait::Seconds(2);
        steps.push_back("after 2 s");
        // The inner task is awaited to its end, and the outer one goes on in the same frame: a
        // single frame adds both "inner" and "end".
        co_await Inner();
        steps.push_back("end");
    }
    Task Inner() {
        co_await Wait::NextFrame();
        steps.push_back("inner");
    }
    // The wait comes first so that the throw happens inside a later world frame and not in the
    // StartCoroutine call of the test.
    Task Faulty() {
        co_await Wait::NextFrame();
        throw MissingReference("missing reference to Text");
    }
    Task DeactivateSelf() {
        co_await Wait::NextFrame();
        // Switching the object off stops its sequences, but this one is running at that moment.
        // Its body carries on to the next co_await and is dropped there, which is why the step
        // below is still recorded.
        gameObject().SetActive(false);
        steps.push_back("still runs to its next wait");
        co_await Wait::NextFrame();
        steps.push_back("never");
    }
    Task EndOfFrame() {
        co_await Wait::EndOfFrame();
        steps.push_back("end of frame " + std::to_string(Time::frameCount()));
    }
};
TB_REGISTER_COMPONENT(Sequencer)

class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        seq = &GameObject::Create("S").AddComponent<Sequencer>();
        world.Frame(0.01);
    }
    // The small margin absorbs rounding: ten additions of 0.1 give slightly less than 1, so
    // without it Run(1.0) would make an eleventh frame.
    void Run(double seconds, double dt = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += dt) world.Frame(dt);
    }
    World world;
    Sequencer* seq = nullptr;
};

TEST_F(Sequences, TwoSecondWaitStandsStillAtScaleZeroAndResumes) {
    seq->StartCoroutine(seq->Run());
    EXPECT_EQ(seq->steps, std::vector<std::string>{"begin"});  // runs at once up to its first wait
    Run(1.0);
    Time::SetTimeScale(0);
    Run(5.0);
    EXPECT_EQ(seq->steps.size(), 1u);
    Time::SetTimeScale(1);
    // Game time stands at 1.0 after the pause, whose five seconds count for nothing. This brings
    // it to 1.9, still short of the two seconds, and the frame of 0.15 below to 2.05, which ends
    // the wait.
    Run(0.9);
    EXPECT_EQ(seq->steps.size(), 1u);
    world.Frame(0.15);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "after 2 s"}));
    world.Frame(0.1);  // the inner task's next frame
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "after 2 s", "inner", "end"}));
    EXPECT_EQ(world.runningCoroutines(), 0u);
}

TEST_F(Sequences, DeactivationStopsTheSequenceAndReactivationDoesNotResumeIt) {
    seq->StartCoroutine(seq->Run());
    // The sequence is dropped inside this call, as the count is already zero before another frame
    // runs.
    seq->gameObject().SetActive(false);
    EXPECT_EQ(world.runningCoroutines(), 0u);
    seq->gameObject().SetActive(true);
    Run(3.0);
    EXPECT_EQ(seq->steps, std::vector<std::string>{"begin"});
}

TEST_F(Sequences, ASequenceThatDeactivatesItsObjectStopsAtItsNextWait) {
    seq->StartCoroutine(seq->DeactivateSelf());
    Run(0.5);
    EXPECT_EQ(seq->steps, std::vector<std::string>{"still runs to its next wait"});
    EXPECT_EQ(world.runningCoroutines(), 0u);
}

TEST_F(Sequences, AnExceptionEndsOnlyThatSequenceWithOneLogLine) {
    seq->StartCoroutine(seq->Faulty());
    seq->StartCoroutine(seq->Run());
    // Long enough for the two-second wait and the inner frame after it, so the healthy sequence
    // can reach its end although the other one threw in the first frame.
    Run(2.5);
    EXPECT_EQ(Log::CountContaining("missing reference to Text"), 1u);
    EXPECT_EQ(seq->steps.back(), "end");
}

TEST_F(Sequences, EndOfFrameWaitResumesInTheSameFrame) {
    seq->StartCoroutine(seq->EndOfFrame());
    const auto frame = Time::frameCount();
    world.Frame(0.1);
    // The counter goes up by one for the frame just run, and the recorded number must be that one;
    // a wait resumed a frame late would not have run yet.
    EXPECT_EQ(seq->steps, std::vector<std::string>{"end of frame " + std::to_string(frame + 1)});
}

TEST_F(Sequences, DelayedCallsByNameRunInGameTimeAndInOrder) {
    // Queued in reverse order of their times, so the result shows that calls are made by due time
    // and not by the order of Invoke.
    seq->Invoke("Ping", 0.5);
    seq->Invoke("Run", 0.2);  // an operation that starts a sequence
    Run(0.3);
    EXPECT_EQ(seq->steps, std::vector<std::string>{"begin"});
    Time::SetTimeScale(0);
    Run(2.0);
    EXPECT_EQ(seq->steps.size(), 1u);
    Time::SetTimeScale(1);
    // Game time goes from 0.3 to 0.6, past the 0.5 of Ping but well inside Run's two-second wait,
    // so exactly one step is added.
    Run(0.3);
    ASSERT_EQ(seq->steps.size(), 2u);
    EXPECT_EQ(seq->steps[1].rfind("ping@", 0), 0u);
}

TEST_F(Sequences, TheWaitUntilTheNextDelayedCallIsKnownAhead) {
    EXPECT_FALSE(world.SecondsToNextInvoke().has_value());
    seq->Invoke("Ping", 0.5);
    seq->Invoke("Run", 0.2);
    world.Frame(0.05);
    const std::optional<double> first = world.SecondsToNextInvoke();
    ASSERT_TRUE(first.has_value());
    // The nearer call counts: 0.2 less the 0.05 already passed. Once it is made, the other has 0.5
    // - 0.2 = 0.3 left.
    EXPECT_NEAR(*first, 0.15, 1e-9);
    // A frame that lasts the wait (a sleep never ends early) makes the call.
    world.Frame(*first + 1e-9);
    EXPECT_EQ(seq->steps, std::vector<std::string>{"begin"});
    ASSERT_TRUE(world.SecondsToNextInvoke().has_value());
    EXPECT_NEAR(*world.SecondsToNextInvoke(), 0.3, 1e-6);
    // Calls to a component that is gone wait for nothing.
    GameObject::Destroy(seq->gameObject());
    world.Frame(0.01);
    EXPECT_FALSE(world.SecondsToNextInvoke().has_value());
}

TEST_F(Sequences, DelayedCallOfAnUnknownOperationLogsAndGoesOn) {
    // Both calls fall due together, with the unknown one queued first, so Ping is recorded only if
    // the failure does not end the round.
    seq->Invoke("NoSuchThing", 0.1);
    seq->Invoke("Ping", 0.1);
    Run(0.3);
    EXPECT_EQ(Log::CountContaining("has no operation NoSuchThing"), 1u);
    EXPECT_EQ(seq->steps.size(), 1u);
}

TEST_F(Sequences, DelayedCallToADestroyedComponentIsDropped) {
    seq->Invoke("Ping", 0.1);
    GameObject::Destroy(seq->gameObject());
    Run(0.5);
    SUCCEED();  // no crash, nothing called on freed memory (ASan would say)
}

}  // namespace
}  // namespace tb::test
