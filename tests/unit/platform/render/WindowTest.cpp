// The window's own event handling, fed with synthetic SDL events.
#include <vector>

#include "GlTestSupport.h"
#include "platform/render/detail/Sdl.h"

namespace tb {
namespace {

// Feeds made-up SDL events to a real window and checks the state it reports, once for each
// graphics API. Push puts an event on SDL's queue, and the window takes it in at the next
// PollEvents, so each check comes after a poll. The window is borrowed from the test context, and
// an API whose context has no window is skipped with the reason.
class WindowTest : public testing::TestWithParam<GraphicsApi> {
protected:
    void SetUp() override {
        test::GlContext& c = test::Context(GetParam());
        if (!c.window) {
            // Skipping returns from SetUp and keeps the test body from running, so the null window
            // is not used.
            GTEST_SKIP() << ToString(GetParam()) << ": " << c.problem;
        }
        window = c.window.get();
        // Takes in whatever is already queued, so that the tests start from their own events.
        window->PollEvents();
    }

    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // The ID ties the event to this window.
        e.window.windowID = SDL_GetWindowID(window->Handle());
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }

    Window* window = nullptr;
};

TEST_P(WindowTest, ReportsItsContextAndSize) {
    EXPECT_EQ(window->Api(), GetParam());
    EXPECT_EQ(window->DrawableSize(), test::kTestSize);
    EXPECT_FALSE(window->GlVersion().empty());
    // An OpenGL ES version string carries this text and a desktop one does not, so the comparison
    // below checks both APIs.
    bool es = window->GlVersion().find("OpenGL ES") != std::string::npos;
    EXPECT_EQ(es, GetParam() == GraphicsApi::Gles30) << window->GlVersion();
}

TEST_P(WindowTest, TracksMinimisingAndQuitAndPassesEventsOn) {
    std::vector<Uint32> seen;
    auto sink = [&seen](const SDL_Event& e) { seen.push_back(e.type); };
    Push(SDL_WINDOWEVENT_MINIMIZED);
    window->PollEvents(sink);
    EXPECT_TRUE(window->IsMinimised());
    Push(SDL_WINDOWEVENT_RESTORED);
    window->PollEvents(sink);
    EXPECT_FALSE(window->IsMinimised());
    EXPECT_FALSE(window->QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PollEvents(sink);
    EXPECT_TRUE(window->QuitRequested());
    // At least two, as the window system may add window events of its own to the pair pushed here.
    EXPECT_GE(std::count(seen.begin(), seen.end(), Uint32{SDL_WINDOWEVENT}), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Uint32{SDL_QUIT}), 1);
}

// The player is with the window until another window takes the focus or it is minimised, and
// back once both are undone, in either order.
TEST_P(WindowTest, HasTheFocusUnlessItIsTakenOrTheWindowMinimised) {
    // The steps build on one another. In the fourth to sixth, focus is lost while minimised, so
    // restoring is not enough and the gain must follow. In the last two, focus was not lost, so
    // restoring alone brings it back.
    const struct {
        Uint8 event;
        bool hasFocus;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, true}, {SDL_WINDOWEVENT_MINIMIZED, false},
        {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_RESTORED, false},    {SDL_WINDOWEVENT_FOCUS_GAINED, true},
        {SDL_WINDOWEVENT_MINIMIZED, false},  {SDL_WINDOWEVENT_RESTORED, true},
    };
    EXPECT_TRUE(window->HasFocus()) << "a window no one has taken the focus from has it";
    int n = 0;
    for (const auto& step : steps) {
        Push(step.event);
        window->PollEvents();
        EXPECT_EQ(window->HasFocus(), step.hasFocus) << "after event " << ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(Apis, WindowTest, testing::Values(GraphicsApi::Gl33, GraphicsApi::Gles30),
                         [](const testing::TestParamInfo<GraphicsApi>& api) {
                             // The name becomes part of the test's name, where gtest accepts only
                             // letters, digits and underscores.
                             return api.param == GraphicsApi::Gl33 ? std::string("Gl33") : std::string("Gles30");
                         });

}  // namespace
}  // namespace tb
