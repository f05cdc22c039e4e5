#include "platform/ui/RectTransform.h"

#include "platform/ui/UiTypes.h"

namespace tb {

void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 max = offsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 min = offsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

UiRect RectTransform::LocalRect(const UiRect& parent) const {
    const glm::vec2 origin{parent.x, parent.y}, size{parent.width, parent.height};
    const glm::vec2 aMin = origin + anchorMin * size, aMax = origin + anchorMax * size;
    const glm::vec2 own = aMax - aMin + sizeDelta;
    const glm::vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const glm::vec2 corner = pivotAt - own * pivot;
    return {corner.x, corner.y, own.x, own.y};
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    ReflectVec2(t, "anchorMin", &RectTransform::anchorMin);
    ReflectVec2(t, "anchorMax", &RectTransform::anchorMax);
    ReflectVec2(t, "pivot", &RectTransform::pivot);
    ReflectVec2(t, "anchoredPosition", &RectTransform::anchoredPosition);
    ReflectVec2(t, "sizeDelta", &RectTransform::sizeDelta);
    auto vec2Of = [](glm::vec2 v) { return Array<float>{v.x, v.y}; };
    auto checked = [](const Array<float>& a) {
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
