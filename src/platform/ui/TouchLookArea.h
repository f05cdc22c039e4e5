#pragma once
// A region whose drags look around: the finger's movement since the last frame, in canvas
// units (so the feel is the same on any screen) times `sensitivity`, feeds xAxis and yAxis
// ("Mouse X" right, "Mouse Y" up) for one frame. One finger at a time; buttons drawn over the
// area take their own fingers first.
#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/TouchControl.h"

namespace tb {

class TouchLookArea : public TouchControl {
    TB_COMPONENT_TYPE(TouchLookArea)
public:
    TouchLookArea() {
        pressedScale = 1.0f;
        pressedColor = normalColor;
    }
    std::string xAxis = "Mouse X";
    std::string yAxis = "Mouse Y";
    float sensitivity = 0.1f;  // axis units per canvas unit dragged
    bool invertY = false;

    glm::vec2 frameDelta() const { return m_delta; }
    void Contribute(InputFeed& feed) const override;
    void FrameDone() override { m_delta = glm::vec2(0.0f); }

    static void Reflect(TypeBuilder<TouchLookArea>& t);

protected:
    void Move(const PointerEvent& e) override;

private:
    glm::vec2 m_delta{0.0f};  // canvas units this frame, y up
};

}  // namespace tb
