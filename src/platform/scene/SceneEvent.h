#pragma once
// A scene-configured event: an ordered list of listener calls (a component operation with an
// optional fixed argument), fired in list order.
#include <string>
#include <vector>

#include "platform/scene/Value.h"

namespace tb {

class TypeInfo;
struct OpInfo;

struct EventListener {
    Ref<GameObject> target;     // the object whose component of `type` is called, or
    bool liveInstance = false;  // the type's live component (its static instance)
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    Value argument;           // empty when the operation takes none
    std::string description;  // "UIManager.LevelComp on /Canvas/HUD", for log lines
};

class SceneEvent {
public:
    void AddListener(EventListener listener) { m_listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_listeners.clear(); }
    const std::vector<EventListener>& listeners() const { return m_listeners; }
    // Runs every listener in order; a listener that fails writes one log line and the next
    // one runs.
    void Invoke() const;

private:
    std::vector<EventListener> m_listeners;
};

}  // namespace tb
