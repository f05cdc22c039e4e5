/*
 * Reads a Value as a number and renders it as text, either as the name of its kind or as its
 * contents. Both text functions pass the variant to std::visit with a local struct holding one
 * overload per alternative, so an alternative added to Storage needs an overload in each. An
 * array's elements are Values themselves, so printing one recurses.
 */
#include "platform/scene/Value.h"

#include <fmt/format.h>

#include "platform/scene/GameObject.h"

namespace tb {

// Bools, strings and the empty value all give 0.0, the same as a stored zero; IsNumber tells the
// two apart.
double Value::AsNumber() const {
    if (Is<int>()) return As<int>();
    if (Is<float>()) return As<float>();
    if (Is<double>()) return As<double>();
    return 0.0;
}

std::string Value::KindName() const {
    struct Namer {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool) const { return "a bool"; }
        std::string operator()(int) const { return "an integer"; }
        std::string operator()(float) const { return "a float"; }
        std::string operator()(double) const { return "a double"; }
        std::string operator()(const std::string&) const { return "a string"; }
        std::string operator()(const glm::vec3&) const { return "a vector"; }
        std::string operator()(const glm::quat&) const { return "a quaternion"; }
        std::string operator()(const Color&) const { return "a colour"; }
        std::string operator()(const LayerMask&) const { return "a layer mask"; }
        std::string operator()(const Ref<GameObject>&) const { return "an object reference"; }
        std::string operator()(const Ref<Component>&) const { return "a component reference"; }
        std::string operator()(const std::shared_ptr<ValueArray>&) const { return "an array"; }
    };
    return std::visit(Namer{}, v);
}

std::string ToString(const Color& c) {
    return fmt::format("{} {} {} {}", c.r, c.g, c.b, c.a);
}

std::string Value::ToString() const {
    struct Printer {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return fmt::format("{}", f); }
        std::string operator()(double d) const { return fmt::format("{}", d); }
        // The quotes keep the string "5" apart from the integer 5 in the output.
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const glm::vec3& p) const { return fmt::format("{} {} {}", p.x, p.y, p.z); }
        // Written x, y, z, w, while glm's own quat constructor takes w first.
        std::string operator()(const glm::quat& q) const { return fmt::format("{} {} {} {}", q.x, q.y, q.z, q.w); }
        // Needs the tb:: prefix: a plain ToString would find the member Value::ToString, which
        // hides the free function.
        std::string operator()(const Color& c) const { return tb::ToString(c); }
        // Bits 5, which is layers 0 and 2, print as mask 0x5.
        std::string operator()(const LayerMask& m) const { return fmt::format("mask {:#x}", m.bits); }
        std::string operator()(const Ref<GameObject>& r) const {
            return r ? r->Path() : std::string("none (missing object)");
        }
        std::string operator()(const Ref<Component>& r) const {
            return r ? r->gameObject().Path() + ":" + std::string(r->typeName())
                     : std::string("none (missing component)");
        }
        std::string operator()(const std::shared_ptr<ValueArray>& a) const {
            std::string out = "[";
            // The separator goes before every element but the first, so 1 and true give [1, true],
            // and an empty array gives [].
            for (std::size_t i = 0; i < a->size(); ++i) out += (i ? ", " : "") + (*a)[i].ToString();
            return out + "]";
        }
    };
    return std::visit(Printer{}, v);
}

}  // namespace tb
