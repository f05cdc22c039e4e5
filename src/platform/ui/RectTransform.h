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
#include <atomic>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vector_relational.hpp>

#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class RectTransform : public Component {
    TB_COMPONENT_TYPE(RectTransform)
public:
    glm::vec2 anchorMin() const { return m_anchorMin; }
    glm::vec2 anchorMax() const { return m_anchorMax; }
    glm::vec2 pivot() const { return m_pivot; }
    glm::vec2 anchoredPosition() const { return m_anchoredPosition; }
    glm::vec2 sizeDelta() const { return m_sizeDelta; }
    void SetAnchorMin(glm::vec2 v) { Set(m_anchorMin, v); }
    void SetAnchorMax(glm::vec2 v) { Set(m_anchorMax, v); }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        Set(m_anchorMin, min);
        Set(m_anchorMax, max);
    }
    void SetPivot(glm::vec2 v) { Set(m_pivot, v); }
    void SetAnchoredPosition(glm::vec2 v) { Set(m_anchoredPosition, v); }
    void SetSizeDelta(glm::vec2 v) { Set(m_sizeDelta, v); }

    glm::vec2 offsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }
    glm::vec2 offsetMax() const { return m_anchoredPosition + m_sizeDelta * (1.0f - m_pivot); }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Anchors at 0..1 with no offsets: fills the parent.
    void Stretch();

    // Bottom-left and size in the parent's local units for a parent rectangle given likewise.
    UiRect LocalRect(const UiRect& parent) const;
    // The same where the parent spans the screen along the axes `spans` and `safe` is its part
    // clear of notches: along those axes an anchor on an edge (0 or 1) sits on the safe edge
    // instead, unless the rectangle stretches edge to edge (a background keeps the screen).
    UiRect LocalRect(const UiRect& parent, const UiRect& safe, glm::bvec2 spans) const;

    // Where the last layout put it: screen pixels, y down. Empty before the first layout.
    const UiRect& screenRect() const { return m_screenRect; }
    void SetScreenRect(const UiRect& r) { m_screenRect = r; }

    // A count of the changes to any rectangle's fields, anywhere: the layout keeps its last
    // placing while this and the other things it reads are as they were.
    static std::uint64_t changes() { return s_changes.load(std::memory_order_relaxed); }
    // The same for this rectangle alone.
    std::uint64_t version() const { return m_version; }

    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    UiRect FromAnchors(glm::vec2 aMin, glm::vec2 aMax) const;
    void Set(glm::vec2& field, glm::vec2 v) {
        if (field == v) return;
        field = v;
        ++m_version;
        s_changes.fetch_add(1, std::memory_order_relaxed);
    }
    // Scenes load on a worker thread too.
    static std::atomic<std::uint64_t> s_changes;

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_sizeDelta{100.0f};
    UiRect m_screenRect;
    std::uint64_t m_version = 0;
};

}  // namespace tb
