#pragma once
// A thumb stick: the knob follows the finger within `range` of the base's centre and the
// offset, as a fraction of the range (inside the unit circle, with a dead zone), feeds
// horizontalAxis and verticalAxis (up is positive). An empty axis name feeds nothing, so a
// steering stick sets verticalAxis "". A floating stick puts its base where the thumb lands.
#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/TouchControl.h"

namespace tb {

class TouchJoystick : public TouchControl {
    TB_COMPONENT_TYPE(TouchJoystick)
public:
    TouchJoystick() {
        pressedScale = 1.0f;
        pressedColor = normalColor;
    }
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float range = 0.0f;  // canvas units; 0: a third of the rectangle's shorter side
    float deadZone = 0.1f;
    bool floating = false;
    Color baseColor{1.0f, 1.0f, 1.0f, 0.22f};
    Color knobColor{1.0f, 1.0f, 1.0f, 0.65f};

    glm::vec2 output() const { return m_output; }
    void Contribute(InputFeed& feed) const override;
    void Paint(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const override;

    static void Reflect(TypeBuilder<TouchJoystick>& t);

protected:
    void Down(const PointerEvent& e) override;
    void Move(const PointerEvent& e) override;
    void Up(const PointerEvent&) override { Released(); }
    void Released() override;

private:
    float RangePixels(const UiRect& rect, float pixelsPerUnit) const;
    glm::vec2 m_origin{0.0f};  // screen pixels, where the base sits while held
    glm::vec2 m_knob{0.0f};    // knob offset from the base, pixels, y down
    glm::vec2 m_output{0.0f};  // y up
};

}  // namespace tb
