#pragma once
// The navigation-marker HUD: every live NavigationTarget gets a marker with its distance in
// whole metres from the tracked `player` transform (the main camera when unset). A target in
// view shows where it is; one out of view (or behind the camera) is pinned to the edge of the
// safe area with an arrow turned towards it, a chevron in another colour when it is behind.
// The safe area is the screen less the HUD's insets, so a pinned marker never sits under a
// touch control or a read-out. Drawn over the 3D views, under the UI, from the main camera's
// final matrices of the frame.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/graphics/OverlayProvider.h"
#include "platform/nav/NavigationTarget.h"

namespace tb {

class Camera;

struct NavMarker {
    NavigationTarget* target = nullptr;
    glm::vec2 position{0.0f};   // screen pixels, y down: the marker's centre
    float distance = 0.0f;      // metres
    bool onScreen = false;      // in view and inside the safe area
    bool behind = false;        // behind the camera's near plane
    glm::vec2 direction{0.0f};  // unit, from the safe area's centre, for pinned markers
};

// Screen pixels, y down.
struct ScreenBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool Contains(glm::vec2 p, float slack = 0.0f) const {
        return p.x >= min.x - slack && p.x <= max.x + slack && p.y >= min.y - slack && p.y <= max.y + slack;
    }
};

// "12 m" (whole metres, rounded).
std::string DistanceText(float metres);

class NavigationHud : public Component, public OverlayProvider {
    TB_COMPONENT_TYPE(NavigationHud)
public:
    Ref<GameObject> player;
    float markerSize = 34.0f;  // pixels on a 720-pixel-high screen; scales with the height
    float edgeMargin = 48.0f;  // the same units
    // Kept clear for the HUD (touch controls, read-outs), the same units, from each edge; an
    // inset below `edgeMargin` counts as `edgeMargin`.
    float safeLeft = 0.0f, safeTop = 0.0f, safeRight = 0.0f, safeBottom = 0.0f;

    static void Reflect(TypeBuilder<NavigationHud>& t);

    // The story switches this between the walker and the vehicle driven.
    void SetPlayer(GameObject* tracked) { player = Ref<GameObject>(tracked); }

    // The markers for a screen of `screen` pixels seen through `camera`.
    std::vector<NavMarker> ComputeMarkers(const Camera& camera, glm::ivec2 screen) const;
    // Where marker centres may sit on a screen of `screen` pixels.
    ScreenBox SafeArea(glm::ivec2 screen) const;
    // The first live target's marker as the main camera sees it now on the current screen
    // (what the scenario runner reads); false without a camera or a target.
    bool FirstMarker(NavMarker& out) const;
    void BuildOverlay(UiList& out, glm::ivec2 screen) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PaintMarker(UiList& out, const NavMarker& m, const ScreenBox& safe, float screenWidth, float scale) const;
    void Unregister();
    unsigned m_registeredWith = 0;  // the render system's serial
};

}  // namespace tb
