/*
 * Fires an event's listeners in order, finding each one's component afresh at the time of the
 * call.
 */
#include "platform/scene/SceneEvent.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace tb {

void SceneEvent::Invoke() const {
    // Copied: a listener may change this event's list.
    const std::vector<EventListener> listeners = m_listeners;
    for (const EventListener& l : listeners) {
        Component* c = l.liveInstance ? World::Current().LiveComponent(*l.type)
                                      : (l.target ? l.target->GetComponent(*l.type) : nullptr);
        // Nothing to call on: the target object is gone or lacks the type, or no live instance
        // exists. The rest still run.
        if (!c) {
            Log::Write(fmt::format("Event listener {}: its target is missing", l.description));
            continue;
        }
        World::Current().Guard(*c, l.op->name, [&] { l.op->call(*c, l.argument); });
    }
}

}  // namespace tb
