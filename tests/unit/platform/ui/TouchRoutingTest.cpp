/*
 * Follows a finger from pixel position to button, first with raw touches and then with the helper
 * that presses a given object. Each test loads a small scene from JSON text, touches it, and
 * compares the shared click list. That list keeps growing within a test, so a later expectation
 * repeats the names from the earlier taps. Scenes are laid out in canvas units with y up while
 * touches are pixels with y down, so positions pass through one conversion first.
 */
#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiScenario.h"

namespace tb::test {
namespace {

// Screen 1280x720 at 2/3 scale: canvas unit (x, y) from the bottom-left is pixel
// (x * 2/3, 720 - y * 2/3).
glm::vec2 Px(float x, float y) {
    // For example canvas (600, 300) becomes pixel (400, 520), as 600 * 2/3 = 400 and 720 - 200 =
    // 520.
    return {x * 2.0f / 3.0f, 720.0f - y * 2.0f / 3.0f};
}

TEST_F(UiTest, LaterSiblingAndChildrenAreOnTopAndLabelsPassTheTouchToTheirButton) {
    // Under spans x 300 to 700 and Over 400 to 800, so x 550 lies in both and x 350 in Under
    // alone. Label has no Button of its own, so its touch has to climb to WithLabel.
    Load(R"({"objects": [)" +
         CanvasJson("C", 0,
                    ButtonJson("Under", 500, 500, 400, 400) + "," + ButtonJson("Over", 600, 500, 400, 400) + "," +
                        R"({"name": "WithLabel", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                              "anchorMax": [0, 0], "anchoredPosition": [1500, 300], "sizeDelta": [300, 150]},
                              {"type": "UiProbe"}, {"type": "Button", "onClick": [{"target": ".", "call": "UiProbe.Hit"}]}],
                            "children": [{"name": "Label", "components": [{"type": "Text", "text": "GO",
                              "raycastTarget": true}]}]})") +
         "]}");
    Tap(0, Px(550, 500));   // inside both: the later sibling is drawn over the earlier one
    Tap(0, Px(350, 500));   // only Under
    Tap(0, Px(1500, 300));  // the label fills its parent and hands the touch up
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Over", "Under", "WithLabel"}));
}

TEST_F(UiTest, HigherSortingOrderTakesTheTouchWhateverTheSceneOrder) {
    Load(R"({"objects": [)" + CanvasJson("Top", 5, ButtonJson("A", 500, 500)) + "," +
         CanvasJson("Bottom", 1, ButtonJson("B", 500, 500)) + "]}");
    Tap(0, Px(500, 500));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"A"});
    // Top drops from 5 to 0, below Bottom's 1. No frame runs before the next tap, so routing has
    // to use the order as it stands when the finger lands.
    Obj("/Top").GetComponent<Canvas>()->sortingOrder = 0;
    Tap(0, Px(500, 500));
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(UiTest, APanelOverAButtonBlocksItUnlessItIsNotARaycastTarget) {
    // Veil is half transparent and has no Button or listener. It still takes the touch, so a
    // blocked tap leaves the list empty instead of naming some other object.
    Load(R"({"objects": [)" + CanvasJson("Low", 0, ButtonJson("B", 500, 500)) + "," +
         CanvasJson("High", 1, R"({"name": "Veil", "components": [{"type": "Image", "color": [0, 0, 0, 0.5]}]})") +
         "]}");
    Tap(0, Px(500, 500));
    EXPECT_TRUE(Clicks().empty());
    Obj("/High/Veil").GetComponent<UiImage>()->raycastTarget = false;
    Tap(0, Px(500, 500));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});
}

TEST_F(UiTest, AClickNeedsTheReleaseOverTheButton) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("B", 500, 500)) + "]}");
    auto& button = *Obj("/C/B").GetComponent<Button>();
    // B spans 400 to 600 across and 440 to 560 up, so (900, 900) is well off it yet still on the
    // screen, at pixel (600, 120).
    const glm::vec2 in = Px(500, 500), out = Px(900, 900);
    ui.Touch(3, TouchPhase::Down, in.x, in.y);
    EXPECT_TRUE(button.pressed());
    ui.Touch(3, TouchPhase::Move, out.x, out.y);
    EXPECT_FALSE(button.pressed());  // slid off: the pressed look goes
    ui.Touch(3, TouchPhase::Up, out.x, out.y);
    EXPECT_TRUE(Clicks().empty());
    ui.Touch(3, TouchPhase::Down, in.x, in.y);
    // The cancel comes at a point inside the button, so it is the phase and not the position that
    // prevents the click.
    ui.Touch(3, TouchPhase::Cancel, in.x, in.y);
    EXPECT_TRUE(Clicks().empty());
    ui.Touch(kMousePointer, TouchPhase::Down, in.x, in.y);  // the mouse is a finger too
    ui.Touch(kMousePointer, TouchPhase::Up, in.x, in.y);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});
    EXPECT_EQ(ui.fingersDown(), 0);
}

TEST_F(UiTest, AButtonDeactivatedUnderAFingerNeitherClicksNorKeepsTheFinger) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("B", 500, 500)) + "]}");
    const glm::vec2 p = Px(500, 500);
    ui.Touch(0, TouchPhase::Down, p.x, p.y);
    Obj("/C/B").SetActive(false);
    // The frame runs while B is inactive, and B is active again before the release. The finger
    // therefore lifts over a live button, and the click is missing only because the press was
    // dropped in between.
    world.Frame(1.0 / 60);
    Obj("/C/B").SetActive(true);
    ui.Touch(0, TouchPhase::Up, p.x, p.y);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_FALSE(Obj("/C/B").GetComponent<Button>()->held());
}

TEST_F(UiTest, BadTouchCoordinatesAreIgnored) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("B", 500, 500)) + "]}");
    // Finger 0 goes down at NaN and up far outside the screen; neither half may click or leave a
    // finger counted as down.
    ui.Touch(0, TouchPhase::Down, std::nanf(""), 10);
    ui.Touch(0, TouchPhase::Up, 1e30f, -1e30f);
    ui.Touch(7, TouchPhase::Up, 5, 5);  // a release never seen going down
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(ui.fingersDown(), 0);
}

// --- the scenario's press -------------------------------------------------------------------

TEST_F(UiTest, PressFailsWithAReasonOnInactiveDisabledOrMissingButtons) {
    // One object for each reason to refuse. Inside is not marked inactive itself, so its refusal
    // has to come from its parent Hidden.
    Load(R"({"objects": [)" +
         CanvasJson("C", 0,
                    ButtonJson("Live", 300, 300) + "," +
                        ButtonJson("Locked", 600, 300, 200, 120, R"(, "interactable": false)") + "," +
                        R"({"name": "Hidden", "active": false, "children": [)" + ButtonJson("Inside", 900, 300) +
                        "]}," + R"({"name": "Plain", "components": [{"type": "Image"}]})") +
         "]}");
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/C/Locked", "not interactable"},
        {"/C/Hidden/Inside", "not active"},
        {"/C/Plain", "has no Button"},
    };
    for (const auto& c : cases) {
        // The helper reports failure as text instead of throwing. Reason and path are looked for
        // separately, so the wording around them can change.
        const std::string why = PressAsFinger(Obj(c.path));
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
        EXPECT_NE(why.find(c.path), std::string::npos) << why;
    }
    // Disabling the component is a separate switch from the interactable flag, and it has its own
    // reason text.
    Obj("/C/Live").GetComponent<Button>()->SetEnabled(false);
    EXPECT_NE(PressAsFinger(Obj("/C/Live")).find("disabled"), std::string::npos);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_FALSE(IsInteractable(Obj("/C/Locked")));
    // Live's Button is still disabled here, so IsInteractable answers for the flag alone; a caller
    // that needs a pressable button must check enabled as well.
    EXPECT_TRUE(IsInteractable(Obj("/C/Live")));
    EXPECT_FALSE(IsInteractable(Obj("/C/Plain")));
}

TEST_F(UiTest, PressRunsOnClickOnceThroughTheFingerPath) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("B", 500, 500)) + "]}");
    EXPECT_EQ(PressAsFinger(Obj("/C/B")), "");
    // Exactly one click, with no finger left down and the button not held, shows that the helper
    // sends both the press and the release.
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});
    EXPECT_EQ(ui.fingersDown(), 0);
    EXPECT_FALSE(Obj("/C/B").GetComponent<Button>()->held());
}

TEST_F(UiTest, PressOnACoveredButtonGoesToWhatCoversItAndFails) {
    // Ok is 600 by 400 around the same centre as the 200 by 120 Play, so no part of Play is left
    // uncovered.
    Load(R"({"objects": [)" + CanvasJson("Menu", 0, ButtonJson("Play", 500, 500)) + "," +
         CanvasJson("Popup", 10, ButtonJson("Ok", 500, 500, 600, 400)) + "]}");
    const std::string why = PressAsFinger(Obj("/Menu/Play"));
    EXPECT_NE(why.find("/Popup/Ok"), std::string::npos) << why;
    EXPECT_NE(why.find("sorting order 10"), std::string::npos) << why;
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Ok"});  // as a finger would have done
    // Popup goes away without a frame in between, and the next press already has to reach Play.
    Obj("/Popup").SetActive(false);
    EXPECT_EQ(PressAsFinger(Obj("/Menu/Play")), "");
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Ok", "Play"}));
}

TEST_F(UiTest, PressOffScreenFails) {
    // Canvas x 5000 is pixel 3333, far beyond the 1280 pixel width.
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("Far", 5000, 500)) + "]}");
    EXPECT_NE(PressAsFinger(Obj("/C/Far")).find("off the screen"), std::string::npos);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(UiTest, ANonInteractableButtonSwallowsTheFingerAndLooksDisabled) {
    Load(R"({"objects": [)" + CanvasJson("Low", 0, ButtonJson("Below", 500, 500)) + "," +
         CanvasJson("High", 1, ButtonJson("Locked", 500, 500, 200, 120, R"(, "interactable": false)")) + "]}");
    Tap(0, Px(500, 500));
    // The list is empty rather than holding Below: a locked button stops the touch and does not
    // let it through to the canvas under it.
    EXPECT_TRUE(Clicks().empty());
    world.Frame(1.0 / 60);
    const auto& list = ui.LastFrame();
    // One quad for each button, lower canvas first, so index 1 is Locked. The assert stops the
    // test before a shorter list could be indexed.
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[1].quad.color, Obj("/High/Locked").GetComponent<Button>()->disabledColor);
}

}  // namespace
}  // namespace tb::test
