/*
 * Keeps one phase's components sorted through joins and departures, putting off changes to the
 * list's length while ForEach runs so its indexes stay valid. Settle applies what was put off once
 * the pass ends.
 */
#include "platform/scene/PhaseList.h"

#include <algorithm>

#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

bool PhaseList::Before(const Component* a, const Component* b) {
    int oa = a->type().executionOrder, ob = b->type().executionOrder;
    return oa != ob ? oa < ob : a->m_order < b->m_order;
}

void PhaseList::Add(Component* c) {
    if (m_iterating)
        m_joining.push_back(c);
    else
        Insert(c);
}

void PhaseList::Insert(Component* c) {
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), c, Before);
    m_items.insert(pos, c);
}

void PhaseList::Remove(Component* c) {
    auto it = std::find(m_items.begin(), m_items.end(), c);
    if (it != m_items.end()) {
        *it = nullptr;
        m_holes = true;
    }
    std::erase(m_joining, c);
    if (!m_iterating) Settle();
}

void PhaseList::Settle() {
    if (m_holes) {
        // Holes go first: Insert compares components through Before, which would dereference a
        // blanked slot.
        std::erase(m_items, nullptr);
        m_holes = false;
    }
    std::vector<Component*> joining;
    joining.swap(m_joining);
    for (Component* c : joining) Insert(c);
}

}  // namespace tb
