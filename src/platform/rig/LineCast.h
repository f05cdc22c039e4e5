#pragma once
// The line-segment cast the camera code uses to keep a camera in front of obstacles. The
// physics layer installs the real cast (every collider default ray casts see); until then,
// and in tests that fake it, nothing is hit.
#include <functional>
#include <optional>

#include <glm/vec3.hpp>

namespace tb {

struct LineCastHit {
    glm::vec3 point{0.0f};
    float distance = 0.0f;  // from the segment's start
};

using LineCastFn = std::function<std::optional<LineCastHit>(const glm::vec3& from, const glm::vec3& to)>;

class LineCasts {
public:
    static void Set(LineCastFn fn) { Fn() = std::move(fn); }
    static bool installed() { return static_cast<bool>(Fn()); }
    static std::optional<LineCastHit> Cast(const glm::vec3& from, const glm::vec3& to) {
        return Fn() ? Fn()(from, to) : std::nullopt;
    }

private:
    static LineCastFn& Fn() {
        static LineCastFn fn;
        return fn;
    }
};

}  // namespace tb
