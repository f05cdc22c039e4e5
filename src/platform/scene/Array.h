/*
 * Wraps a std::vector so that operator[] goes through Check, which throws before an element
 * outside the array is touched. The iterators and items() reach the vector directly, without that
 * check.
 */
#pragma once
// Arrays filled in by scene data. Indexing is checked: an index outside the array throws
// IndexOutOfRange, which stops the current operation at that step.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/scene/Errors.h"

namespace tb {

template <class T>
class Array {
public:
    Array() = default;
    Array(std::initializer_list<T> items) : m_items(items) {}
    explicit Array(std::vector<T> items) : m_items(std::move(items)) {}

    T& operator[](long long index) { return m_items[Check(index)]; }
    const T& operator[](long long index) const { return m_items[Check(index)]; }
    int Length() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    // Growing the vector can move its elements, so references and iterators taken earlier must not
    // be used afterwards.
    void push_back(T item) { m_items.push_back(std::move(item)); }
    void clear() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    std::vector<T>& items() { return m_items; }
    const std::vector<T>& items() const { return m_items; }

private:
    std::size_t Check(long long index) const {
        // With 3 items, 0 to 2 pass, while 3 and -1 throw. The signed parameter lets a negative
        // index show as written in the message.
        if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
            throw IndexOutOfRange("index " + std::to_string(index) + " outside an array of " +
                                  std::to_string(m_items.size()));
        return static_cast<std::size_t>(index);
    }
    std::vector<T> m_items;
};

}  // namespace tb
