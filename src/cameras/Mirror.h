#pragma once
// Turns its camera's picture into a mirror image: the projection is flipped left to right
// once, when created, and culling is inverted for exactly this camera's render so the same
// faces stay visible. Each enabling moves the camera to depth 1 at the end of that frame.
#include "platform/graphics/Camera.h"
#include "platform/scene/Coroutine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class Mirror : public Component {
    TB_COMPONENT_TYPE(Mirror)
public:
    static void Reflect(TypeBuilder<Mirror>& t);
    void Awake() override;
    void OnEnable() override;
    void OnPreRender() override;
    void OnPostRender() override;

private:
    void InvertCamera();
    Task FixDepth();
    Ref<Camera> cam;
};

}  // namespace tb
