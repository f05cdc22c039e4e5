#include "cameras/Mirror.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/RenderSettings.h"

namespace tb {

void Mirror::Reflect(TypeBuilder<Mirror>&) {}

void Mirror::Awake() {
    InvertCamera();
}

void Mirror::OnEnable() {
    StartCoroutine(FixDepth());
}

void Mirror::InvertCamera() {
    cam = Ref<Camera>(GetComponent<Camera>());
    if (!cam) return;
    cam->ResetWorldToCameraMatrix();
    cam->ResetProjectionMatrix();
    const glm::mat4 p = cam->projectionMatrix();
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    cam->SetProjectionMatrix(p * s);
}

Task Mirror::FixDepth() {
    co_await Wait::EndOfFrame();
    if (!cam) co_return;
    cam->depth = 1.0f;
}

// The flipped projection reverses every triangle's winding; inverting culling for this render
// only keeps the visible faces and leaves the other cameras alone.
void Mirror::OnPreRender() {
    RenderSettings::SetInvertCulling(true);
}
void Mirror::OnPostRender() {
    RenderSettings::SetInvertCulling(false);
}

TB_REGISTER_COMPONENT(Mirror)

}  // namespace tb
