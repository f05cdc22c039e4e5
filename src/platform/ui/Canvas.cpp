/*
 * Works out how many screen pixels one canvas unit takes, and lets scenes give the scale mode as a
 * word. ScaleFor takes the screen-to-reference ratio on each axis, then picks one or blends both.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiTypes.h"

namespace tb {

namespace {
const char* ModeName(ScaleMode m) {
    switch (m) {
        case ScaleMode::Expand:
            return "Expand";
        case ScaleMode::Shrink:
            return "Shrink";
        default:
            return "MatchWidthOrHeight";
    }
}

// Matching is exact, case included. Other text throws before the setter assigns, so the canvas
// keeps its old mode.
ScaleMode ModeFromName(const std::string& s) {
    if (s == "MatchWidthOrHeight") return ScaleMode::MatchWidthOrHeight;
    if (s == "Expand") return ScaleMode::Expand;
    if (s == "Shrink") return ScaleMode::Shrink;
    throw FieldTypeError("scaleMode is \"MatchWidthOrHeight\", \"Expand\" or \"Shrink\", got \"" + s + "\"");
}
}  // namespace

float Canvas::ScaleFor(glm::vec2 screen) const {
    // A degenerate reference would divide by zero; treat it as one pixel per unit.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (scaleMode) {
        case ScaleMode::Expand:
            return std::min(sx, sy);
        case ScaleMode::Shrink:
            return std::max(sx, sy);
        default:
            break;
    }
    // A match outside 0..1 would push the blend beyond both ratios.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Equals sx^(1 - match) * sy^match: ratios 2 and 0.5 at match 0.5 give 1, where a plain
    // average gives 1.25. The early return leaves both ratios positive, as log2 needs.
    return std::exp2(std::log2(sx) * (1.0f - match) + std::log2(sy) * match);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    ReflectVec2(t, "referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Property<std::string>(
        "scaleMode", [](Canvas& c) { return std::string(ModeName(c.scaleMode)); },
        [](Canvas& c, const std::string& s) { c.scaleMode = ModeFromName(s); });
}

TB_REGISTER_COMPONENT(Canvas)

}  // namespace tb
