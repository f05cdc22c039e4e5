#pragma once
// The navigation-marker HUD: every live NavigationTarget gets a marker with its distance in
// whole metres from the tracked `player` transform (the main camera when unset). A target in
// view shows where it is; one out of view (or behind the camera) is pinned to the screen
// edge in its direction with an arrow. Drawn over the 3D views, under the UI, from the main
// camera's final matrices of the frame.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/graphics/OverlayProvider.h"
#include "platform/nav/NavigationTarget.h"

namespace tb {

class Camera;

struct NavMarker {
    NavigationTarget* target = nullptr;
    glm::vec2 position{0.0f};  // screen pixels, y down: the marker's centre
    float distance = 0.0f;     // metres
    bool onScreen = false;
    glm::vec2 direction{0.0f};  // unit, from the screen centre, for pinned markers
};

// "12 m" (whole metres, rounded).
std::string DistanceText(float metres);

class NavigationHud : public Component, public OverlayProvider {
    TB_COMPONENT_TYPE(NavigationHud)
public:
    Ref<GameObject> player;
    float markerSize = 34.0f;  // pixels on a 720-pixel-high screen; scales with the height
    float edgeMargin = 48.0f;  // the same units

    static void Reflect(TypeBuilder<NavigationHud>& t);

    // The story switches this between the walker and the vehicle driven.
    void SetPlayer(GameObject* tracked) { player = Ref<GameObject>(tracked); }

    // The markers for a screen of `screen` pixels seen through `camera`.
    std::vector<NavMarker> ComputeMarkers(const Camera& camera, glm::ivec2 screen) const;
    void BuildOverlay(UiList& out, glm::ivec2 screen) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PaintMarker(UiList& out, const NavMarker& m, float scale) const;
    void Unregister();
    unsigned m_registeredWith = 0;  // the render system's serial
};

}  // namespace tb
