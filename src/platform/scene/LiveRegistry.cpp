/*
 * Keeps one list of live components per tracked type and sorts a list only when it is asked for.
 * Joins, departures and moves edit the lists or drop their sorted flag, and the next lookup
 * rebuilds the sort keys. The component pointers are borrowed, not owned.
 */
#include "platform/scene/LiveRegistry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

namespace {
template <class Owned, class T>
std::uint32_t IndexIn(const std::vector<Owned>& list, const T* item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Owned& p) { return p.get() == item; });
    return static_cast<std::uint32_t>(it - list.begin());
}

// Compares as the depth-first walk meets the component: an object's own components (marked 0)
// before its children (their index plus one).
std::vector<std::uint32_t> OrderKey(const Component& c, const Scene& active, const Scene& persistent) {
    const GameObject& object = c.gameObject();
    std::vector<std::uint32_t> key{0, IndexIn(object.components(), &c)};
    const GameObject* o = &object;
    for (; o->parent(); o = o->parent()) key.push_back(IndexIn(o->parent()->children(), o) + 1);
    const Scene* scene = o->scene();
    key.push_back(scene ? IndexIn(scene->roots(), o) + 1 : 0);
    // Becomes the key's first element after the reversal, so the active scene's components sort
    // ahead of the persistent scene's, and both ahead of those in another scene or none.
    key.push_back(scene == &active ? 0 : scene == &persistent ? 1 : 2);
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

const std::vector<Component*>* LiveRegistry::Find(const TypeInfo& type, const Scene& active, const Scene& persistent) {
    auto it = std::find_if(m_lists.begin(), m_lists.end(), [&](const List& l) { return l.type == &type; });
    if (it == m_lists.end()) return nullptr;
    if (!it->sorted) {
        std::vector<std::pair<std::vector<std::uint32_t>, Component*>> keyed;
        keyed.reserve(it->members.size());
        for (Component* c : it->members) keyed.emplace_back(OrderKey(*c, active, persistent), c);
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < keyed.size(); ++i) it->members[i] = keyed[i].second;
        it->sorted = true;
    }
    // The pointer leads into m_lists: a later Track may move the lists, and Joined or Left edits
    // this one in place.
    return &it->members;
}

// For a type Find has just returned null for; a second list of the same type would stay hidden
// behind the first.
void LiveRegistry::Track(const TypeInfo& type, std::vector<Component*> live) {
    m_lists.push_back({&type, std::move(live), true});
}

void LiveRegistry::Joined(Component& c) {
    for (List& l : m_lists) {
        if (!l.type->isInstance(&c)) continue;
        l.members.push_back(&c);
        l.sorted = false;
    }
}

void LiveRegistry::Left(Component& c) {
    // Removal keeps the others' order.
    for (List& l : m_lists) std::erase(l.members, &c);
}

void LiveRegistry::Moved() {
    for (List& l : m_lists) l.sorted = l.members.size() < 2;
}

}  // namespace tb
