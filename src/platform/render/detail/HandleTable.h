/*
 * Stores values in one vector of slots and gives each a 32-bit id. Add fills the most recently
 * freed slot or appends a new one, and Take moves the value out and queues the slot for reuse.
 * Find and Take both check an id through SlotOf. A pointer from Find lasts until the next Add at
 * most, since Add may grow the vector and move every slot.
 */
#pragma once
// Resources by small integer handle. A handle carries its slot's generation, so a destroyed
// handle stays dead even when its slot is reused.
#include <cstdint>
#include <optional>
#include <vector>

namespace tb::detail {

template <class T>
class HandleTable {
public:
    std::uint32_t Add(T value) {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.value = std::move(value);
        slot.live = true;
        ++m_count;
        // The low 20 bits hold the index plus one, so 0 is never a valid id; the rest hold the
        // generation. The first Add returns (1 << 20) | 1 = 1048577.
        return (slot.generation << kIndexBits) | (index + 1);
    }

    T* Find(std::uint32_t id) {
        Slot* slot = SlotOf(id);
        return slot != nullptr ? &slot->value : nullptr;
    }
    const T* Find(std::uint32_t id) const { return const_cast<HandleTable*>(this)->Find(id); }

    std::optional<T> Take(std::uint32_t id) {
        Slot* slot = SlotOf(id);
        if (slot == nullptr) {
            return std::nullopt;
        }
        std::optional<T> value(std::move(slot->value));
        // A fresh T drops whatever the moved-from value still holds while the slot waits for
        // reuse.
        slot->value = T{};
        slot->live = false;
        // Runs from 1 to 4095 and then back to 1, skipping 0: 4095 % 4095 + 1 = 1.
        slot->generation = slot->generation % kMaxGeneration + 1;
        m_free.push_back((id & kIndexMask) - 1);
        --m_count;
        return value;
    }

    template <class F>
    void ForEach(F&& f) {
        for (Slot& slot : m_slots) {
            if (slot.live) {
                f(slot.value);
            }
        }
    }

    std::size_t Count() const { return m_count; }

private:
    static constexpr std::uint32_t kIndexBits = 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr std::uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;

    struct Slot {
        T value{};
        std::uint32_t generation = 1;
        bool live = false;
    };

    Slot* SlotOf(std::uint32_t id) {
        std::uint32_t index = (id & kIndexMask);
        if (index == 0 || index > m_slots.size()) {
            return nullptr;
        }
        Slot& slot = m_slots[index - 1];
        return slot.live && slot.generation == (id >> kIndexBits) ? &slot : nullptr;
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::size_t m_count = 0;
};

}  // namespace tb::detail
