#include "platform/app/ScenarioTargets.h"

#include <fmt/format.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace tb {

using namespace scenario;

namespace {

bool IsObjectPseudo(std::string_view m) {
    return m == "active" || m == "activeInHierarchy" || m == "name" || m == "tag" || m == "layer" || m == "position" ||
           m == "eulerAngles" || m == "localPosition";
}

const TypeInfo& TypeNamed(const std::string& name) {
    const TypeInfo* t = TypeRegistry::Find(name);
    if (!t) throw ScriptError(fmt::format("unknown type {}", name));
    return *t;
}

Value ObjectPseudo(GameObject& o, std::string_view m) {
    if (m == "active") return Value(o.activeSelf());
    if (m == "activeInHierarchy") return Value(o.activeInHierarchy());
    if (m == "name") return Value(o.name());
    if (m == "tag") return Value(o.tag());
    if (m == "layer") return Value(o.layer());
    if (m == "position") return Value(o.transform().position());
    if (m == "eulerAngles") return Value(o.transform().eulerAngles());
    return Value(o.transform().localPosition());
}

// A member of a component kind read through the object that carries it (`/Label.text`).
std::pair<Component*, const FieldInfo*> FieldOnObject(GameObject& o, std::string_view m) {
    for (const auto& c : o.components())
        if (const FieldInfo* f = c->type().FindField(m)) return {c.get(), f};
    return {nullptr, nullptr};
}

struct Walker {
    Resolved r;
    std::string where;  // the target so far, for messages

    void Object(GameObject* o) {
        r = Resolved{};
        r.object = o;
        r.value = Value(Ref<GameObject>(o));
    }
    void OfComponent(Component* c) {
        r = Resolved{};
        r.component = c;
        r.object = &c->gameObject();
        r.value = Value(Ref<Component>(c));
    }
    void Deref() {
        if (r.object || r.component) return;
        if (r.value.Is<Ref<GameObject>>()) {
            GameObject* o = r.value.As<Ref<GameObject>>().get();
            if (!o) throw ScriptFailure(fmt::format("{} is a missing object (dead or empty reference)", where));
            Object(o);
        } else if (r.value.Is<Ref<Component>>()) {
            Component* c = r.value.As<Ref<Component>>().get();
            if (!c) throw ScriptFailure(fmt::format("{} is a missing component (dead or empty reference)", where));
            OfComponent(c);
        } else {
            throw ScriptError(fmt::format("{} is {}, not an object or component", where, r.value.KindName()));
        }
    }
    void Member(const std::string& m) {
        Deref();
        Resolved next;
        next.member = m;
        if (r.component) {
            Component* c = r.component;
            next.ownerComponent = c;
            next.ownerObject = &c->gameObject();
            if (m == "enabled") {
                next.value = Value(c->enabled());
            } else if (m == "gameObject") {
                Object(&c->gameObject());
                return;
            } else if (const FieldInfo* f = c->type().FindField(m)) {
                next.field = f;
                next.value = f->get(c);
            } else {
                throw ScriptError(fmt::format("{} has no field {}", c->type().name, m));
            }
        } else {
            GameObject* o = r.object;
            next.ownerObject = o;
            if (IsObjectPseudo(m)) {
                next.value = ObjectPseudo(*o, m);
            } else if (auto [c, f] = FieldOnObject(*o, m); f) {
                next.ownerComponent = c;
                next.field = f;
                next.value = f->get(c);
            } else {
                throw ScriptError(fmt::format("{} has no field {} on any of its components", o->Path(), m));
            }
        }
        r = next;
    }
    void Index(int i) {
        const ValueArray* items = r.value.AsArray();
        if (!items) throw ScriptError(fmt::format("{} is {}, not an array", where, r.value.KindName()));
        if (i < 0 || i >= static_cast<int>(items->size()))
            throw ScriptFailure(fmt::format("{}[{}] is outside the array of {}", where, i, items->size()));
        Value v = (*items)[static_cast<std::size_t>(i)];
        r = Resolved{};
        r.value = v;
    }
    void ComponentOf(const std::string& typeName) {
        const TypeInfo& t = TypeNamed(typeName);
        Deref();
        GameObject* o = r.object;
        Component* c = o->GetComponent(t);
        if (!c) throw ScriptFailure(fmt::format("{} has no {}", o->Path(), typeName));
        OfComponent(c);
    }
};

}  // namespace

void CheckTargetStatically(const Target& target) {
    if (target.rootKind == TargetRootKind::Type) {
        const TypeInfo& t = TypeNamed(target.typeName);
        if (!target.steps.empty())
            if (auto* m = std::get_if<MemberStep>(&target.steps.front()))
                if (m->name != "enabled" && m->name != "gameObject" && !t.FindField(m->name))
                    throw ScriptError(fmt::format("{} has no field {}", t.name, m->name));
    }
    for (const TargetStep& s : target.steps)
        if (auto* c = std::get_if<ComponentStep>(&s)) TypeNamed(c->typeName);
}

Resolved ResolveTarget(const Target& target) {
    World& world = World::Current();
    Walker w;
    std::size_t first = 0;
    if (target.rootKind == TargetRootKind::Type) {
        const TypeInfo& t = TypeNamed(target.typeName);
        w.where = target.typeName;
        Component* live = world.LiveComponent(t);
        if (!live) {
            // A class-level field reads with no live component.
            auto* m = target.steps.empty() ? nullptr : std::get_if<MemberStep>(&target.steps.front());
            const FieldInfo* f = m ? t.FindField(m->name) : nullptr;
            if (!f || !f->isStatic) throw ScriptFailure(fmt::format("no live {}", t.name));
            w.r.value = f->get(nullptr);
            w.r.field = f;
            w.r.member = m->name;
            first = 1;
        } else {
            w.OfComponent(live);
        }
    } else {
        std::string path;
        for (const std::string& name : target.path) path += "/" + name;
        GameObject* o = world.Find(path);
        if (!o) throw ScriptFailure(fmt::format("no object {}", path));
        w.where = path;
        w.Object(o);
    }
    for (std::size_t i = first; i < target.steps.size(); ++i) {
        const TargetStep& s = target.steps[i];
        if (auto* m = std::get_if<MemberStep>(&s))
            w.Member(m->name);
        else if (auto* x = std::get_if<IndexStep>(&s))
            w.Index(x->index);
        else
            w.ComponentOf(std::get<ComponentStep>(s).typeName);
        w.where += scenario::ToString(s);
    }
    // A reference field names its object (or component) too, for active, press and the like.
    if (!w.r.object && !w.r.component) {
        if (w.r.value.Is<Ref<GameObject>>()) {
            w.r.object = w.r.value.As<Ref<GameObject>>().get();
        } else if (w.r.value.Is<Ref<Component>>()) {
            w.r.component = w.r.value.As<Ref<Component>>().get();
            if (w.r.component) w.r.object = &w.r.component->gameObject();
        }
    }
    return w.r;
}

namespace {
// `set FIELD[N] VALUE`: one entry of an array field, the rest kept.
void SetEntry(const Target& target, const Value& value) {
    Target whole = target;
    const int index = std::get<IndexStep>(whole.steps.back()).index;
    whole.steps.pop_back();
    Resolved r = ResolveTarget(whole);
    const ValueArray* items = r.value.AsArray();
    if (!r.field || !r.field->set || !items) throw ScriptError("set needs a field: TARGET.member or TARGET.member[N]");
    if (index < 0 || index >= static_cast<int>(items->size()))
        throw ScriptFailure(fmt::format("{}[{}] is outside the array of {}", r.member, index, items->size()));
    ValueArray changed = *items;
    changed[static_cast<std::size_t>(index)] = value;
    try {
        r.field->set(r.ownerComponent, Value::Array(std::move(changed)));
    } catch (const FieldTypeError& e) {
        throw ScriptError(fmt::format("set {}[{}]: {}", r.member, index, e.what()));
    }
}
}  // namespace

void SetTarget(const Target& target, const Value& value) {
    if (target.steps.size() >= 2 && std::holds_alternative<IndexStep>(target.steps.back()) &&
        std::holds_alternative<MemberStep>(target.steps[target.steps.size() - 2]))
        return SetEntry(target, value);
    if (target.steps.empty() || !std::holds_alternative<MemberStep>(target.steps.back()))
        throw ScriptError("set needs a field: TARGET.member or TARGET.member[N]");
    Resolved r = ResolveTarget(target);
    const std::string& m = r.member;
    try {
        if (r.field) {
            if (!r.field->set) throw ScriptError(fmt::format("{} is read-only", m));
            r.field->set(r.ownerComponent, value);
        } else if (r.ownerComponent && m == "enabled") {
            r.ownerComponent->SetEnabled(FieldTraits<bool>::FromValue(value));
        } else if (r.ownerObject) {
            GameObject& o = *r.ownerObject;
            if (m == "active")
                o.SetActive(FieldTraits<bool>::FromValue(value));
            else if (m == "name")
                o.SetName(FieldTraits<std::string>::FromValue(value));
            else if (m == "tag")
                o.SetTag(FieldTraits<std::string>::FromValue(value));
            else if (m == "layer")
                o.SetLayer(FieldTraits<int>::FromValue(value));
            else if (m == "position")
                o.transform().SetPosition(FieldTraits<glm::vec3>::FromValue(value));
            else if (m == "localPosition")
                o.transform().SetLocalPosition(FieldTraits<glm::vec3>::FromValue(value));
            else if (m == "eulerAngles")
                o.transform().SetEulerAngles(FieldTraits<glm::vec3>::FromValue(value));
            else
                throw ScriptError(fmt::format("{} cannot be set", m));
        } else {
            throw ScriptError(fmt::format("{} cannot be set", m));
        }
    } catch (const FieldTypeError& e) {
        throw ScriptError(fmt::format("set {}: {}", m, e.what()));
    } catch (const std::out_of_range& e) {
        throw ScriptError(fmt::format("set {}: {}", m, e.what()));
    }
}

Component* ComponentAt(const Resolved& r, std::string_view typeName) {
    if (r.component && r.component->type().name == typeName) return r.component;
    GameObject* o = r.object;
    if (!o && r.value.Is<Ref<GameObject>>()) o = r.value.As<Ref<GameObject>>().get();
    if (!o && r.value.Is<Ref<Component>>())
        if (Component* c = r.value.As<Ref<Component>>().get()) o = &c->gameObject();
    if (!o) return nullptr;
    const TypeInfo* t = TypeRegistry::Find(typeName);
    return t ? o->GetComponent(*t) : nullptr;
}

}  // namespace tb
