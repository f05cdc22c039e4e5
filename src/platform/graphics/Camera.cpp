/*
 * Keeps the list of enabled cameras and works out each one's pixel area, matrices and screen
 * projection. Viewport, aspect and the derived matrices are computed on every call, so they follow
 * the screen size and the transform without any refresh, unless a custom matrix has been set.
 * Enabling adds the camera to the list and has the render system prepare its target; disabling
 * only takes it off the list, and the target is released on destruction.
 */
#include "platform/graphics/Camera.h"

#include <cmath>

#include <glm/glm.hpp>

#include "platform/graphics/LiveList.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/render/CameraMath.h"
#include "platform/ui/UiImage.h"

namespace tb {
namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
LiveList<Camera>& Live() {
    static LiveList<Camera> list;
    return list;
}

CameraClear ParseClear(const std::string& s) {
    if (s == "sky") return CameraClear::Sky;
    if (s == "color") return CameraClear::Color;
    if (s == "depth") return CameraClear::Depth;
    if (s == "nothing") return CameraClear::Nothing;
    throw FieldTypeError("clearFlags is \"sky\", \"color\", \"depth\" or \"nothing\", got \"" + s + "\"");
}

std::string ClearName(CameraClear c) {
    switch (c) {
        case CameraClear::Sky:
            return "sky";
        case CameraClear::Color:
            return "color";
        case CameraClear::Depth:
            return "depth";
        case CameraClear::Nothing:
            return "nothing";
    }
    // Reached only by a value outside the enum; the cases above cover every named one.
    return "sky";
}

ViewShadows ParseShadows(const std::string& s) {
    if (s == "render") return ViewShadows::Render;
    if (s == "reuse") return ViewShadows::Reuse;
    if (s == "off") return ViewShadows::Off;
    throw FieldTypeError("shadows is \"render\", \"reuse\" or \"off\", got \"" + s + "\"");
}

std::string ShadowsName(ViewShadows v) {
    return v == ViewShadows::Render ? "render" : v == ViewShadows::Reuse ? "reuse" : "off";
}

}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
    t.Field("viewportX", &Camera::viewportX);
    t.Field("viewportY", &Camera::viewportY);
    t.Field("viewportWidth", &Camera::viewportWidth);
    t.Field("viewportHeight", &Camera::viewportHeight);
    // Scene data holds the setting as a word. An unknown word throws in ParseClear before the
    // assignment, so the camera keeps its former value.
    t.Property<std::string>(
        "clearFlags", [](Camera& c) { return ClearName(c.clear); },
        [](Camera& c, const std::string& s) { c.clear = ParseClear(s); });
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Property<std::string>(
        "shadows", [](Camera& c) { return ShadowsName(c.shadows); },
        [](Camera& c, const std::string& s) { c.shadows = ParseShadows(s); });
    t.Field("targetWidth", &Camera::targetWidth);
    t.Field("targetHeight", &Camera::targetHeight);
    t.Field("targetImage", &Camera::targetImage);
    // Has no setter: the aspect follows from the viewport and the screen or texture size.
    t.Property<float>("aspect", [](Camera& c) { return c.aspect(); });
}

Camera* Camera::main() {
    // Only enabled cameras are in the list, so a disabled one is passed over even if it has the
    // tag.
    for (Camera* c : Live().items())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Live().items();
}

PixelRect Camera::PixelViewport(glm::ivec2 screen) const {
    // A texture camera fills its whole texture: the viewport fields and the screen size play no
    // part.
    if (rendersToTexture()) return {0, 0, targetSize().x, targetSize().y};
    auto px = [](float f, int size) { return static_cast<int>(std::lround(glm::clamp(f, 0.0f, 1.0f) * size)); };
    PixelRect r;
    r.x = px(viewportX, screen.x);
    r.y = px(viewportY, screen.y);
    // Both edges are rounded and the width is their difference, so neighbouring views meet without
    // a gap or overlap. On a screen 101 wide, two halves become 0 to 51 and 51 to 101, widths 51
    // and 50; rounding each width alone would give 51 twice. Clamping the edge also cuts a view
    // that runs off the screen: x 0.75 with width 0.5 on 100 pixels is 25 wide.
    r.width = px(viewportX + viewportWidth, screen.x) - r.x;
    r.height = px(viewportY + viewportHeight, screen.y) - r.y;
    return r;
}

float Camera::aspect() const {
    PixelRect r = PixelViewport(RenderSettings::ScreenSize());
    // An empty viewport gives 1, which avoids dividing by a zero height.
    return r.IsEmpty() ? 1.0f : static_cast<float>(r.width) / static_cast<float>(r.height);
}

glm::mat4 Camera::DefaultProjection() const {
    return PerspectiveLH(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::projectionMatrix() const {
    // A custom projection is used as it stands, so it does not adapt when the aspect changes.
    return m_customProjection ? m_projection : DefaultProjection();
}

void Camera::SetProjectionMatrix(const glm::mat4& m) {
    m_projection = m;
    m_customProjection = true;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // While a custom view is set, moving the object does not move what the camera sees.
    if (m_customView) return m_view;
    const Transform& t = transform();
    return ViewFromPose(t.position(), t.rotation());
}

void Camera::SetWorldToCameraMatrix(const glm::mat4& m) {
    m_view = m;
    m_customView = true;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::ivec2 screen = rendersToTexture() ? targetSize() : RenderSettings::ScreenSize();
    PixelRect r = PixelViewport(screen);
    glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * eye;
    // Behind the camera the divide mirrors the point; flip it back so edge markers point the
    // right way.
    float w = std::abs(clip.w) < 1e-6f ? 1e-6f : std::abs(clip.w);
    // Clip x 1 with w -2 gives 0.5 here, where a plain divide would give -0.5. The lower limit of
    // 1e-6 on w keeps a point level with the camera from dividing by zero.
    glm::vec2 ndc = glm::vec2(clip) / w;
    float x = static_cast<float>(r.x) + (ndc.x * 0.5f + 0.5f) * static_cast<float>(r.width);
    // Viewports count y from the bottom, so the height is found upwards and turned over in the
    // result. On 600 rows with a full viewport, ndc y 0.5 gives 450 from the bottom, returned as
    // 150 from the top.
    float yUp = static_cast<float>(r.y) + (ndc.y * 0.5f + 0.5f) * static_cast<float>(r.height);
    return {x, static_cast<float>(screen.y) - yUp, eye.z};
}

// The owner is stored with the target because target() hands it back only to a caller passing the
// same number; others get None.
void Camera::SetTarget(TargetId target, TextureId texture, unsigned owner) {
    m_target = target;
    m_targetTexture = texture;
    m_targetOwner = owner;
}

void Camera::Awake() {
    // Until it has a picture the image shows nothing rather than its plain colour.
    if (GameObject* image = targetImage.get())
        if (auto* ui = image->GetComponent<UiImage>()) ui->AwaitPicture();
}

void Camera::OnEnable() {
    Live().Add(this);
    // The UI is painted from a list built before the cameras render: the image must know the
    // picture's texture by then for this frame to show what the camera draws.
    if (RenderSystem* rs = RenderSystem::Current()) rs->PrepareTarget(*this);
}
void Camera::OnDisable() {
    Live().Remove(this);
}

void Camera::OnDestroy() {
    // Repeated from OnDisable so that the list cannot keep a pointer to a camera that is going
    // away.
    Live().Remove(this);
    if (RenderSystem* rs = RenderSystem::Current()) rs->ReleaseTarget(*this);
}

TB_REGISTER_COMPONENT(Camera)

}  // namespace tb
