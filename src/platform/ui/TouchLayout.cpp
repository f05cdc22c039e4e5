/*
 * Builds two sets of on-screen controls as object trees and returns the root of each. Both
 * builders start with ControlsCanvas, which makes the canvas and the optional look area, then add
 * sticks and buttons as later children. HoldButton and Place do the shared work, so a builder is
 * mostly a table of names, outputs, corners and sizes.
 */
#include "platform/ui/TouchLayout.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/TouchJoystick.h"
#include "platform/ui/TouchLookArea.h"
#include "platform/ui/UiImage.h"

namespace tb {

namespace {
// Placed by its centre, `at` canvas units from the corner `anchor` (0 or 1 per axis).
RectTransform& Place(GameObject& o, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    auto& r = o.AddComponent<RectTransform>();
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    return r;
}

void Label(GameObject& o, const std::string& text, float size) {
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = true;
    t.shadow = true;
    t.bestFit = true;
    t.color = Color(1.0f, 1.0f, 1.0f, 0.95f);
}

// Leaves `tap` at its default; a caller that wants a switch sets it on the returned object.
// `value` matters where `output` names an axis.
GameObject& HoldButton(GameObject& canvas, const std::string& name, const std::string& label, const std::string& output,
                       float value, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    GameObject& o = GameObject::Create(name, &canvas);
    Place(o, anchor, at, size);
    auto& image = o.AddComponent<UiImage>();
    image.color = Color(0.08f, 0.1f, 0.12f, 0.45f);
    // Taken from the shorter side: a 210 by 230 button gets a radius of 63.
    image.cornerRadius = std::min(size.x, size.y) * 0.3f;
    image.outlineWidth = 4.0f;
    image.outlineColor = Color(1.0f, 1.0f, 1.0f, 0.55f);
    auto& b = o.AddComponent<TouchButton>();
    b.SetOutput(output);
    b.value = value;
    b.pressedColor = Color(1.6f, 1.6f, 1.6f, 1.6f);  // brightens the dark glass while held
    // Tall buttons meet the cap (290 * 0.32 would be 92.8), while a 180-unit switch gets 57.6.
    Label(o, label, std::min(size.y * 0.32f, 60.0f));
    return o;
}

GameObject& ControlsCanvas(GameObject* parent, const TouchLayoutOptions& options, const char* name) {
    GameObject& root = GameObject::Create(name, parent);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = options.sortingOrder;
    if (options.lookArea) {
        // First child: drawn first, so every control above it takes its own fingers.
        GameObject& look = GameObject::Create("Look", &root);
        look.AddComponent<RectTransform>().Stretch();
        look.AddComponent<TouchLookArea>();
    }
    return root;
}
}  // namespace

GameObject& CreateDrivingControls(GameObject* parent, const TouchLayoutOptions& options) {
    GameObject& root = ControlsCanvas(parent, options, "DrivingControls");
    const glm::vec2 bl{0, 0}, br{1, 0}, tr{1, 1};
    // Both branches feed "Horizontal": the stick through its default axis name, the buttons by
    // adding -1 and 1.
    if (options.steeringStick) {
        GameObject& stick = GameObject::Create("Steer", &root);
        Place(stick, bl, {260, 230}, {380, 380});
        // Leaves "Vertical" to the two pedals, so a thumb drifting up or down while steering adds
        // no throttle.
        stick.AddComponent<TouchJoystick>().verticalAxis.clear();
    } else {
        HoldButton(root, "SteerLeft", "<", "Horizontal", -1, bl, {150, 170}, {210, 230});
        HoldButton(root, "SteerRight", ">", "Horizontal", 1, bl, {390, 170}, {210, 230});
    }
    // Offsets from a right-hand corner are negative to move inwards. This pedal covers 55 to 245
    // units from the right edge and Reverse 275 to 465, which leaves a gap of 30.
    HoldButton(root, "Throttle", "GO", "Vertical", 1, br, {-150, 200}, {190, 290});
    HoldButton(root, "Reverse", "REV", "Vertical", -1, br, {-370, 150}, {190, 190});
    HoldButton(root, "Brake", "BRAKE", "Space", 1, br, {-590, 150}, {190, 190});
    HoldButton(root, "Interact", "USE", "cfJ09", 1, br, {-150, 480}, {190, 190});
    // The switches sit along the top right, out of the way of the driving thumbs.
    // Switches: a press flips once, however long the thumb stays.
    HoldButton(root, "AllWheel", "4x4", "Q", 1, tr, {-130, -130}, {180, 180}).GetComponent<TouchButton>()->tap = true;
    HoldButton(root, "AntiLock", "ABS", "E", 1, tr, {-340, -130}, {180, 180}).GetComponent<TouchButton>()->tap = true;
    // Not a tap: the key stays held for as long as the finger does.
    HoldButton(root, "Reset", "RESET", "R", 1, tr, {-550, -130}, {180, 180});
    return root;
}

GameObject& CreateWalkingControls(GameObject* parent, const TouchLayoutOptions& options) {
    GameObject& root = ControlsCanvas(parent, options, "WalkingControls");
    GameObject& stick = GameObject::Create("Walk", &root);
    // With a floating base this square is the area where the thumb may land, hence larger than the
    // stick itself.
    Place(stick, {0, 0}, {300, 300}, {520, 520});
    auto& joystick = stick.AddComponent<TouchJoystick>();
    joystick.floating = true;
    // Set explicitly, as the default would be a third of 520, about 173 units.
    joystick.range = 130;
    HoldButton(root, "Interact", "USE", "cfJ09", 1, {1, 0}, {-170, 190}, {210, 210});
    return root;
}

}  // namespace tb
