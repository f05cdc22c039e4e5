/*
 * Runs the loading coroutine against a fake operation whose progress the test sets, and records
 * what reaches the bar and the label. The screen component both hosts the coroutine and receives
 * its output through two callbacks.
 */
#include <gtest/gtest.h>

#include "frontend/LoadingSequence.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

class Screen : public Component {
    TB_COMPONENT_TYPE(Screen)
public:
    float bar = -1;
    std::string label = "unset";
    int updates = 0;
    // The callbacks capture this component, so it must outlive the coroutine using them. Only
    // label writes are counted.
    LoadingView View() {
        return {[this](float p) { bar = p; },
                [this](const std::string& s) {
                    label = s;
                    ++updates;
                }};
    }
};
TB_REGISTER_COMPONENT(Screen)

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        screen = &GameObject::Create("Screen").AddComponent<Screen>();
        world.Frame(0.016);
    }
    World world;
    Screen* screen = nullptr;
};

TEST_F(Loading, ProgressShowsAsBarAndPercentage) {
    const struct {
        float progress;
        float bar;
        const char* label;
    } cases[] = {{0.0f, 0.0f, "00 % "}, {0.045f, 0.05f, "05 % "}, {0.45f, 0.5f, "50 % "}, {0.9f, 1.0f, "100 % "}};
    for (const auto& c : cases) {
        auto op = AsyncOperation::Stalled(c.progress);
        screen->StartCoroutine(RunLoading(op, screen->View(), 1));
        EXPECT_NEAR(screen->bar, c.bar, 1e-6) << c.progress;
        EXPECT_EQ(screen->label, c.label) << c.progress;
        // A stalled operation never finishes, so its coroutine would go on writing during the next
        // case.
        screen->StopAllCoroutines();
    }
}

TEST_F(Loading, UpdatesEveryFrameOrEverySecondFrameUntilDone) {
    for (int between : {1, 2}) {
        screen->updates = 0;
        auto op = AsyncOperation::Stalled(0.3f);
        screen->StartCoroutine(RunLoading(op, screen->View(), between));
        for (int i = 0; i < 6; ++i) world.Frame(0.016);
        // One update comes at once on starting, then six frames add 6 or 3, giving 7 or 4.
        EXPECT_EQ(screen->updates, 1 + 6 / between) << between;
        op->SetStalled(0.9f, true);
        world.Frame(0.016);
        // With an interval of two, the coroutine may need the second frame to notice the end.
        world.Frame(0.016);
        EXPECT_EQ(world.runningCoroutines(), 0u);
    }
}

TEST_F(Loading, NoSuchSceneLeavesTheScreenUnchanged) {
    screen->StartCoroutine(RunLoading(std::shared_ptr<AsyncOperation>(), screen->View(), 1));
    EXPECT_EQ(screen->label, "unset");
    EXPECT_EQ(world.runningCoroutines(), 0u);
}

}  // namespace
}  // namespace tb
