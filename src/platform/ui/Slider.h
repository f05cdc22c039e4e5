#pragma once
// A horizontal slider from minValue (left) to maxValue (right). A finger down on it or dragged
// along it sets the value; onValueChanged fires when the value changes (setting the "value"
// field from a scene or a script does not fire it; SetValue does).
//
// With `fill` and `handle` objects, the slider moves their anchors (the fill spans 0..value,
// the handle sits at value); without them it draws a rounded track, fill and a round handle.
#include <functional>
#include <vector>

#include "platform/ui/Widget.h"

namespace tb {

class Slider : public Widget {
    TB_COMPONENT_TYPE(Slider)
public:
    // A slider shows its drag on the handle, not by shrinking or darkening as a whole.
    Slider() {
        pressedScale = 1.0f;
        pressedColor = normalColor;
    }
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SceneEvent onValueChanged;
    Ref<GameObject> fill;
    Ref<GameObject> handle;
    Color trackColor{0.12f, 0.14f, 0.18f, 0.9f};
    Color fillColor{1.0f, 0.62f, 0.1f, 1.0f};
    Color handleColor{1.0f};

    // Clamps (and rounds with wholeNumbers); fires onValueChanged when it changed.
    void SetValue(float v);
    float normalizedValue() const;
    void AddListener(std::function<void(float)> listener) { m_listeners.push_back(std::move(listener)); }

    // The horizontal span the value maps onto, inside the slider's rectangle.
    UiRect Track(const UiRect& rect) const;
    // The value under a screen x.
    float ValueAt(const UiRect& rect, float x) const;
    // The screen x of a value.
    float PositionOf(const UiRect& rect, float v) const;

    void BeforeChildrenLayout() override;
    void Paint(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const override;

    static void Reflect(TypeBuilder<Slider>& t);

protected:
    void Down(const PointerEvent& e) override { Drag(e); }
    void Move(const PointerEvent& e) override { Drag(e); }

private:
    bool DrawsItself() const { return !fill && !handle; }
    float Clamped(float v) const;
    void Drag(const PointerEvent& e);
    std::vector<std::function<void(float)>> m_listeners;
};

}  // namespace tb
