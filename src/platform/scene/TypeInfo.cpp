/*
 * Keeps the process-wide table of component types, looks up their fields and operations by name,
 * and turns loosely typed Values into C++ field types. Records enter through Add and are not
 * removed, so the pointers that Find and All give out stay good after the lock is released; the
 * lock covers the table, not the contents of the records. A conversion returns the wanted type or
 * throws FieldTypeError, and a few accept a related kind, such as a whole number for an int.
 */
#include "platform/scene/TypeInfo.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/scene/GameObject.h"

namespace tb {

std::string DemangledName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence the free below. On failure the pointer is
    // null, which free accepts, and the mangled name is used as it stands.
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    if (out.rfind("tb::", 0) == 0) out.erase(0, 4);
    return out;
}

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
};
// Built on first use, because types register while statics are being initialised, and that has no
// fixed order across source files.
Registry& TheRegistry() {
    static Registry r;
    return r;
}
}  // namespace

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // The key is copied before the pointer is moved away, because a pair builds its first member
    // first.
    auto [it, added] = r.types.emplace(info->name, std::move(info));
    if (!added) throw std::logic_error("two component types are named " + it->first);
    return *it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.types.find(name);
    return it == r.types.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : r.types) out.push_back(info.get());
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view op, ArgKind arg) const {
    for (const OpInfo& o : ops)
        if (o.name == op && o.arg == arg) return &o;
    // Runs after the exact pass, so an int overload wins over a float one whatever their order in
    // the list.
    if (arg == ArgKind::Int)
        for (const OpInfo& o : ops)
            if (o.name == op && o.arg == ArgKind::Float) return &o;
    return nullptr;
}

bool TypeInfo::HasOp(std::string_view op) const {
    for (const OpInfo& o : ops)
        if (o.name == op) return true;
    return false;
}

std::string_view ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a float";
        case ArgKind::String:
            return "a string";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Object:
            return "an object";
    }
    return "?";
}

// --- conversions from Value -------------------------------------------------------------

namespace {
// Never returns, which is why a converter may end on it without a return statement.
[[noreturn]] void Mismatch(const char* wanted, const Value& v) {
    throw FieldTypeError(std::string("expected ") + wanted + ", got " + v.KindName());
}
}  // namespace

bool FieldTraits<bool>::FromValue(const Value& v) {
    if (!v.Is<bool>()) Mismatch("a bool", v);
    return v.As<bool>();
}

int FieldTraits<int>::FromValue(const Value& v) {
    if (v.Is<int>()) return v.As<int>();
    if (v.IsNumber()) {
        double d = v.AsNumber();
        // The range test must come before the cast, which is undefined for a double outside int.
        // 3.0 gives 3, while 3.5, 2147483648.0 and NaN are refused.
        if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
            return static_cast<int>(d);
    }
    Mismatch("an integer", v);
}

float FieldTraits<float>::FromValue(const Value& v) {
    if (!v.IsNumber()) Mismatch("a number", v);
    double d = v.AsNumber();
    if (!std::isfinite(d) || std::abs(d) > 3.4e38) throw FieldTypeError("number out of range for a float");
    return static_cast<float>(d);
}

double FieldTraits<double>::FromValue(const Value& v) {
    if (!v.IsNumber()) Mismatch("a number", v);
    double d = v.AsNumber();
    if (!std::isfinite(d)) throw FieldTypeError("number out of range");
    return d;
}

std::string FieldTraits<std::string>::FromValue(const Value& v) {
    if (!v.Is<std::string>()) Mismatch("a string", v);
    return v.As<std::string>();
}

glm::vec3 FieldTraits<glm::vec3>::FromValue(const Value& v) {
    if (v.Is<glm::vec3>()) return v.As<glm::vec3>();
    Mismatch("a vector of three numbers", v);
}

glm::quat FieldTraits<glm::quat>::FromValue(const Value& v) {
    if (v.Is<glm::quat>()) return v.As<glm::quat>();
    if (v.Is<glm::vec3>()) return EulerToQuat(v.As<glm::vec3>());
    Mismatch("a rotation (Euler angles or x y z w)", v);
}

Color FieldTraits<Color>::FromValue(const Value& v) {
    if (v.Is<Color>()) return v.As<Color>();
    Mismatch("a colour", v);
}

LayerMask FieldTraits<LayerMask>::FromValue(const Value& v) {
    if (v.Is<LayerMask>()) return v.As<LayerMask>();
    // Keeps the bit pattern, so -1 sets all 32 bits.
    if (v.Is<int>()) return LayerMask{static_cast<std::uint32_t>(v.As<int>())};
    Mismatch("a layer mask", v);
}

Ref<GameObject> FieldTraits<Ref<GameObject>>::FromValue(const Value& v) {
    if (v.IsEmpty()) return {};
    if (v.Is<Ref<GameObject>>()) return v.As<Ref<GameObject>>();
    if (v.Is<Ref<Component>>()) {
        const Ref<Component>& c = v.As<Ref<Component>>();
        return c ? Ref<GameObject>(&c->gameObject()) : Ref<GameObject>();
    }
    Mismatch("an object reference", v);
}

// An empty value or reference gives an empty reference, but a component of the wrong type, or an
// object without the component, throws. isInstance also accepts derived types, and the result can
// be cast to the wanted class.
Ref<Component> ComponentFromValue(const Value& v, const TypeInfo& type) {
    if (v.IsEmpty()) return {};
    if (v.Is<Ref<Component>>()) {
        const Ref<Component>& c = v.As<Ref<Component>>();
        if (!c) return {};
        if (type.isInstance(c.get())) return c;
        throw FieldTypeError("expected a " + type.name + ", got a " + std::string(c->typeName()));
    }
    if (v.Is<Ref<GameObject>>()) {
        const Ref<GameObject>& o = v.As<Ref<GameObject>>();
        if (!o) return {};
        if (Component* c = o->GetComponent(type)) return Ref<Component>(c);
        throw FieldTypeError(o->Path() + " has no " + type.name);
    }
    Mismatch(("a reference to " + type.name).c_str(), v);
}

}  // namespace tb
