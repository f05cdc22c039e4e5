/*
 * Holds one value out of a fixed set of types in a std::variant and offers typed access to it.
 * Callers ask Is or IsNumber for the kind and then read through As, AsNumber or AsArray; a
 * default-built Value is empty.
 */
#pragma once
// A dynamically typed value: what scene files, scenario scripts and reflected fields exchange.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Ref.h"

namespace tb {

class GameObject;
class Component;

// Linear RGBA, 0 to 1 (the renderer names the same type).
using Color = glm::vec4;

struct LayerMask {
    std::uint32_t bits = 0;
    // The range test comes first because shifting a 32-bit value by a negative count, or by 32 or
    // more, is undefined. Bits 5 contain layers 0 and 2 but not 1.
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

struct Value;
using ValueArray = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, bool, int, float, double, std::string, glm::vec3, glm::quat, Color,
                                 LayerMask, Ref<GameObject>, Ref<Component>, std::shared_ptr<ValueArray>>;
    Storage v;

    Value() = default;
    template <class T>
    requires std::is_constructible_v<Storage, T> Value(T x) : v(std::move(x)) {}
    Value(const char* s) : v(std::string(s)) {}
    // Copies of the result share one array, since copying the Value copies only the shared_ptr.
    static Value Array(ValueArray items) { return Value(std::make_shared<ValueArray>(std::move(items))); }

    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(v);
    }
    // T must be the exact alternative held: As<double> on a stored int throws
    // std::bad_variant_access.
    template <class T>
    const T& As() const {
        return std::get<T>(v);
    }
    bool IsEmpty() const { return Is<std::monostate>(); }
    bool IsNumber() const { return Is<int>() || Is<float>() || Is<double>(); }
    double AsNumber() const;
    const ValueArray* AsArray() const {
        return Is<std::shared_ptr<ValueArray>>() ? As<std::shared_ptr<ValueArray>>().get() : nullptr;
    }
    // "a float", "an object reference": for messages.
    std::string KindName() const;
    std::string ToString() const;
};

std::string ToString(const Color& c);

}  // namespace tb
