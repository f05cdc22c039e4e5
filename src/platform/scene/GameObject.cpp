/*
 * Keeps the object tree, in which a parent, or the scene for a root, owns each object through a
 * unique_ptr. Linking a child sets its parent pointer first, then tells the transform, then hands
 * over ownership. Activation changes and added components reach the World only once the object has
 * a scene, so a tree can be built without one and attached later.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/scene/World.h"

namespace tb {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components, so no component outlives an object it refers to.
    m_children.clear();
    // Left to the implicit member destruction, this would go first, as m_components is declared
    // after m_children.
    m_components.clear();
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    World& world = World::Current();
    auto made = std::make_unique<GameObject>(std::move(name));
    // Moving the unique_ptr does not move the object, so this pointer stays good once the parent
    // or scene owns it.
    GameObject* raw = made.get();
    if (parent) {
        raw->m_parent = parent;
        raw->m_transform.JoinedParent();
        parent->m_children.push_back(std::move(made));
        raw->m_scene = nullptr;
        if (parent->m_scene) {
            raw->m_scene = parent->m_scene;
            world.AttachTree(*raw);
        }
    } else {
        world.activeScene().AddRoot(std::move(made));
        raw->m_scene = &world.activeScene();
        world.AttachTree(*raw);
    }
    return *raw;
}

void GameObject::Destroy(GameObject& object) {
    World::Current().QueueDestroy(object);
}
void GameObject::Destroy(Component& component) {
    World::Current().QueueDestroy(component);
}
void GameObject::DontDestroyOnLoad(GameObject& object) {
    World::Current().MakePersistent(object);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is not 0 to 31");
    if (layer != m_layer) m_transform.Touch();
    m_layer = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // The object's own flag may change nothing: under an inactive parent both `was` and `now` are
    // false, and the World is not called.
    const bool was = activeInHierarchy();
    m_activeSelf = active;
    if (!m_scene) return;
    const bool now = activeInHierarchy();
    if (was == now) return;
    if (now)
        World::Current().Activated(*this);
    else
        World::Current().Deactivated(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : m_children)
        if (child->m_name == name && !child->m_destroyQueued) return child.get();
    return nullptr;
}

namespace {
// A free function cannot reach the private m_scene, so the write comes in as a function; the
// lambda in SetParent has a member's access.
void SetSceneOfTree(GameObject& root, Scene* scene, void (*setter)(GameObject&, Scene*)) {
    setter(root, scene);
    for (const auto& child : root.children()) SetSceneOfTree(*child, scene, setter);
}
}  // namespace

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // Meeting this object on the way up means the move would close a loop. The check comes before
    // any change, so a refusal leaves the tree as it was.
    for (GameObject* p = parent; p; p = p->m_parent)
        if (p == this) throw std::invalid_argument("an object cannot become its own descendant");
    // Pose and activity depend on the parents, so both are read before the old link is cut.
    const glm::vec3 pos = m_transform.position();
    const glm::quat rot = m_transform.rotation();
    const bool was = activeInHierarchy();

    std::unique_ptr<GameObject> self;
    m_transform.LeavingParent();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
        // Ownership moves to `self` before the erase, which would otherwise destroy this object.
        self = std::move(*it);
        siblings.erase(it);
    } else if (m_scene) {
        self = m_scene->TakeRoot(*this);
    }
    if (!self) throw std::logic_error("SetParent on an object that is not in a scene or under a parent");

    Scene* scene = parent ? parent->m_scene : m_scene;
    m_parent = parent;
    m_transform.JoinedParent();
    if (parent)
        parent->m_children.push_back(std::move(self));
    else
        scene->AddRoot(std::move(self));
    SetSceneOfTree(*this, scene, [](GameObject& o, Scene* s) { o.m_scene = s; });
    if (worldPositionStays) m_transform.SetPositionAndRotation(pos, rot);

    if (!m_scene) return;
    if (World* world = World::TryCurrent()) world->Reparented();
    const bool now = activeInHierarchy();
    if (was != now) {
        if (now)
            World::Current().Activated(*this);
        else
            World::Current().Deactivated(*this);
    }
}

std::string GameObject::Path() const {
    std::string path = "/" + m_name;
    // Parents are put in front one at a time: "/Child" becomes "/Root/Child".
    for (const GameObject* p = m_parent; p; p = p->m_parent) path.insert(0, "/" + p->m_name);
    return path;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : m_components)
        if (!c->m_destroyQueued && type.isInstance(c.get())) return c.get();
    return nullptr;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) throw std::invalid_argument("cannot add a component of abstract type " + type.name);
    std::unique_ptr<Component> made = type.create();
    // Set after the constructor has run, so a component's constructor cannot use gameObject() or
    // type(); both are in place before the World hears of it.
    made->m_object = this;
    made->m_type = &type;
    Component& c = *made;
    m_components.push_back(std::move(made));
    if (m_scene) World::Current().ComponentAdded(c);
    return c;
}

GameObject& GameObject::AddChildUnattached(std::unique_ptr<GameObject> child) {
    child->m_parent = this;
    child->m_transform.JoinedParent();
    m_children.push_back(std::move(child));
    return *m_children.back();
}

void GameObject::DropUnattachedChildren(std::size_t keep) {
    // New children are appended, so the first `keep` are the older ones: with 3 kept out of 8, the
    // last 5 are destroyed.
    if (m_children.size() > keep)
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(keep), m_children.end());
}

}  // namespace tb
