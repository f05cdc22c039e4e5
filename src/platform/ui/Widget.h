#pragma once
// Base of the components that take fingers: buttons, sliders and touch controls. The UI
// system sends each finger to the topmost widget under it (a graphic without a widget of its
// own passes the finger to the nearest widget above it in the hierarchy) and keeps sending
// that finger's moves and its release to the same widget.
//
// The widget tints the Image on its own object: normal, pressed (while a finger holds it and
// is over it) and disabled (not interactable); pressedScale shrinks it and its children while
// pressed.
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UiTypes.h"

namespace tb {

class UiPainter;

class Widget : public Component {
public:
    bool interactable = true;
    Color normalColor{1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.55f};
    float pressedScale = 0.95f;

    // False: a second finger is not wanted (it is swallowed, as a covered spot would be).
    virtual bool AcceptsPointer(int pointer) const;
    void PointerDown(const PointerEvent& e);
    void PointerMove(const PointerEvent& e);
    // Phase Up or Cancel.
    void PointerUp(const PointerEvent& e);

    bool held() const { return !m_pointers.empty(); }
    bool pressed() const { return held() && m_over; }
    Color Tint() const;
    float DrawScale() const { return pressed() ? pressedScale : 1.0f; }

    // Called by the layout at each Build, before anything is placed, to set its children's
    // rectangles from its own fields (a slider moves its fill); keep it cheap when nothing moved.
    virtual void BeforeChildrenLayout() {}
    // Built-in visuals, drawn over the object's own Image and Text, under its children.
    virtual void Paint(UiPainter&, const UiRect& /*rect*/, float /*pixelsPerUnit*/) const {}

    void OnDisable() override;

protected:
    virtual void Down(const PointerEvent&) {}
    virtual void Move(const PointerEvent&) {}
    virtual void Up(const PointerEvent&) {}
    // Every finger let go at once (the object went inactive or the component was disabled).
    virtual void Released() {}
    const std::vector<int>& pointers() const { return m_pointers; }

private:
    std::vector<int> m_pointers;
    bool m_over = false;
};

template <class T>
void ReflectWidget(TypeBuilder<T>& t) {
    t.Field("interactable", static_cast<bool T::*>(&Widget::interactable));
    t.Field("normalColor", static_cast<Color T::*>(&Widget::normalColor));
    t.Field("pressedColor", static_cast<Color T::*>(&Widget::pressedColor));
    t.Field("disabledColor", static_cast<Color T::*>(&Widget::disabledColor));
    t.Field("pressedScale", static_cast<float T::*>(&Widget::pressedScale));
}

}  // namespace tb
