#include "platform/nav/NavigationHud.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/nav/NavArrow.h"
#include "platform/render/text/TextLayout.h"

namespace tb {
namespace {

const Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
// A target behind the camera is amber, whatever its own colour, so a turn-round reads at a glance.
const Color kBehind{1.0f, 0.69f, 0.13f, 1.0f};

// One quad the overlay rounds and smooths, instead of a disc built from strips.
void FillDisc(UiList& out, glm::vec2 centre, float radius, const Color& color) {
    out.AddQuad(
        {{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, color, TextureId::None, {0, 0, 1, 1}, radius});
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
    t.Field("safeLeft", &NavigationHud::safeLeft);
    t.Field("safeTop", &NavigationHud::safeTop);
    t.Field("safeRight", &NavigationHud::safeRight);
    t.Field("safeBottom", &NavigationHud::safeBottom);
    // The first target's marker, for scenarios: where it is and how it looks.
    auto first = [](const NavigationHud& h) {
        NavMarker m;
        if (!h.FirstMarker(m)) throw MissingReference("no navigation target is live, or there is no main camera");
        return m;
    };
    t.Property<bool>("markerOnScreen", [first](NavigationHud& h) { return first(h).onScreen; });
    t.Property<bool>("markerBehind", [first](NavigationHud& h) { return first(h).behind; });
    t.Property<bool>("markerInSafeArea", [first](NavigationHud& h) {
        return h.SafeArea(RenderSettings::ScreenSize()).Contains(first(h).position, 0.5f);
    });
    // Screen degrees the pinned arrow points, 0 to 360: 0 right, 90 down, 180 left, 270 up.
    t.Property<float>("markerAngle", [first](NavigationHud& h) {
        const glm::vec2 d = first(h).direction;
        const float a = glm::degrees(std::atan2(d.y, d.x));
        return a < 0.0f ? a + 360.0f : a;
    });
    t.Property<glm::vec3>("markerPosition", [first](NavigationHud& h) {
        const glm::vec2 p = first(h).position;
        return glm::vec3(p, 0.0f);
    });
}

ScreenBox NavigationHud::SafeArea(glm::ivec2 screen) const {
    const glm::vec2 size(screen);
    const float unit = size.y / 720.0f;
    auto inset = [&](float v) { return std::max(v, edgeMargin) * unit; };
    ScreenBox box{{inset(safeLeft), inset(safeTop)}, {size.x - inset(safeRight), size.y - inset(safeBottom)}};
    // Insets that leave no room shrink to the middle rather than turn the box inside out.
    for (int i = 0; i < 2; ++i)
        if (box.max[i] < box.min[i]) box.min[i] = box.max[i] = (box.min[i] + box.max[i]) * 0.5f;
    return box;
}

bool NavigationHud::FirstMarker(NavMarker& out) const {
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const std::vector<NavMarker> markers = ComputeMarkers(*cam, RenderSettings::ScreenSize());
    if (markers.empty()) return false;
    out = markers.front();
    return true;
}

std::vector<NavMarker> NavigationHud::ComputeMarkers(const Camera& camera, glm::ivec2 screen) const {
    std::vector<NavMarker> out;
    const glm::vec3 from = player ? player->transform().position() : camera.transform().position();
    const ScreenBox safe = SafeArea(screen);
    const glm::vec2 centre = (safe.min + safe.max) * 0.5f;
    const glm::vec2 half = glm::max((safe.max - safe.min) * 0.5f, glm::vec2(1.0f));
    const float far = static_cast<float>(std::max(screen.x, screen.y));
    for (NavigationTarget* t : NavigationTarget::all()) {
        NavMarker m;
        m.target = t;
        m.distance = glm::distance(from, t->transform().position());
        glm::vec3 s = camera.WorldToScreenPoint(t->markerPoint());
        glm::vec2 p(s.x, s.y);
        m.behind = s.z <= camera.nearClipPlane;
        m.onScreen = !m.behind && safe.Contains(p);
        if (m.onScreen) {
            m.position = p;
        } else {
            glm::vec2 d = p - centre;
            // Straight behind the camera the projection gives no direction: point down.
            if (glm::dot(d, d) < 1e-6f) d = {0.0f, 1.0f};
            // Behind, the projection of a point near the view axis lands near the middle:
            // push it out so that it pins to an edge in its direction.
            if (m.behind && glm::length(d) < far) d = glm::normalize(d) * far;
            m.direction = glm::normalize(d);
            float k = std::min(half.x / std::max(std::abs(m.direction.x), 1e-6f),
                               half.y / std::max(std::abs(m.direction.y), 1e-6f));
            m.position = centre + m.direction * k;
        }
        out.push_back(m);
    }
    return out;
}

void NavigationHud::PaintMarker(UiList& out, const NavMarker& m, const ScreenBox& safe, float screenWidth,
                                float scale) const {
    const float s = markerSize * scale;
    const Color c = m.target->color;
    const glm::vec2 p = m.position;
    if (m.onScreen) {
        out.AddRect({p.x - s * 0.5f - 2.0f, p.y - s * 0.5f - 2.0f, s + 4.0f, s + 4.0f}, kShade);
        out.AddRect({p.x - s * 0.5f, p.y - s * 0.5f, s, s}, c);
        out.AddRect({p.x - s * 0.3f, p.y - s * 0.3f, s * 0.6f, s * 0.6f},
                    {c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1.0f});
    } else if (m.behind) {
        // Dark disc, amber ring and a double chevron: "turn round", distinct from beside.
        FillDisc(out, p, s * 0.62f, kBehind);
        FillDisc(out, p, s * 0.52f, {0.1f, 0.07f, 0.02f, 0.9f});
        FillParts(out, ChevronParts(p + m.direction * (s * 0.16f), m.direction, s * 0.5f), kBehind);
        FillParts(out, ChevronParts(p - m.direction * (s * 0.16f), m.direction, s * 0.5f), kBehind);
    } else {
        FillDisc(out, p, s * 0.62f, kShade);
        FillDisc(out, p, s * 0.56f, c);
        FillParts(out, ArrowParts(p + m.direction * (s * 0.05f), m.direction, s * 0.78f), {1, 1, 1, 1});
    }
    // The label and distance go below the marker while that stays inside the safe area, else
    // above it, so they never run under the controls.
    const bool hasLabel = !m.target->label.empty();
    const float textHeight = s * 0.62f + (hasLabel ? s * 0.55f : 0.0f);
    float y = p.y + s * 0.68f;
    if (y + textHeight > safe.max.y + s * 0.5f) y = p.y - s * 0.68f - textHeight;
    // A marker pinned to a side keeps its text on the screen: the text slides in from the edge.
    auto textX = [&](const std::string& text, float size, FontStyle style) {
        const float half = EstimateText(text, size, style).x * 0.5f + 4.0f;
        return std::clamp(p.x, half, std::max(half, screenWidth - half));
    };
    if (hasLabel) {
        const float x = textX(m.target->label, s * 0.5f, FontStyle::Regular);
        out.AddText({m.target->label, {x, y}, s * 0.5f, {1, 1, 1, 1}, FontStyle::Regular, TextAlign::Center});
        y += s * 0.55f;
    }
    const Color ink = m.behind && !m.onScreen ? kBehind : Color{1, 1, 1, 1};
    const std::string distance = DistanceText(m.distance);
    const float x = textX(distance, s * 0.62f, FontStyle::Bold);
    out.AddText({distance, {x + 1.5f, y + 1.5f}, s * 0.62f, kShade, FontStyle::Bold, TextAlign::Center});
    out.AddText({distance, {x, y}, s * 0.62f, ink, FontStyle::Bold, TextAlign::Center});
}

void NavigationHud::BuildOverlay(UiList& out, glm::ivec2 screen) {
    if (!isActiveAndEnabled()) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const float scale = static_cast<float>(screen.y) / 720.0f;
    const ScreenBox safe = SafeArea(screen);
    for (const NavMarker& m : ComputeMarkers(*cam, screen))
        PaintMarker(out, m, safe, static_cast<float>(screen.x), scale);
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
