#pragma once
// The components ticked in one phase, kept in (execution order, scene order). Joining during
// a pass waits for the pass to end; leaving during a pass just blanks the slot.
#include <vector>

namespace tb {

class Component;

class PhaseList {
public:
    void Add(Component* c);
    void Remove(Component* c);
    template <class Fn>
    void ForEach(Fn&& fn) {
        m_iterating = true;
        const std::size_t n = m_items.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = m_items[i]) fn(*c);
        m_iterating = false;
        Settle();
    }
    std::size_t size() const { return m_items.size(); }

private:
    static bool Before(const Component* a, const Component* b);
    void Settle();
    void Insert(Component* c);
    std::vector<Component*> m_items;
    std::vector<Component*> m_joining;
    bool m_iterating = false;
    bool m_holes = false;
};

}  // namespace tb
