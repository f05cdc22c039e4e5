#pragma once
// The root of a screen-space UI tree. Canvases are drawn by sortingOrder (higher on top) and
// a touch goes to the highest one first. The reference resolution is the size the layout is
// authored at; the canvas scales it to the screen:
//   "MatchWidthOrHeight": blend, in log space, between fitting the width (match 0) and the
//                         height (match 1); landscape layouts usually match the height.
//   "Expand":             the whole reference area stays on screen (the smaller ratio).
//   "Shrink":             the reference area covers the screen (the larger ratio).
#include <string>

#include <glm/vec2.hpp>

#include "platform/scene/TypeInfo.h"

namespace tb {

enum class ScaleMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
    TB_COMPONENT_TYPE(Canvas)
public:
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 1.0f;
    ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;

    // Pixels per canvas unit on a screen of `screen` pixels.
    float ScaleFor(glm::vec2 screen) const;
    // All of the canvas that ScaleFor reads, to tell cheaply that its scale is as it was.
    struct Scaling {
        glm::vec2 reference{0.0f};
        float match = 0.0f;
        ScaleMode mode = ScaleMode::MatchWidthOrHeight;
        bool operator==(const Scaling&) const = default;
    };
    Scaling scaling() const { return {referenceResolution, matchWidthOrHeight, scaleMode}; }

    static void Reflect(TypeBuilder<Canvas>& t);
};

}  // namespace tb
