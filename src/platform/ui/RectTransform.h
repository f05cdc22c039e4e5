#pragma once
// An anchored rectangle inside its parent's rectangle, in canvas units with y up (0, 0 is the
// parent's bottom-left, 1, 1 its top-right):
//   anchorMin / anchorMax  the part of the parent the rectangle is tied to (equal: a point)
//   pivot                  the rectangle's own reference point, 0..1 of its size
//   anchoredPosition       the pivot's offset from the anchors' reference point
//   sizeDelta              the size added to the anchors' span (the size when they are equal)
//   offsetMin / offsetMax  the same as edge offsets from the anchors (set pivot first)
// An object under a canvas without a RectTransform fills its parent. The object's transform
// scale (x, y) scales the rectangle and its children around the pivot.
#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class RectTransform : public Component {
    TB_COMPONENT_TYPE(RectTransform)
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (1.0f - pivot); }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Anchors at 0..1 with no offsets: fills the parent.
    void Stretch();

    // Bottom-left and size in the parent's local units for a parent rectangle given likewise.
    UiRect LocalRect(const UiRect& parent) const;

    // Where the last layout put it: screen pixels, y down. Empty before the first layout.
    const UiRect& screenRect() const { return m_screenRect; }
    void SetScreenRect(const UiRect& r) { m_screenRect = r; }

    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    UiRect m_screenRect;
};

}  // namespace tb
