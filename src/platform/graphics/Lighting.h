#pragma once
// The scene's sun and sky. The first live Light is the directional light, shining along its
// object's forward axis; the first live Environment sets sky, ambient light and fog. Without
// them the renderer's defaults hold (a clear midday).
#include <vector>

#include "platform/render/Environment.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class Light : public Component {
    TB_COMPONENT_TYPE(Light)
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowDistance = 70.0f;  // width of the shadowed square in front of the camera

    static void Reflect(TypeBuilder<Light>& t);
    static Light* current();
    void OnEnable() override;
    void OnDisable() override;
};

class WorldEnvironment : public Component {
    TB_COMPONENT_TYPE_NAMED("Environment")
public:
    Color skyZenith{0.22f, 0.45f, 0.82f, 1.0f};
    Color skyHorizon{0.70f, 0.80f, 0.92f, 1.0f};
    Color skyGround{0.42f, 0.44f, 0.45f, 1.0f};
    bool sun = true;
    Color ambientSky{0.42f, 0.47f, 0.56f, 1.0f};
    Color ambientGround{0.28f, 0.25f, 0.22f, 1.0f};
    bool fog = true;
    Color fogColor{0.70f, 0.80f, 0.92f, 1.0f};
    float fogStart = 80.0f;
    float fogEnd = 450.0f;

    static void Reflect(TypeBuilder<WorldEnvironment>& t);
    static WorldEnvironment* current();
    void OnEnable() override;
    void OnDisable() override;
};

// The renderer's environment from the live Light and Environment components.
Environment CurrentEnvironment();

}  // namespace tb
