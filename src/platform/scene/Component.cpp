/*
 * Hands a component's coroutines, delayed calls and enabled changes to the current World, passing
 * the component along so the World knows whose they are.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace tb {

Component::~Component() = default;

Transform& Component::transform() const {
    return m_object->transform();
}

std::string_view Component::typeName() const {
    return m_type ? std::string_view(m_type->name) : "Component";
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Outside a scene, or under an inactive object, the new value is only stored and the World is
    // not told.
    if (m_object && m_object->scene() && m_object->activeInHierarchy()) World::Current().EnabledChanged(*this);
}

void Component::StartCoroutine(Task task) {
    World::Current().StartCoroutine(*this, std::move(task));
}
void Component::StopAllCoroutines() {
    World::Current().StopCoroutines(*this);
}
void Component::Invoke(std::string_view operation, double delay) {
    World::Current().Invoke(*this, operation, delay);
}
void Component::CancelInvoke() {
    World::Current().CancelInvokes(*this);
}

}  // namespace tb
