#pragma once
// The live components of each type someone has asked about, kept as they come and go, so a
// question asked every frame ("the live canvases") costs the size of its answer, not a walk
// of the world. A list starts on the first question about its type and is kept in scene order
// (the active scene's, then the persistent one's; parents before children, siblings and
// components in order), re-sorted only after it changed or the hierarchy moved.
#include <vector>

namespace tb {

class Component;
class Scene;
class TypeInfo;

class LiveRegistry {
public:
    // Null when nothing has asked about `type` yet.
    const std::vector<Component*>* Find(const TypeInfo& type, const Scene& active, const Scene& persistent);
    // Starts the list of `type` with its live components, already in scene order.
    void Track(const TypeInfo& type, std::vector<Component*> live);

    void Joined(Component& c);
    void Left(Component& c);
    // Objects moved in the hierarchy or between scenes: scene order may differ.
    void Moved();
    void Clear() { m_lists.clear(); }

private:
    struct List {
        const TypeInfo* type = nullptr;
        std::vector<Component*> members;
        bool sorted = true;
    };
    std::vector<List> m_lists;
};

}  // namespace tb
