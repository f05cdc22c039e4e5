#pragma once
// The world's light, sky and fog, set once a frame (or when they change).
#include <glm/vec3.hpp>

#include "platform/render/RenderTypes.h"

namespace tb {

struct DirectionalLight {
    glm::vec3 direction{0.35f, -0.8f, 0.45f};  // the way the light travels; need not be unit
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
};

struct SkyGradient {
    Color zenith{0.22f, 0.45f, 0.82f, 1.0f};
    Color horizon{0.70f, 0.80f, 0.92f, 1.0f};
    Color ground{0.42f, 0.44f, 0.45f, 1.0f};
    bool sun = true;  // a disc where the light comes from
};

struct Fog {
    bool enabled = true;
    Color color{0.70f, 0.80f, 0.92f, 1.0f};
    float start = 80.0f;  // metres from the eye, linear ramp
    float end = 450.0f;
};

struct Environment {
    DirectionalLight light;
    Color ambientSky{0.42f, 0.47f, 0.56f, 1.0f};
    Color ambientGround{0.28f, 0.25f, 0.22f, 1.0f};
    SkyGradient sky;
    Fog fog;
    // The shadow map covers a square this wide in front of the camera that renders it.
    float shadowDistance = 70.0f;
};

}  // namespace tb
