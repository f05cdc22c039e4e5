/*
 * Moves `next` along Waypoints, at most one step a frame, and rewrites the markers whenever it
 * moves.
 */
#include "timed/RouteGuide.h"

#include "platform/nav/NavigationTarget.h"
#include "timed/GameManager.h"

namespace tb {

namespace {
void ShowMarker(GameObject* object, bool on) {
    if (!object) return;
    if (auto* marker = object->GetComponent<NavigationTarget>()) marker->SetEnabled(on);
}
}  // namespace

void RouteGuide::Reflect(TypeBuilder<RouteGuide>& t) {
    t.Field("Waypoints", &RouteGuide::Waypoints);
    t.Field("Finish", &RouteGuide::Finish);
    t.Field("reach", &RouteGuide::reach);
    t.Field("next", &RouteGuide::next);
}

void RouteGuide::OnEnable() {
    ShowMarkers();
}

void RouteGuide::Update() {
    // Past the last waypoint nothing is measured any more, and the finish marker stays on.
    if (next >= Waypoints.Length()) return;
    const GameObject& vehicle = *GameManager::instance->Jeeps[GameManager::Vehicle()];
    glm::vec3 gap = Waypoints[next]->transform().position() - vehicle.transform().position();
    gap.y = 0;
    // With reach 10, a gap of (6, 3, 8) flattens to (6, 0, 8), length 10, and still counts as
    // passed.
    if (glm::length(gap) > reach) return;
    ++next;
    ShowMarkers();
}

void RouteGuide::ShowMarkers() {
    for (int i = 0; i < Waypoints.Length(); ++i) ShowMarker(Waypoints[i].get(), i == next);
    ShowMarker(Finish.get(), next >= Waypoints.Length());
}

TB_REGISTER_COMPONENT(RouteGuide)

}  // namespace tb
