/*
 * Turns one finger's position into two axis values and draws the stick. Down settles the origin
 * and passes the same event to Move, which derives the knob offset and the output from it.
 * Contribute and Paint read those results without changing them, and Released zeroes both.
 */
#include "platform/ui/TouchJoystick.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiPainter.h"

namespace tb {

// At least one pixel, because Move divides by the result.
float TouchJoystick::RangePixels(const UiRect& rect, float ppu) const {
    const float r = range > 0 ? range * ppu : std::min(rect.width, rect.height) / 3.0f;
    return std::max(r, 1.0f);
}

void TouchJoystick::Down(const PointerEvent& e) {
    m_origin = floating ? e.position : Center(e.rect);
    Move(e);
}

void TouchJoystick::Move(const PointerEvent& e) {
    const float r = RangePixels(e.rect, e.pixelsPerUnit);
    glm::vec2 d = e.position - m_origin;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > r) d *= r / len;
    m_knob = d;
    // The finger's y runs down the screen and the axis runs up, hence the minus.
    glm::vec2 out{d.x / r, -d.y / r};
    const float mag = std::min(1.0f, len / r);
    // Rescale past the dead zone so the output still reaches 1 at the rim.
    const float dz = std::clamp(deadZone, 0.0f, 0.95f);
    // `out` already has length mag, so dividing by mag leaves its direction to carry the rescaled
    // length. With a dead zone of 0.1 and a finger at half range, the length is 0.4 / 0.9, about
    // 0.44.
    m_output = mag <= dz ? glm::vec2(0.0f) : out * ((mag - dz) / (1.0f - dz) / std::max(mag, 1e-6f));
}

void TouchJoystick::Released() {
    m_knob = glm::vec2(0.0f);
    m_output = glm::vec2(0.0f);
}

void TouchJoystick::Contribute(InputFeed& feed) const {
    if (!held() || !interactable) return;
    if (!horizontalAxis.empty()) feed.axes[horizontalAxis] += m_output.x;
    if (!verticalAxis.empty()) feed.axes[verticalAxis] += m_output.y;
}

void TouchJoystick::Paint(UiPainter& painter, const UiRect& rect, float ppu) const {
    const float r = RangePixels(rect, ppu);
    const glm::vec2 base = held() ? m_origin : Center(rect);
    const Color tint = Tint();
    const float knobR = std::max(r * 0.55f, 1.0f);
    painter.Circle(base, r + knobR * 0.5f, baseColor * tint);
    painter.Circle(base + m_knob, knobR, knobColor * tint);
}

void TouchJoystick::Reflect(TypeBuilder<TouchJoystick>& t) {
    ReflectWidget(t);
    t.Field("horizontalAxis", &TouchJoystick::horizontalAxis);
    t.Field("verticalAxis", &TouchJoystick::verticalAxis);
    t.Field("range", &TouchJoystick::range);
    t.Field("deadZone", &TouchJoystick::deadZone);
    t.Field("floating", &TouchJoystick::floating);
    t.Field("baseColor", &TouchJoystick::baseColor);
    t.Field("knobColor", &TouchJoystick::knobColor);
}

TB_REGISTER_COMPONENT(TouchJoystick)

}  // namespace tb
