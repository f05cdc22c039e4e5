#pragma once
// The two failures the game's code meets on purpose: a reference whose object is gone and an
// index outside an array. Both stop the current operation; the engine catches them around
// every callback, writes one log line and goes on.
#include <stdexcept>
#include <string>

namespace tb {

struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct IndexOutOfRange : std::out_of_range {
    using std::out_of_range::out_of_range;
};

}  // namespace tb
