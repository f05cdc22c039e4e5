#pragma once
// A loaded scene: its root objects in file order. The persistent scene holds the objects that
// survive scene loads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1);
    ~Scene();

    const std::string& name() const { return m_name; }
    int buildIndex() const { return m_buildIndex; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }

    // "/A/B/C" from this scene's roots; nullptr when any step is missing.
    GameObject* Find(std::string_view path) const;
    GameObject* FindRoot(std::string_view name) const;

    // Ownership moves; used by the loader and by re-parenting.
    GameObject& AddRoot(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> TakeRoot(GameObject& root);

private:
    std::string m_name;
    int m_buildIndex;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

// Each object of `scene` that is active itself and under active parents, parents first, in
// file order: the objects that come alive with the scene. It reads only the objects' own
// flags, so it serves a scene not yet linked or woken.
void VisitActive(const Scene& scene, const std::function<void(GameObject&)>& visit);

}  // namespace tb
