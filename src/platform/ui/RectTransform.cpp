/*
 * Turns anchors, pivot, position and size into a rectangle in the parent's units, and edits the
 * same data as edge offsets. Both LocalRect forms find the two anchor points and leave the rest to
 * FromAnchors; one of them may first move those points to the safe area. The setters go through
 * Set, which counts real changes only, so rewriting an equal value does not disturb the counters.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/UiTypes.h"

namespace tb {

std::atomic<std::uint64_t> RectTransform::s_changes{0};

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Read first, because the new size would shift it.
    const glm::vec2 max = offsetMax();
    SetSizeDelta(max - v);
    // Uses the size just set, which keeps the opposite edges still: offsets 0 and 100 with pivot
    // 0.5, moved to 20, give size 80 and position 60, so offsetMax stays 60 + 40 = 100.
    SetAnchoredPosition(v + m_sizeDelta * m_pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 min = offsetMin();
    SetSizeDelta(v - min);
    SetAnchoredPosition(min + m_sizeDelta * m_pivot);
}

void RectTransform::Stretch() {
    SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    SetAnchoredPosition(glm::vec2(0.0f));
    SetSizeDelta(glm::vec2(0.0f));
}

UiRect RectTransform::LocalRect(const UiRect& parent) const {
    const glm::vec2 origin{parent.x, parent.y}, size{parent.width, parent.height};
    return FromAnchors(origin + m_anchorMin * size, origin + m_anchorMax * size);
}

UiRect RectTransform::LocalRect(const UiRect& parent, const UiRect& safe, glm::bvec2 spans) const {
    const glm::vec2 origin{parent.x, parent.y}, size{parent.width, parent.height};
    const glm::vec2 safeMin{safe.x, safe.y}, safeMax{safe.x + safe.width, safe.y + safe.height};
    glm::vec2 aMin = origin + m_anchorMin * size, aMax = origin + m_anchorMax * size;
    for (int i = 0; i < 2; ++i) {
        // Each axis is judged alone, so a bar stretched across x can still follow the safe edge in
        // y.
        if (!spans[i] || (m_anchorMin[i] <= 0.0f && m_anchorMax[i] >= 1.0f)) continue;
        // Anchors strictly between 0 and 1 keep their place in the whole parent: with a parent
        // 0..1000 and a safe area from 50, anchor 0 goes to 50 but 0.5 stays at 500.
        auto onSafeEdge = [&](float anchor, float& at) {
            if (anchor <= 0.0f) at = safeMin[i];
            if (anchor >= 1.0f) at = safeMax[i];
        };
        onSafeEdge(m_anchorMin[i], aMin[i]);
        onSafeEdge(m_anchorMax[i], aMax[i]);
    }
    return FromAnchors(aMin, aMax);
}

UiRect RectTransform::FromAnchors(glm::vec2 aMin, glm::vec2 aMax) const {
    const glm::vec2 own = aMax - aMin + m_sizeDelta;
    // Anchors at 0 and 200 with sizeDelta -20, pivot 0.5 and no offset give width 180, the pivot
    // at 100 and the corner at 10.
    const glm::vec2 pivotAt = aMin + (aMax - aMin) * m_pivot + m_anchoredPosition;
    const glm::vec2 corner = pivotAt - own * m_pivot;
    return {corner.x, corner.y, own.x, own.y};
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    ReflectVec2(t, "anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    ReflectVec2(t, "anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    ReflectVec2(t, "pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    ReflectVec2(t, "anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
    ReflectVec2(t, "sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
    auto vec2Of = [](glm::vec2 v) { return Array<float>{v.x, v.y}; };
    auto checked = [](const Array<float>& a) {
        // Throws before the setter is called, so a wrong length leaves the rectangle unchanged.
        if (a.Length() != 2) throw FieldTypeError("expected two numbers [x, y]");
        return glm::vec2(a[0], a[1]);
    };
    t.Property<Array<float>>(
        "offsetMin", [vec2Of](RectTransform& r) { return vec2Of(r.offsetMin()); },
        [checked](RectTransform& r, const Array<float>& a) { r.SetOffsetMin(checked(a)); });
    t.Property<Array<float>>(
        "offsetMax", [vec2Of](RectTransform& r) { return vec2Of(r.offsetMax()); },
        [checked](RectTransform& r, const Array<float>& a) { r.SetOffsetMax(checked(a)); });
}

TB_REGISTER_COMPONENT(RectTransform)

}  // namespace tb
