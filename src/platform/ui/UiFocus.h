#pragma once
// The focused button (or slider) of keyboard and pad menus. The widgets it moves between are
// those a finger could use now: interactable, and on top at their own centre (a modal's
// backdrop hides the screen behind it). While driving controls are on screen the arrows and
// the stick drive instead, so only Back acts. A direction moves to the nearest widget that way
// in line with this one (else within 45 degrees), counting sideways distance twice; left and
// right on a slider step its value by a tenth of its range instead. The first move after the
// pointer was used (or on a screen with nothing focused) only shows the ring, on the screen's
// first button: the one its data marks (NavHint.h), else the largest, nearest the middle.
// Back presses the topmost back button.
#include "platform/input/NavMove.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTypes.h"

namespace tb {

class UiLayout;

class UiFocus {
public:
    // The button to click for this move, if any.
    Button* Navigate(const UiLayout& layout, glm::vec2 screen, NavMove move);
    // The pointer was used: the ring goes until the next key or pad move.
    void Hide() { m_visible = false; }
    // Once a frame, after the layout: a shown ring that lost its button (the screen changed
    // under it) moves to the new screen's first choice; where it is drawn goes to Ring().
    void Refresh(const UiLayout& layout, glm::vec2 screen);
    // False while hidden or on nothing.
    bool Ring(UiRect& out) const;
    Widget* focused() const { return m_focus.get(); }
    bool visible() const { return m_visible; }

private:
    Ref<Widget> m_focus;
    bool m_visible = false;
    bool m_ringShown = false;
    UiRect m_ring;
};

}  // namespace tb
