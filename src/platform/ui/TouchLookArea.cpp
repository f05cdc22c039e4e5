/*
 * Sums a finger's drags between frames and feeds them to two axes. Contribute leaves the sum
 * alone, so the feed can be rebuilt several times a frame; FrameDone zeroes it.
 */
#include "platform/ui/TouchLookArea.h"

namespace tb {

void TouchLookArea::Move(const PointerEvent& e) {
    const float ppu = e.pixelsPerUnit > 0 ? e.pixelsPerUnit : 1.0f;
    m_delta += glm::vec2(e.delta.x, -e.delta.y) / ppu;
}

void TouchLookArea::Contribute(InputFeed& feed) const {
    // held() is not asked, so a drag that ends within the frame still counts.
    if (!interactable) return;
    const glm::vec2 d = m_delta * sensitivity;
    if (!xAxis.empty()) feed.axes[xAxis] += d.x;
    if (!yAxis.empty()) feed.axes[yAxis] += invertY ? -d.y : d.y;
}

void TouchLookArea::Reflect(TypeBuilder<TouchLookArea>& t) {
    ReflectWidget(t);
    t.Field("xAxis", &TouchLookArea::xAxis);
    t.Field("yAxis", &TouchLookArea::yAxis);
    t.Field("sensitivity", &TouchLookArea::sensitivity);
    t.Field("invertY", &TouchLookArea::invertY);
}

TB_REGISTER_COMPONENT(TouchLookArea)

}  // namespace tb
