#pragma once
// A screen's word on keyboard and pad menus (UiFocus.h), on an object under the button it is
// about: `back` makes that button the one Escape, a pad's B and a phone's back key press (a
// level's pause button, a panel's resume or OK); `first` puts the ring there when the screen
// comes up (the topmost, then leftmost, of those a finger could press). Buttons named "Back"
// or "No" (a prompt's) are back buttons without one.
#include "platform/scene/TypeInfo.h"

namespace tb {

class NavHint : public Component {
    TB_COMPONENT_TYPE(NavHint)
public:
    bool back = false;
    bool first = false;

    static void Reflect(TypeBuilder<NavHint>& t);
};

}  // namespace tb
