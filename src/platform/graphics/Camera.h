#pragma once
// A camera: what part of the screen (or which texture) it draws, its projection and its
// world-to-camera matrix. Both matrices derive from the settings and the transform until
// code replaces them; Reset* goes back to the derived ones. The camera tagged "MainCamera"
// is Camera::main(). Cameras render by `depth`, lower first; before and after its render the
// engine calls OnPreRender and OnPostRender on every component of the camera's object.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

enum class CameraClear { Sky, Color, Depth, Nothing };

class Camera : public Component {
    TB_COMPONENT_TYPE(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    // The part of the screen drawn, 0..1, origin bottom-left.
    float viewportX = 0.0f, viewportY = 0.0f, viewportWidth = 1.0f, viewportHeight = 1.0f;
    CameraClear clear = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    LayerMask cullingMask{0xffffffffu};
    ViewShadows shadows = ViewShadows::Render;
    // Above 0: the camera draws into a texture of this size instead of the screen, shown by the
    // UI image on `targetImage` (if set). A picture shown on an image keeps `targetHeight` rows
    // and takes its width from the image's shape on the current screen, so it is never
    // stretched: `targetWidth` only says the shape until the render system has fitted it.
    int targetWidth = 0, targetHeight = 0;
    Ref<GameObject> targetImage;

    static void Reflect(TypeBuilder<Camera>& t);

    // The first live camera tagged "MainCamera"; nullptr when there is none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    bool rendersToTexture() const { return targetWidth > 0 && targetHeight > 0; }
    // The texture's size: the scene's, or the width fitted to the image it is shown on.
    glm::ivec2 targetSize() const { return {m_fittedWidth > 0 ? m_fittedWidth : targetWidth, targetHeight}; }
    // Set by the render system for a texture camera shown on an image; 0 goes back to `targetWidth`.
    void FitTargetWidth(int width) { m_fittedWidth = width; }
    // Pixels drawn on a screen of `screen` pixels (the texture's size for a texture camera).
    PixelRect PixelViewport(glm::ivec2 screen) const;
    float aspect() const;

    glm::mat4 projectionMatrix() const;
    void SetProjectionMatrix(const glm::mat4& m);
    void ResetProjectionMatrix() { m_customProjection = false; }
    glm::mat4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const glm::mat4& m);
    void ResetWorldToCameraMatrix() { m_customView = false; }
    // The projection derived from the settings and the current aspect.
    glm::mat4 DefaultProjection() const;

    // Screen pixels (origin top-left, y down) of a world point; z is its distance in front of
    // the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    // Set by the render system for a texture camera.
    TextureId targetTexture() const { return m_targetTexture; }
    void SetTarget(TargetId target, TextureId texture, unsigned owner);
    TargetId target(unsigned owner) const { return owner == m_targetOwner ? m_target : TargetId::None; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    glm::mat4 m_projection{1.0f}, m_view{1.0f};
    bool m_customProjection = false, m_customView = false;
    TargetId m_target = TargetId::None;
    TextureId m_targetTexture = TextureId::None;
    unsigned m_targetOwner = 0;
    int m_fittedWidth = 0;
};

}  // namespace tb
