#include "platform/nav/NavigationHud.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderSystem.h"

namespace tb {
namespace {

// Arrows from U+2190, by octant counter-clockwise from "right" (screen y down).
const char* ArrowFor(glm::vec2 d) {
    static const char* arrows[8] = {"\u2192", "\u2197", "\u2191", "\u2196", "\u2190", "\u2199", "\u2193", "\u2198"};
    float a = std::atan2(-d.y, d.x);  // y up for the angle
    int octant = static_cast<int>(std::lround(a / (glm::pi<float>() / 4.0f)));
    return arrows[(octant % 8 + 8) % 8];
}

}  // namespace

std::string DistanceText(float metres) {
    long whole = std::isfinite(metres) ? std::lround(std::max(0.0f, metres)) : 0;
    return fmt::format("{} m", whole);
}

void NavigationHud::Reflect(TypeBuilder<NavigationHud>& t) {
    t.Field("player", &NavigationHud::player);
    t.Field("markerSize", &NavigationHud::markerSize);
    t.Field("edgeMargin", &NavigationHud::edgeMargin);
}

std::vector<NavMarker> NavigationHud::ComputeMarkers(const Camera& camera, glm::ivec2 screen) const {
    std::vector<NavMarker> out;
    const glm::vec3 from = player ? player->transform().position() : camera.transform().position();
    const glm::vec2 size(screen);
    const glm::vec2 centre = size * 0.5f;
    const float margin = edgeMargin * size.y / 720.0f;
    const glm::vec2 half = glm::max(centre - glm::vec2(margin), glm::vec2(1.0f));
    for (NavigationTarget* t : NavigationTarget::all()) {
        NavMarker m;
        m.target = t;
        m.distance = glm::distance(from, t->transform().position());
        glm::vec3 s = camera.WorldToScreenPoint(t->markerPoint());
        glm::vec2 p(s.x, s.y);
        m.onScreen = s.z > camera.nearClipPlane && p.x >= centre.x - half.x && p.x <= centre.x + half.x &&
                     p.y >= centre.y - half.y && p.y <= centre.y + half.y;
        if (m.onScreen) {
            m.position = p;
        } else {
            glm::vec2 d = p - centre;
            // Straight behind the camera the projection gives no direction: point down.
            if (glm::dot(d, d) < 1e-6f) d = {0.0f, 1.0f};
            if (s.z <= camera.nearClipPlane && glm::length(d) < half.y) d = glm::normalize(d) * size.y;
            m.direction = glm::normalize(d);
            float k = std::min(half.x / std::max(std::abs(m.direction.x), 1e-6f),
                               half.y / std::max(std::abs(m.direction.y), 1e-6f));
            m.position = centre + m.direction * k;
        }
        out.push_back(m);
    }
    return out;
}

void NavigationHud::PaintMarker(UiList& out, const NavMarker& m, float scale) const {
    const float s = markerSize * scale;
    const Color c = m.target->color;
    const Color shade{0.0f, 0.0f, 0.0f, 0.55f};
    const glm::vec2 p = m.position;
    out.AddRect({p.x - s * 0.5f - 2.0f, p.y - s * 0.5f - 2.0f, s + 4.0f, s + 4.0f}, shade);
    out.AddRect({p.x - s * 0.5f, p.y - s * 0.5f, s, s}, c);
    out.AddRect({p.x - s * 0.3f, p.y - s * 0.3f, s * 0.6f, s * 0.6f}, {c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1.0f});
    if (!m.onScreen) {
        UiText arrow{ArrowFor(m.direction), {p.x, p.y - s * 0.42f}, s * 0.8f,
                     {1, 1, 1, 1},          FontStyle::Bold,        TextAlign::Center};
        out.AddText(arrow);
    }
    // Text goes on the side of the marker that faces the middle of the screen.
    const bool below = p.y < s * 2.5f || m.onScreen || m.direction.y < 0.5f;
    float y = below ? p.y + s * 0.6f : p.y - s * 0.6f - s * 0.7f;
    if (!m.target->label.empty() && below) {
        out.AddText({m.target->label, {p.x, y}, s * 0.5f, {1, 1, 1, 1}, FontStyle::Regular, TextAlign::Center});
        y += s * 0.55f;
    }
    out.AddText(
        {DistanceText(m.distance), {p.x + 1.5f, y + 1.5f}, s * 0.62f, shade, FontStyle::Bold, TextAlign::Center});
    out.AddText({DistanceText(m.distance), {p.x, y}, s * 0.62f, {1, 1, 1, 1}, FontStyle::Bold, TextAlign::Center});
}

void NavigationHud::BuildOverlay(UiList& out, glm::ivec2 screen) {
    if (!isActiveAndEnabled()) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const float scale = static_cast<float>(screen.y) / 720.0f;
    for (const NavMarker& m : ComputeMarkers(*cam, screen)) PaintMarker(out, m, scale);
}

void NavigationHud::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) {
        rs->AddOverlayProvider(this);
        m_registeredWith = rs->serial();
    }
}

void NavigationHud::Unregister() {
    RenderSystem* rs = RenderSystem::Current();
    if (rs && rs->serial() == m_registeredWith) rs->RemoveOverlayProvider(this);
    m_registeredWith = 0;
}

void NavigationHud::OnDisable() {
    Unregister();
}
void NavigationHud::OnDestroy() {
    Unregister();
}

TB_REGISTER_COMPONENT(NavigationHud)

}  // namespace tb
