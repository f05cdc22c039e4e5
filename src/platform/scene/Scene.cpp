/*
 * Owns a scene's root objects and finds or walks objects from them. Paths are resolved one name at
 * a time, roots first and then child by child; ownership enters and leaves through the root list.
 * The active walk uses its own stack instead of recursion.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <iterator>

#include "platform/scene/GameObject.h"

namespace tb {

Scene::Scene(std::string name, int buildIndex) : m_name(std::move(name)), m_buildIndex(buildIndex) {}
Scene::~Scene() = default;

// A root queued for destruction no longer answers to its name, so a live one of the same name
// after it is found instead.
GameObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : m_roots)
        if (root->name() == name && !root->m_destroyQueued) return root.get();
    return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    std::size_t slash = path.find('/');
    GameObject* current = FindRoot(path.substr(0, slash));
    while (current && slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
        slash = path.find('/');
        current = current->FindChild(path.substr(0, slash));
    }
    return current;
}

GameObject& Scene::AddRoot(std::unique_ptr<GameObject> root) {
    root->m_parent = nullptr;
    m_roots.push_back(std::move(root));
    return *m_roots.back();
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject& root) {
    // From the back: an unload takes the last root each time, which then costs nothing to find.
    auto it = std::find_if(m_roots.rbegin(), m_roots.rend(), [&](const auto& r) { return r.get() == &root; });
    if (it == m_roots.rend()) return nullptr;
    std::unique_ptr<GameObject> taken = std::move(*it);
    // A reverse iterator's base is one past its element, so stepping on once makes the base land
    // on the element itself.
    m_roots.erase(std::next(it).base());
    return taken;
}

void VisitActive(const Scene& scene, const std::function<void(GameObject&)>& visit) {
    std::vector<GameObject*> stack;
    // Pushed last to first, so that the first root is popped first.
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf()) continue;
        visit(*o);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
}

}  // namespace tb
