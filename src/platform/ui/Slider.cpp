/*
 * Maps a finger's x to a value and back, and shows the value by moving child anchors or by
 * painting. A drag goes through ValueAt to SetValue, which limits, stores and announces the value;
 * layout and painting then read the stored one. Touch and drawing both take their span from Track,
 * so a change there affects both. The value field can also be set directly, which is why the
 * reading side clamps again.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

namespace tb {

float Slider::Clamped(float v) const {
    // std::clamp needs its limits in order, and minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and the infinities all become the lower limit.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Clamped(v);
    // Compared after clamping, so dragging further past the end fires nothing: in 0..1 both 1 and
    // 1.3 give 1.
    if (v == value) return;
    value = v;
    onValueChanged.Invoke();
    // Copied, since a listener that adds another could reallocate the vector during the loop.
    const auto listeners = m_listeners;
    // The field is read when each listener runs, so if one calls SetValue, those after it receive
    // the newer value.
    for (const auto& l : listeners) World::Current().Guard(*this, "onValueChanged", [&] { l(value); });
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

UiRect Slider::Track(const UiRect& rect) const {
    // The built-in round handle is as tall as the slider; keeping its centre inside by half
    // its width means the handle never pokes out of the rectangle at either end.
    const float pad = DrawsItself() ? std::min(rect.height * 0.5f, rect.width * 0.25f) : 0.0f;
    // Drawing itself at 200 by 40, the slider has a pad of 20 and a track 160 wide. The minimum
    // width keeps ValueAt from dividing by zero.
    return {rect.x + pad, rect.y, std::max(rect.width - 2 * pad, 1e-3f), rect.height};
}

float Slider::ValueAt(const UiRect& rect, float x) const {
    const UiRect track = Track(rect);
    const float t = std::clamp((x - track.x) / track.width, 0.0f, 1.0f);
    // Reversed limits work too: from 10 to 0, a quarter of the way along gives 7.5.
    return minValue + t * (maxValue - minValue);
}

float Slider::PositionOf(const UiRect& rect, float v) const {
    const UiRect track = Track(rect);
    const float t = maxValue == minValue ? 0.0f : std::clamp((v - minValue) / (maxValue - minValue), 0.0f, 1.0f);
    return track.x + t * track.width;
}

void Slider::Drag(const PointerEvent& e) {
    if (interactable) SetValue(ValueAt(e.rect, e.position.x));
}

// Sets only the x anchors from the value; the y anchors stay as the scene placed them.
void Slider::BeforeChildrenLayout() {
    const float t = normalizedValue();
    if (GameObject* f = fill.get())
        if (auto* r = f->GetComponent<RectTransform>()) r->SetAnchors({0.0f, r->anchorMin().y}, {t, r->anchorMax().y});
    if (GameObject* h = handle.get())
        if (auto* r = h->GetComponent<RectTransform>()) r->SetAnchors({t, r->anchorMin().y}, {t, r->anchorMax().y});
}

void Slider::Paint(UiPainter& painter, const UiRect& rect, float) const {
    if (!DrawsItself()) return;
    const Color tint = Tint();
    const float barH = rect.height * 0.32f, barY = rect.y + (rect.height - barH) * 0.5f;
    const UiRect track = Track(rect);
    const float x = PositionOf(rect, value);
    // The bar reaches half its height beyond the track at both ends, so its round caps are centred
    // on the track's ends.
    painter.Rounded({track.x - barH * 0.5f, barY, track.width + barH, barH}, barH * 0.5f, trackColor * tint);
    painter.Rounded({track.x - barH * 0.5f, barY, x - track.x + barH, barH}, barH * 0.5f, fillColor * tint);
    // The second term is Track's pad, so a narrow slider gets a smaller handle that still fits.
    const float r = std::min(rect.height * 0.5f, track.x - rect.x);
    // The shadow is painted before the handle, so the handle covers all but its shifted rim.
    painter.Circle({x, rect.y + rect.height * 0.5f + r * 0.08f}, r, Color(0, 0, 0, 0.3f * tint.a));
    painter.Circle({x, rect.y + rect.height * 0.5f}, r * (pressed() ? 0.92f : 1.0f), handleColor * tint);
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    ReflectWidget(t);
    t.Field("value", &Slider::value);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Field("fill", &Slider::fill);
    t.Field("handle", &Slider::handle);
    t.Field("trackColor", &Slider::trackColor);
    t.Field("fillColor", &Slider::fillColor);
    t.Field("handleColor", &Slider::handleColor);
    t.Op("SetValue", &Slider::SetValue);
}

TB_REGISTER_COMPONENT(Slider)

}  // namespace tb
