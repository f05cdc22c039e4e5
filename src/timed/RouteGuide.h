#pragma once
// Points the navigation HUD at the next waypoint of a timed level's route, and at the finish
// once every waypoint is passed: only the marker (NavigationTarget) of the next one is on.
// A waypoint counts as passed when the driven vehicle comes within `reach` metres of it,
// measured flat, so a jump or a dip does not miss it.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class RouteGuide : public Component {
    TB_COMPONENT_TYPE(RouteGuide)
public:
    Array<Ref<GameObject>> Waypoints;
    Ref<GameObject> Finish;
    float reach = 10.0f;
    int next = 0;  // index into Waypoints; Waypoints.Length() once only the finish is left

    static void Reflect(TypeBuilder<RouteGuide>& t);
    void OnEnable() override;
    void Update() override;

private:
    void ShowMarkers();
};

}  // namespace tb
