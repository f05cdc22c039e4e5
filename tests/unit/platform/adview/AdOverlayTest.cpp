/*
 * Drives a simulated ad network together with the overlay that draws its ads and takes their
 * touches, above a button that fills the screen. The fixture turns network callbacks into strings
 * such as "rewarded:hidden". A test shows an ad, moves the network's time on with Pump, taps
 * through the UI and compares what Take returns. The overlay hears touches only while it is
 * registered with the UI as a cover. What the button counts tells whether a touch went past the
 * ad.
 */
#include "../ads/TestAdConfig.h"
#include "../ui/UiTestSupport.h"
#include "platform/adview/AdOverlay.h"
#include "platform/adview/AdViewLayout.h"
#include "platform/ui/Button.h"

namespace tb::test {
namespace {

AdConfig OverlayConfig() {
    AdConfig c = TestAdConfig();
    // The callbacks append to a plain vector without a lock, so they have to run on the test's own
    // thread, inside Pump.
    c.network.deliverFromThread = false;
    return c;
}

// A screen-filling button under the overlay, so any touch that leaks through is a click.
class AdOverlayTest : public UiTest {
protected:
    // The subscriptions come before Initialize so that no event is missed. Whatever the start-up
    // itself records is dropped at the end, and each test begins with an empty list.
    void SetUp() override {
        UiTest::SetUp();
        for (AdFormat f : kAllAdFormats) Record(f);
        net.SetSdkKey(config.sdkKey);
        net.Initialize();
        // One step of 0.25 s is longer than the configured initLatency of 0.1 s, so the start-up
        // is due within this single pump.
        net.Pump(0.25);
        ui.AddCover(&overlay);
        Load(R"({"objects": [)" + CanvasJson("C", 100, ButtonJson("Under", 960, 540, 1920, 1080)) + "]}");
        events.clear();
    }
    // The UI holds a pointer to the overlay, which is a member of this fixture and is destroyed
    // before the base class's members. It has to be taken out first.
    void TearDown() override { ui.RemoveCover(&overlay); }

    void Record(AdFormat f) {
        const std::string n(AdFormatName(f));
        AdFormatEvents& e = net.Events(f);
        // Builds a handler for one event name. The format name is captured by copy because n is a
        // local of Record, while the handlers live on in the network's event lists.
        auto plain = [this, n](const char* what) {
            return [this, n, what](const std::string&, const AdInfo&) { events.push_back(n + ":" + what); };
        };
        e.clicked.Subscribe(plain("clicked"));
        e.hidden.Subscribe(plain("hidden"));
        e.rewardReceived.Subscribe(
            [this, n](const std::string&, const AdReward&, const AdInfo&) { events.push_back(n + ":reward"); });
    }
    void Show(AdFormat f) {
        // Marks the ad ready directly, so no test has to wait out the load latency.
        ASSERT_TRUE(net.SetReady(f, true));
        net.Show(f, config.units.For(f));
        // A pump of zero seconds delivers what showing the ad queued without using up any of its
        // countdown. Those events are then cleared, so Take returns only what the test itself
        // causes.
        net.Pump(0);
        events.clear();
        ASSERT_TRUE(overlay.FullScreen());
    }
    // Seconds of the ad on show; quarter steps add up exactly.
    void Watch(double seconds) {
        // Watch(4.75) makes 19 pumps and Watch(5.0) makes 20. A length that is no multiple of 0.25
        // runs over, as 0.3 would advance 0.5 s, and zero does not pump at all.
        for (double t = 0; t < seconds; t += 0.25) net.Pump(0.25);
    }
    // Pumps first, because an event caused by a tap may still be waiting for delivery. The list is
    // emptied on the way out, so each call returns only the events since the one before.
    std::vector<std::string> Take() {
        net.Pump(0);
        auto out = events;
        events.clear();
        return out;
    }
    glm::vec2 Screen() const { return glm::vec2(ui.screenSize()); }
    // Worked out from the current screen size at each call, so it stays right after a test resizes
    // the screen.
    glm::vec2 CloseButton() const { return Center(FullScreenLayout(Screen()).close); }
    Button& Under() { return *Obj("/C/Under").GetComponent<Button>(); }

    // The order of these members matters: net is built from config, and overlay keeps to net.
    // Destruction runs the other way, so the overlay is gone before the network.
    AdConfig config = OverlayConfig();
    SimulatedAdNetwork net{config};
    AdOverlay overlay{net};
    std::vector<std::string> events;
};

// The countdown is 5 s, from TestAdConfig. Watching 2.0 s leaves 3, and watching 4.75 s leaves
// 0.25, which rounds up to 1. The 9.0 row shows that a finished ad stays up until it is closed,
// and in the paying rows the reward must arrive before the hidden event.
TEST_F(AdOverlayTest, RewardedAdPaysOnlyWhenItsCloseButtonIsPressedAfterTheCountdown) {
    const struct {
        double watched;
        const char* countdown;
        const char* label;
        std::vector<std::string> events;
    } cases[] = {
        {0.0, "Reward in 5", "Close (no reward)", {"rewarded:hidden"}},
        {2.0, "Reward in 3", "Close (no reward)", {"rewarded:hidden"}},
        {4.75, "Reward in 1", "Close (no reward)", {"rewarded:hidden"}},
        {5.0, "Reward earned", "Collect reward", {"rewarded:reward", "rewarded:hidden"}},
        {9.0, "Reward earned", "Collect reward", {"rewarded:reward", "rewarded:hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.watched);
        Show(AdFormat::Rewarded);
        Watch(c.watched);
        // A failed assertion inside Show leaves only Show itself, so the ad is checked again here
        // before its state is read.
        ASSERT_TRUE(overlay.FullScreen());
        EXPECT_EQ(overlay.FullScreen()->state.countdown, c.countdown);
        EXPECT_EQ(overlay.FullScreen()->state.closeLabel, c.label);
        Tap(0, CloseButton());
        EXPECT_EQ(Take(), c.events);
        EXPECT_FALSE(overlay.FullScreen());
    }
    // Checked after the loop, so it covers all five presses: none of them may reach the button
    // that lies under the close control.
    EXPECT_EQ(Under().clickCount(), 0);
}

TEST_F(AdOverlayTest, InterstitialAndAppOpenCloseOnlyOnceTheCountdownHasRunOut) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::AppOpen}) {
        SCOPED_TRACE(AdFormatName(f));
        Show(f);
        Watch(3.0);
        // 3 of the 5 seconds have passed, so 2 remain. The later Watch(2.0) adds to these and
        // brings the countdown to exactly zero.
        EXPECT_EQ(overlay.FullScreen()->state.countdown, "Close in 2");
        Tap(0, CloseButton());
        // A press on the disabled close button is swallowed: it neither hides the ad nor counts as
        // a click on it.
        EXPECT_TRUE(Take().empty());
        EXPECT_TRUE(overlay.FullScreen()) << "closed during its countdown";
        Watch(2.0);
        EXPECT_TRUE(overlay.FullScreen()->state.closeEnabled);
        Tap(0, CloseButton());
        EXPECT_EQ(Take(), std::vector<std::string>{std::string(AdFormatName(f)) + ":hidden"});
    }
}

TEST_F(AdOverlayTest, NothingUnderAFullScreenAdIsPressedAndATapOnTheAdIsItsClick) {
    Show(AdFormat::Rewarded);
    const glm::vec2 s = Screen();
    // The centre and three corners, each corner point 2 pixels in from the edges. Each tap has to
    // give one click on the ad and none on the button, hence the four equal events below.
    for (glm::vec2 p : {s * 0.5f, glm::vec2(2, 2), s - 2.0f, glm::vec2(s.x - 2, 2)}) Tap(1, p);
    EXPECT_EQ(Under().clickCount(), 0);
    EXPECT_EQ(Take(), std::vector<std::string>(4, "rewarded:clicked"));
    // A finger that slides from the picture onto the close button presses neither.
    ui.Touch(2, TouchPhase::Down, s.x * 0.5f, s.y * 0.5f);
    // Down and up land on different parts of the ad. Were the release alone enough, this would
    // close the ad; were the press alone enough, it would be a click.
    ui.Touch(2, TouchPhase::Up, CloseButton().x, CloseButton().y);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(overlay.FullScreen());
    // The scenario's press goes the finger's way and names what took it.
    const std::string why = ui.Press(Under());
    EXPECT_NE(why.find("the rewarded ad on show"), std::string::npos) << why;
    EXPECT_EQ(Under().clickCount(), 0);
    // Ends the ad from the network's side, without its close button. Once that is delivered, a tap
    // on the same centre point must reach the button again, which shows that the ad was what
    // blocked it.
    net.Finish(false);
    net.Pump(0);
    Tap(1, s * 0.5f);
    EXPECT_EQ(Under().clickCount(), 1);
}

TEST_F(AdOverlayTest, AFingerHeldOnAWidgetIsLetGoWhenAnAdComesUp) {
    const glm::vec2 p = Screen() * 0.5f;
    ui.Touch(4, TouchPhase::Down, p.x, p.y);
    // Makes sure the button really had the finger before the ad came up; without this the later
    // checks would pass for a finger it never took.
    ASSERT_TRUE(Under().pressed());
    Show(AdFormat::Interstitial);
    world.Frame(1.0 / 60);  // no finger event in between: the frame lets it go
    EXPECT_FALSE(Under().held());
    // The finger is lifted after the ad has taken the screen. The release may be neither a click
    // on the button nor one on the ad, and the UI must still stop counting the finger as down.
    ui.Touch(4, TouchPhase::Up, p.x, p.y);
    EXPECT_EQ(Under().clickCount(), 0);
    EXPECT_EQ(ui.fingersDown(), 0);
    EXPECT_TRUE(Take().empty()) << "the ad heard a finger that went down before it";
}

// Every point of the screen lies under an opaque quad painted after all the canvases' items.
void ExpectCovered(const UiList& list, std::size_t firstOverlayItem, glm::vec2 screen) {
    // Samples 25 points from 1% to 99% of each side. Each needs one opaque quad of its own, so
    // several quads may share the work. Items before firstOverlayItem belong to the canvases and
    // do not count, nor does a quad with alpha below 1.
    for (float fx : {0.01f, 0.3f, 0.5f, 0.8f, 0.99f})
        for (float fy : {0.01f, 0.2f, 0.5f, 0.9f, 0.99f}) {
            const glm::vec2 p{fx * screen.x, fy * screen.y};
            bool covered = false;
            for (std::size_t i = firstOverlayItem; i < list.Size() && !covered; ++i)
                covered =
                    list[i].kind == UiItem::Kind::Quad && list[i].quad.color.a >= 1 && Contains(list[i].quad.rect, p);
            EXPECT_TRUE(covered) << "(" << p.x << ", " << p.y << ") shows what is under the ad";
        }
}

TEST_F(AdOverlayTest, TheFullScreenAdIsPaintedOverEveryCanvasAndNothingWithoutAnAd) {
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        ui.SetScreenSize(size);
        world.Frame(1.0 / 60);
        // With no ad up, the number of items is also the index at which the overlay's own items
        // will begin. This holds as long as the canvases paint the same number of items in each
        // frame and the overlay paints after them.
        const std::size_t canvasItems = ui.LastFrame().Size();
        ASSERT_GT(canvasItems, 0u);
        Show(AdFormat::Rewarded);
        world.Frame(1.0 / 60);
        const UiList& list = ui.LastFrame();
        ExpectCovered(list, canvasItems, glm::vec2(size));
        std::vector<std::string> texts;
        for (std::size_t i = canvasItems; i < list.Size(); ++i)
            if (list[i].kind == UiItem::Kind::Text) texts.push_back(list[i].text.text);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Reward in 5"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Close (no reward)"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Ad"), texts.end());
        net.Finish(false);
        net.Pump(0);
        world.Frame(1.0 / 60);
        // Back to the count from before the ad, so the overlay leaves no item behind once its ad
        // has ended.
        EXPECT_EQ(ui.LastFrame().Size(), canvasItems);
    }
}

TEST_F(AdOverlayTest, BannerAndMediumRectangleDrawWhileShownAndTakeOnlyTheirOwnTaps) {
    net.CreateView(AdFormat::Banner, config.units.banner, AdViewPosition::TopCenter);
    net.CreateView(AdFormat::MRec, config.units.mrec, AdViewPosition::CenterLeft);
    // One second is longer than the configured latency of 0.5 s, so both views have loaded by now.
    // The tap below must still go through to the button, as loading alone neither draws a view nor
    // lets it take touches.
    Watch(1.0);  // loaded, not shown
    const glm::vec2 s = Screen();
    const UiRect banner = ViewRect(AdFormat::Banner, AdViewPosition::TopCenter, s);
    const UiRect mrec = ViewRect(AdFormat::MRec, AdViewPosition::CenterLeft, s);
    EXPECT_FALSE(overlay.Draws(AdFormat::Banner));
    Tap(0, Center(banner));
    EXPECT_EQ(Under().clickCount(), 1);
    net.ShowView(AdFormat::Banner, config.units.banner);
    net.ShowView(AdFormat::MRec, config.units.mrec);
    EXPECT_TRUE(overlay.Draws(AdFormat::Banner));
    EXPECT_TRUE(overlay.Draws(AdFormat::MRec));
    EXPECT_FALSE(overlay.CoversScreen());
    Tap(0, Center(banner));
    Tap(0, Center(mrec));
    // Right of the rectangle at the left edge and below the banner at the top, so this tap belongs
    // to the button and brings its count from 1 to 2.
    Tap(0, {s.x * 0.75f, s.y * 0.6f});  // beside both
    EXPECT_EQ(Take(), (std::vector<std::string>{"banner:clicked", "mrec:clicked"}));
    EXPECT_EQ(Under().clickCount(), 2);
    net.HideView(AdFormat::Banner, config.units.banner);
    EXPECT_FALSE(overlay.Draws(AdFormat::Banner));
    Tap(0, Center(banner));
    EXPECT_EQ(Under().clickCount(), 3);
}

TEST_F(AdOverlayTest, RemovingTheCoverCancelsItsFingers) {
    Show(AdFormat::Rewarded);
    // Runs the countdown out, so a completed press on the close button would pay and hide the ad.
    // Only then does the empty event list prove that the press was cancelled.
    Watch(5.0);
    ui.Touch(0, TouchPhase::Down, CloseButton().x, CloseButton().y);
    ui.RemoveCover(&overlay);
    ui.Touch(0, TouchPhase::Up, CloseButton().x, CloseButton().y);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(overlay.FullScreen());
    EXPECT_EQ(ui.fingersDown(), 0);
    // Puts back what SetUp registered, so that TearDown finds the overlay in place.
    ui.AddCover(&overlay);
}

}  // namespace
}  // namespace tb::test
