#pragma once
// The store's in-memory side: every key and its typed value, looked up by string_view without
// building a string (the game reads some keys every frame).
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/prefs/PrefStore.h"

namespace tb {

struct PrefValue {
    PrefKind kind = PrefKind::Absent;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;

    // Bitwise, so that -0 and +0 differ and a NaN equals itself: a store of "the same" value
    // is only skipped when nothing at all would change.
    bool SameAs(const PrefValue& other) const {
        return kind == other.kind && intValue == other.intValue &&
               std::bit_cast<std::uint32_t>(floatValue) == std::bit_cast<std::uint32_t>(other.floatValue);
    }
};

struct PrefKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using PrefValues = std::unordered_map<std::string, PrefValue, PrefKeyHash, std::equal_to<>>;

}  // namespace tb
