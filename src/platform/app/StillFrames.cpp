#include "platform/app/StillFrames.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEmitter.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

bool SameRect(const UiRect& a, const UiRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameItem(const UiItem& a, const UiItem& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == UiItem::Kind::Quad) {
        return SameRect(a.quad.rect, b.quad.rect) && a.quad.color == b.quad.color && a.quad.texture == b.quad.texture &&
               SameRect(a.quad.uv, b.quad.uv) && a.quad.radius == b.quad.radius;
    }
    return a.text.text == b.text.text && a.text.position == b.text.position && a.text.pixelSize == b.text.pixelSize &&
           a.text.color == b.text.color && a.text.style == b.text.style && a.text.align == b.text.align;
}

}  // namespace

std::optional<std::chrono::steady_clock::duration> StillFrameWake(bool drew, bool suspended, float timeScale,
                                                                  std::optional<double> gameSeconds) {
    // One due already (made this frame, so it runs in the next) keeps the beat: a call that
    // delays itself by nothing, again and again, must not turn the loop into a spin.
    if (drew || suspended || !(timeScale > 0.0f) || !gameSeconds || !std::isfinite(*gameSeconds) ||
        !(*gameSeconds > 0.0))
        return std::nullopt;
    const double seconds = *gameSeconds / static_cast<double>(timeScale);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool SameUi(const UiList& a, const UiList& b) {
    if (a.Size() != b.Size()) return false;
    for (std::size_t i = 0; i < a.Size(); ++i)
        if (!SameItem(a[i], b[i])) return false;
    return true;
}

bool StillFrames::ShouldDraw(bool events, bool screenshot) const {
    return events || screenshot || !m_drawn || m_changed || m_moving;
}

void StillFrames::Finished(const Picture& picture, bool drew) {
    if (drew) {
        m_ui = picture.ui;
        m_scene = picture.scene;
        m_drawn = true;
        m_changed = false;
    } else if (!m_changed) {
        m_changed = picture.scene != m_scene || !SameUi(picture.ui, m_ui);
    }
    if (picture.restructured) m_changed = true;
    // Particles are not compared: they count as still only while the world stands.
    m_moving = picture.particles && picture.timeScale > 0;
}

}  // namespace tb

namespace tb {

void StillFrames::FinishedLive(const UiList& ui, bool drew, bool restructured) {
    m_liveScene.clear();
    const auto add = [this](const auto& v) {
        const float* p = glm::value_ptr(v);
        m_liveScene.insert(m_liveScene.end(), p, p + sizeof(v) / sizeof(float));
    };
    for (const Camera* c : Camera::allCameras()) add(c->projectionMatrix() * c->worldToCameraMatrix());
    for (const MeshRenderer* m : MeshRenderer::all()) {
        add(m->transform().localToWorldMatrix());
        add(m->color);
        add(m->size);
    }
    Finished({ui, m_liveScene, !ParticleEmitter::all().empty(), Time::timeScale(), restructured}, drew);
}

}  // namespace tb
