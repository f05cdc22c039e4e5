#pragma once
// A scene object: name, tag, layer, active flag, a transform in a parent/child hierarchy, and
// components. Active in hierarchy = active self and every parent active.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class Scene;
class World;

// Children kept as scene data until their parent is first active in hierarchy (the loader's
// "deferChildren"): a level that is never played never builds its scenery. Build adds them
// under `owner` unattached, their references linked in `world`, or adds nothing and returns
// what was wrong.
class DeferredChildren {
public:
    virtual ~DeferredChildren() = default;
    virtual std::string Build(GameObject& owner, World& world) = 0;
};

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Creates an object in the active scene (or under `parent`), live at once.
    static GameObject& Create(std::string name, GameObject* parent = nullptr);
    // Destroys at the end of the frame (after the callbacks of this frame have run).
    static void Destroy(GameObject& object);
    static void Destroy(Component& component);
    static void DontDestroyOnLoad(GameObject& object);

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    GameObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    GameObject* FindChild(std::string_view name) const;
    // Moves this object under `parent` (nullptr: a root of its scene), keeping its world pose.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    Scene* scene() const { return m_scene; }
    std::string Path() const;  // "/Root/Child"

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyQueued) return t;
        return nullptr;
    }
    // The component, or MissingReference when the object carries none (stops the operation).
    template <class T>
    T& RequireComponent() const {
        if (T* t = GetComponent<T>()) return *t;
        throw MissingReference(Path() + " carries no " + DemangledName(typeid(T).name()));
    }
    template <class T>
    T* GetComponentInChildren() const;
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(TypeOf<T>()));
    }
    Component& AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Scene building (loader, off the main thread): no lifecycle calls happen until the tree is
    // attached to a live scene.
    GameObject& AddChildUnattached(std::unique_ptr<GameObject> child);
    // Children past the first `keep`, built but never attached, go again (a build that failed).
    void DropUnattachedChildren(std::size_t keep);
    void DeferChildren(std::unique_ptr<DeferredChildren> children) { m_deferred = std::move(children); }
    bool hasDeferredChildren() const { return m_deferred != nullptr; }

private:
    friend class World;
    friend class Scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroyQueued = false;
    Transform m_transform{*this};
    GameObject* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    std::unique_ptr<DeferredChildren> m_deferred;
    unsigned long long m_deferredOrder = 0;  // the scene order its deferred children will take from
};

template <class T>
T* Component::GetComponent() const {
    return m_object->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (activeInHierarchy())
        if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_children)
        if (T* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace tb
