/*
 * Builds one TypeInfo record per component type, through which fields and operations are reached
 * by name with Values. TB_REGISTER_COMPONENT calls TypeOf, which has TypeSlot create and register
 * the bare record and then hands it to the type's Reflect through a TypeBuilder. The builder wraps
 * member pointers in type-erased functions that convert through FieldTraits. Except for static
 * fields, those functions cast the Component they are given without a check, so a caller must pair
 * a record with a component of its type.
 */
#pragma once
// Reflection: each component type registers its scene-settable fields and public operations,
// so scene files, buttons, scene events, delayed calls and scenario scripts reach them by name.
//
//   class GoToMain : public Component {
//       TB_COMPONENT_TYPE(GoToMain)
//   public:
//       static void Reflect(TypeBuilder<GoToMain>& t) {
//           t.Field("SceneName", &GoToMain::SceneName);
//           t.Op("Corrotine", &GoToMain::Corrotine);
//       }
//   };
//   TB_REGISTER_COMPONENT(GoToMain)   // in the .cpp
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Array.h"
#include "platform/scene/Component.h"
#include "platform/scene/Coroutine.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Value.h"

namespace tb {

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vec3,
    Quat,
    Color,
    LayerMask,
    Object,
    Component,
    Array,
    Event
};

struct FieldTypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FieldType {
    FieldKind kind = FieldKind::Int;
    FieldKind element = FieldKind::Int;       // for arrays
    const TypeInfo* componentType = nullptr;  // for component references (or their arrays)
    std::string label;                        // "float", "array of GameObject"
    // For an array the element kind decides, so an array of GameObject references counts and an
    // array of floats does not. Scene events count as well.
    bool HoldsReferences() const {
        FieldKind k = kind == FieldKind::Array ? element : kind;
        return k == FieldKind::Object || k == FieldKind::Component || kind == FieldKind::Event;
    }
};

struct FieldInfo {
    std::string name;
    FieldType type;
    bool isStatic = false;
    // Static fields ignore the component, so null will do for them; member fields and properties
    // cast it to the registered type and follow it.
    std::function<Value(Component*)> get;
    std::function<void(Component*, const Value&)> set;  // empty: read-only
    std::function<SceneEvent*(Component*)> event;       // for FieldKind::Event
};

enum class ArgKind { None, Int, Float, String, Bool, Object };
std::string_view ArgKindName(ArgKind kind);

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

class TypeInfo {
public:
    std::string name;
    int executionOrder = 0;
    // Set when the type, or a class between it and Component, declares its own version of the
    // method; worked out in TypeSlot.
    bool hasUpdate = false, hasLateUpdate = false, hasFixedUpdate = false;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::function<bool(const Component*)> isInstance;
    std::function<Component*()> liveInstance;  // the type's static `instance`, if any
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* FindField(std::string_view field) const;
    // The overload taking `arg`; an int argument also finds a float overload.
    const OpInfo* FindOp(std::string_view op, ArgKind arg) const;
    bool HasOp(std::string_view op) const;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

// --- value conversion for field types ---------------------------------------------------

template <class T>
struct FieldTraits;

// TypeOf gives the record with its fields reflected, TypeSlot the bare one. Inside a Reflect,
// TypeOf of the same type would re-enter the static it is still initialising, which is undefined.
template <class T>
const TypeInfo& TypeOf();
template <class T>
TypeInfo& TypeSlot();

#define TB_SCALAR_TRAITS(Type, Kind, Label)                                                        \
    template <>                                                                                    \
    struct FieldTraits<Type> {                                                                     \
        static FieldType Describe() { return {FieldKind::Kind, FieldKind::Kind, nullptr, Label}; } \
        static Value ToValue(const Type& x) { return Value(x); }                                   \
        static Type FromValue(const Value& v);                                                     \
    };
TB_SCALAR_TRAITS(bool, Bool, "bool")
TB_SCALAR_TRAITS(int, Int, "integer")
TB_SCALAR_TRAITS(float, Float, "float")
TB_SCALAR_TRAITS(double, Double, "double")
TB_SCALAR_TRAITS(std::string, String, "string")
TB_SCALAR_TRAITS(glm::vec3, Vec3, "vector")
TB_SCALAR_TRAITS(glm::quat, Quat, "quaternion")
TB_SCALAR_TRAITS(Color, Color, "colour")
TB_SCALAR_TRAITS(LayerMask, LayerMask, "layer mask")
TB_SCALAR_TRAITS(Ref<GameObject>, Object, "object reference")
#undef TB_SCALAR_TRAITS

Ref<Component> ComponentFromValue(const Value& v, const TypeInfo& type);

template <class C>
requires std::is_base_of_v<Component, C>
struct FieldTraits<Ref<C>> {
    static FieldType Describe() {
        // TypeSlot, not TypeOf: a type may hold references to its own kind.
        return {FieldKind::Component, FieldKind::Component, &TypeSlot<C>(), "reference to " + TypeSlot<C>().name};
    }
    static Value ToValue(const Ref<C>& r) { return Value(Ref<Component>(r.get())); }
    static Ref<C> FromValue(const Value& v) {
        // The cast holds because ComponentFromValue has tested the type with isInstance or fetched
        // the component by it; an empty result stays empty.
        return Ref<C>(static_cast<C*>(ComponentFromValue(v, TypeSlot<C>()).get()));
    }
};

template <class E>
struct FieldTraits<Array<E>> {
    // Array<float> gives kind Array, element Float and label "array of float". The element's kind
    // is kept for one level only.
    static FieldType Describe() {
        FieldType e = FieldTraits<E>::Describe();
        return {FieldKind::Array, e.kind, e.componentType, "array of " + e.label};
    }
    static Value ToValue(const Array<E>& a) {
        ValueArray out;
        for (const E& x : a) out.push_back(FieldTraits<E>::ToValue(x));
        return Value::Array(std::move(out));
    }
    // Fills a new array and returns it whole, so one bad element throws before the field is
    // touched.
    static Array<E> FromValue(const Value& v) {
        const ValueArray* items = v.AsArray();
        if (!items) throw FieldTypeError("expected an array, got " + v.KindName());
        Array<E> out;
        for (const Value& x : *items) out.push_back(FieldTraits<E>::FromValue(x));
        return out;
    }
};

// --- registration ------------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    void ExecutionOrder(int order) { m_info.executionOrder = order; }

    // `member` may belong to a base class of T.
    template <class F, class B>
    requires std::is_base_of_v<B, T>
    void Field(std::string_view name, F B::*member) {
        FieldInfo f = MakeField(name, FieldTraits<F>::Describe());
        f.get = [member](Component* c) { return FieldTraits<F>::ToValue(static_cast<T*>(c)->*member); };
        // FromValue runs before the assignment, so a value of the wrong type throws and leaves the
        // member as it was.
        f.set = [member](Component* c, const Value& v) { static_cast<T*>(c)->*member = FieldTraits<F>::FromValue(v); };
        m_info.fields.push_back(std::move(f));
    }
    // More specialised than the overload above, so SceneEvent members land here and need no
    // FieldTraits. No setter is given, and `get` yields an empty Value; the event itself is
    // reached through `event`.
    template <class B>
    requires std::is_base_of_v<B, T>
    void Field(std::string_view name, SceneEvent B::*member) {
        FieldInfo f = MakeField(name, {FieldKind::Event, FieldKind::Event, nullptr, "scene event"});
        f.event = [member](Component* c) { return &(static_cast<T*>(c)->*member); };
        f.get = [](Component*) { return Value(); };
        m_info.fields.push_back(std::move(f));
    }
    // A class-level field: readable (and settable in tests) with no live component.
    template <class F>
    void StaticField(std::string_view name, F* variable) {
        // The record keeps the address of `variable`, which must therefore live as long as the
        // registry, as a static does.
        FieldInfo f = MakeField(name, FieldTraits<F>::Describe());
        f.isStatic = true;
        f.get = [variable](Component*) { return FieldTraits<F>::ToValue(*variable); };
        f.set = [variable](Component*, const Value& v) { *variable = FieldTraits<F>::FromValue(v); };
        m_info.fields.push_back(std::move(f));
    }
    // A computed field (position, velocity, text...).
    template <class F>
    void Property(std::string_view name, std::function<F(T&)> getter, std::function<void(T&, F)> setter = {}) {
        FieldInfo f = MakeField(name, FieldTraits<F>::Describe());
        f.get = [getter](Component* c) { return FieldTraits<F>::ToValue(getter(*static_cast<T*>(c))); };
        if (setter)
            f.set = [setter](Component* c, const Value& v) {
                setter(*static_cast<T*>(c), FieldTraits<F>::FromValue(v));
            };
        m_info.fields.push_back(std::move(f));
    }
    // The static reference through which the game reaches the live component.
    template <class C>
    void Instance(Ref<C>* instance) {
        // Keeps the address of the Ref and reads it at each call, so the answer follows whatever
        // component the Ref holds then.
        m_info.liveInstance = [instance]() -> Component* { return instance->get(); };
    }
    // Copies the fields and operations of a registered base type.
    template <class B>
    requires std::is_base_of_v<B, T>
    void Inherit() {
        // TypeOf rather than TypeSlot, as the base's fields must be reflected before they can be
        // copied. The copies go in front and FindField takes the first match, so a field name
        // registered in both finds the base's entry.
        const TypeInfo& base = TypeOf<B>();
        m_info.fields.insert(m_info.fields.begin(), base.fields.begin(), base.fields.end());
        m_info.ops.insert(m_info.ops.begin(), base.ops.begin(), base.ops.end());
    }

    template <class R>
    void Op(std::string name, R (T::*fn)()) {
        Add(std::move(name), ArgKind::None, [fn](T& t, const Value&) { return (t.*fn)(); });
    }
    template <class R, class A>
    void Op(std::string name, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        // The argument kind is fixed at compile time from the parameter type, with const and
        // reference removed: a `const std::string&` parameter registers as String.
        Add(std::move(name), KindOf<Arg>(), [fn](T& t, const Value& v) {
            if constexpr (std::is_same_v<Arg, std::string_view>) {
                // The view must see a string that outlives the call; a sequence would outlive
                // this one too, so sequences take a std::string of their own.
                static_assert(!std::is_same_v<R, Task>, "a sequence operation takes a std::string");
                const std::string held = FieldTraits<std::string>::FromValue(v);
                return (t.*fn)(std::string_view(held));
            } else {
                return (t.*fn)(Convert<Arg>(v));
            }
        });
    }

private:
    static FieldInfo MakeField(std::string_view name, FieldType type) {
        FieldInfo f;
        f.name = name;
        f.type = std::move(type);
        return f;
    }
    // The final static_assert fires only for an unsupported type, because sizeof(A) depends on A
    // and is not checked until that branch is instantiated.
    template <class A>
    static constexpr ArgKind KindOf() {
        if constexpr (std::is_same_v<A, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<A, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<A, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>)
            return ArgKind::String;
        else if constexpr (std::is_same_v<A, Ref<GameObject>> || std::is_same_v<A, GameObject*>)
            return ArgKind::Object;
        else
            static_assert(sizeof(A) == 0, "operations take no argument or one int, float, string, bool or object");
    }
    template <class A>
    static A Convert(const Value& v) {
        if constexpr (std::is_same_v<A, GameObject*>)
            return FieldTraits<Ref<GameObject>>::FromValue(v).get();
        else
            return FieldTraits<A>::FromValue(v);
    }
    template <class Fn>
    void Add(std::string name, ArgKind arg, Fn fn) {
        OpInfo op;
        op.name = std::move(name);
        op.arg = arg;
        op.call = [fn](Component& c, const Value& v) {
            T& t = static_cast<T&>(c);
            // The Task an operation returns is handed to the component's own StartCoroutine; any
            // other result is dropped. The choice is made at compile time, so void operations work
            // too.
            if constexpr (std::is_same_v<decltype(fn(t, v)), Task>)
                c.StartCoroutine(fn(t, v));
            else
                fn(t, v);
        };
        m_info.ops.push_back(std::move(op));
    }

    TypeInfo& m_info;
};

// Lets a type go without a Reflect: TypeOf then returns its bare record. A base's Reflect that
// takes a TypeBuilder of the base does not match, so a derived type must list or Inherit its
// fields itself.
template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

// The registered record of T, before its fields are reflected.
template <class T>
TypeInfo& TypeSlot() {
    // The static's initialiser runs once even with several threads, so the name is added once.
    // Until TypeOf has run, a record found in the registry has no fields or operations.
    static TypeInfo& info = []() -> TypeInfo& {
        auto made = std::make_unique<TypeInfo>();
        made->name = std::string(T::kTypeName);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            made->create = [] { return std::unique_ptr<Component>(new T()); };
        made->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        using Base = void (Component::*)();
        // `&T::Update` has the type of a Component member only while neither T nor a class between
        // it and Component declares its own, so an override inherited from a middle class sets the
        // flag too.
        made->hasUpdate = !std::is_same_v<decltype(&T::Update), Base>;
        made->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), Base>;
        made->hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), Base>;
        return TypeRegistry::Add(std::move(made));
    }();
    return info;
}

template <class T>
const TypeInfo& TypeOf() {
    static TypeInfo& info = []() -> TypeInfo& {
        TypeInfo& slot = TypeSlot<T>();
        if constexpr (Reflectable<T>) {
            TypeBuilder<T> builder(slot);
            T::Reflect(builder);
        }
        return slot;
    }();
    return info;
}

}  // namespace tb

// Each registered type needs its own: kTypeName is inherited, so a derived class without one would
// register under its base's name and Add would throw if both were registered. The macro leaves the
// access at public.
#define TB_COMPONENT_TYPE(Type) \
public:                         \
    static constexpr std::string_view kTypeName = #Type;

// For a class whose C++ name differs from the name scenes and scripts use.
#define TB_COMPONENT_TYPE_NAMED(Name) \
public:                               \
    static constexpr std::string_view kTypeName = Name;

// Initialising the constant calls TypeOf, which puts the type in the registry without other code
// naming it. Type must be a plain identifier, as it is pasted into the constant's name.
#define TB_REGISTER_COMPONENT(Type) \
    static const ::tb::TypeInfo& tb_registered_##Type [[maybe_unused]] = ::tb::TypeOf<Type>();
