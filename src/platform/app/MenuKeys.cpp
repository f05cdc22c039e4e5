/*
 * Looks a key's name up in a small fixed table by exact, case-sensitive match. An unknown name
 * returns false and leaves the output move untouched.
 */
#include <utility>

#include "platform/app/PointerEvents.h"

namespace tb {

bool MenuKeyFromName(std::string_view name, NavMove& out) {
    static constexpr std::pair<std::string_view, NavMove> kKeys[] = {
        {"Up", NavMove::Up},       {"Down", NavMove::Down},     {"Left", NavMove::Left},
        {"Right", NavMove::Right}, {"Return", NavMove::Submit}, {"Escape", NavMove::Back},
    };
    for (const auto& [n, move] : kKeys)
        if (n == name) {
            out = move;
            return true;
        }
    return false;
}

}  // namespace tb
