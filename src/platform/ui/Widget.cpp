/*
 * Tracks which fingers hold a widget and whether the latest one to go down or move is over it; the
 * tint follows from both.
 */
#include "platform/ui/Widget.h"

#include <algorithm>

namespace tb {

bool Widget::AcceptsPointer(int) const {
    return m_pointers.empty();
}

void Widget::PointerDown(const PointerEvent& e) {
    m_pointers.push_back(e.pointer);
    m_over = e.inside;
    Down(e);
}

void Widget::PointerMove(const PointerEvent& e) {
    // Skips fingers that never went down here or were dropped by OnDisable.
    if (std::find(m_pointers.begin(), m_pointers.end(), e.pointer) == m_pointers.end()) return;
    m_over = e.inside;
    Move(e);
}

void Widget::PointerUp(const PointerEvent& e) {
    auto it = std::find(m_pointers.begin(), m_pointers.end(), e.pointer);
    if (it == m_pointers.end()) return;
    // Removed before Up runs, so there held() speaks of the remaining fingers only.
    m_pointers.erase(it);
    Up(e);
}

Color Widget::Tint() const {
    if (!interactable) return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

void Widget::OnDisable() {
    if (m_pointers.empty()) return;
    m_pointers.clear();
    m_over = false;
    Released();
}

}  // namespace tb
