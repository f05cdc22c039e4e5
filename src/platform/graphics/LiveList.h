#pragma once
// The components of one kind that are live (active and enabled), in the order they came
// alive. Components join in OnEnable and leave in OnDisable, which the engine also calls
// before destroying a live component, so the list never holds a dead pointer.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tb {

template <class T>
class LiveList {
public:
    void Add(T* item) {
        if (std::find(m_items.begin(), m_items.end(), item) != m_items.end()) return;
        m_items.push_back(item);
        ++m_arrivals;
    }
    void Remove(T* item) { std::erase(m_items, item); }
    const std::vector<T*>& items() const { return m_items; }
    // How many joined so far: unchanged means no member is new since it was last read.
    std::uint64_t arrivals() const { return m_arrivals; }

private:
    std::vector<T*> m_items;
    std::uint64_t m_arrivals = 0;
};

}  // namespace tb
