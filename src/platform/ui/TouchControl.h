#pragma once
// On-screen controls that feed the input layer's names (the same ones the keyboard and a
// controller feed): each live control adds what its fingers do to the touch feed, which the
// UI system rebuilds after every finger event and at the end of every frame. Axes from
// several controls add up (left and right held together cancel) and are clamped to -1..1,
// except the look axes, which are per-frame deltas.
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/Widget.h"

namespace tb {

class TouchControl : public Widget {
public:
    TouchControl();
    ~TouchControl() override;
    TouchControl(const TouchControl&) = delete;
    TouchControl& operator=(const TouchControl&) = delete;

    virtual void Contribute(InputFeed& feed) const = 0;
    // End of frame: per-frame outputs start again from zero.
    virtual void FrameDone() {}

    // Controls whose objects are active and which are enabled, in no particular order.
    static const std::vector<TouchControl*>& Live();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Unlist();
};

// Adds `value` to an axis, holds a key or holds a named button, depending on `output`:
//   an axis ("Horizontal", "Vertical", "Mouse X", "Mouse Y") gets `value` while held;
//   a key ("Space", "Q", "E", "R") or any other name (a button such as "cfJ09") is held.
// With `tap` set, a key is not held but tapped when the first finger comes down: it reads as
// held for exactly one physics step, so a switch (4x4, ABS) flips once per press at any frame
// rate. Axes and named buttons ignore `tap`.
class TouchButton : public TouchControl {
    TB_COMPONENT_TYPE(TouchButton)
public:
    float value = 1.0f;
    bool tap = false;

    const std::string& output() const { return m_output; }
    void SetOutput(std::string output);  // throws FieldTypeError on an empty name

    bool AcceptsPointer(int) const override { return true; }  // a second thumb keeps it held
    void Contribute(InputFeed& feed) const override;

    static void Reflect(TypeBuilder<TouchButton>& t);

protected:
    void Down(const PointerEvent& e) override;

private:
    std::string m_output = "Space";
};

}  // namespace tb
