#pragma once
// How a scenario line ends badly: a script that cannot run (exit status 2) or an expectation
// or target that did not hold (exit status 1). Subsystems that serve scenario commands throw
// these too.
#include <stdexcept>

namespace tb {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace tb
