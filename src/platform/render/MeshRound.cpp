// Shapes of revolution around +Y: a profile of (radius, height, normal) points swept around
// the axis, plus flat caps where the profile leaves a hole.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/render/MeshBuilder.h"

namespace tb::meshes {
namespace {

struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;  // (outward, up) in the profile's plane
};

glm::vec3 Around(float radius, float y, float angle) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

void Sweep(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    auto rows = static_cast<int>(profile.size());
    for (int j = 0; j < rows; ++j) {
        const ProfilePoint& p = profile[j];
        for (int i = 0; i <= segments; ++i) {
            float a = glm::two_pi<float>() * static_cast<float>(i) / segments;
            glm::vec3 n = Around(p.normal.x, p.normal.y, a);
            m.vertices.push_back(
                {Around(p.radius, p.y, a),
                 glm::normalize(n),
                 {static_cast<float>(i) / segments, static_cast<float>(j) / static_cast<float>(rows - 1)}});
        }
    }
    auto at = [&](int j, int i) { return base + static_cast<std::uint32_t>(j * (segments + 1) + i); };
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i < segments; ++i) {
            // A ring of radius 0 (a pole or a tip) would give zero-area triangles: leave them out.
            if (profile[j].radius > 0.0f) {
                m.indices.insert(m.indices.end(), {at(j, i), at(j + 1, i), at(j, i + 1)});
            }
            if (profile[j + 1].radius > 0.0f) {
                m.indices.insert(m.indices.end(), {at(j + 1, i), at(j + 1, i + 1), at(j, i + 1)});
            }
        }
    }
}

void Cap(MeshData& m, float radius, float y, bool up, int segments) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    glm::vec3 n{0.0f, up ? 1.0f : -1.0f, 0.0f};
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / segments;
        glm::vec2 uv{0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)};
        m.vertices.push_back({Around(radius, y, a), n, uv});
    }
    for (int i = 0; i < segments; ++i) {
        auto p = centre + 1 + static_cast<std::uint32_t>(i);
        if (up) {
            m.indices.insert(m.indices.end(), {centre, p + 1, p});
        } else {
            m.indices.insert(m.indices.end(), {centre, p, p + 1});
        }
    }
}

// A quarter circle of `rings` steps from angle `from` to `to` (radians, 0 is the equator).
void AddArc(std::vector<ProfilePoint>& profile, float radius, float yOffset, float from, float to, int rings) {
    for (int k = 0; k <= rings; ++k) {
        float phi = from + (to - from) * static_cast<float>(k) / rings;
        float c = std::cos(phi);
        float s = std::sin(phi);
        // cos(+-pi/2) is not exactly 0; a pole must be a true point or the sweep keeps slivers.
        float r = std::abs(std::abs(phi) - glm::half_pi<float>()) < 1e-6f ? 0.0f : radius * c;
        profile.push_back({r, yOffset + radius * s, {c, s}});
    }
}

}  // namespace

MeshData Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    AddArc(profile, std::abs(radius), 0.0f, -glm::half_pi<float>(), glm::half_pi<float>(), rings);
    MeshData m;
    Sweep(m, profile, segments);
    return m;
}

MeshData Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float r = std::abs(radius);
    float h = std::abs(height) * 0.5f;
    MeshData m;
    Sweep(m, {{r, -h, {1.0f, 0.0f}}, {r, h, {1.0f, 0.0f}}}, segments);
    Cap(m, r, h, true, segments);
    Cap(m, r, -h, false, segments);
    return m;
}

MeshData Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    float r = std::abs(radius);
    float half = std::max(std::abs(height) * 0.5f - r, 0.0f);
    std::vector<ProfilePoint> profile;
    AddArc(profile, r, -half, -glm::half_pi<float>(), 0.0f, rings);
    AddArc(profile, r, half, 0.0f, glm::half_pi<float>(), rings);
    if (half <= 0.0f) {
        // No straight part: the two equators coincide and would make a band of slivers.
        profile.erase(profile.begin() + rings + 1);
    }
    MeshData m;
    Sweep(m, profile, segments);
    return m;
}

MeshData Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float r = std::abs(radius);
    float h = std::abs(height);
    glm::vec2 slant = glm::normalize(glm::vec2(h, r) + glm::vec2(1e-12f, 0.0f));
    MeshData m;
    Sweep(m, {{r, -h * 0.5f, slant}, {0.0f, h * 0.5f, slant}}, segments);
    Cap(m, r, -h * 0.5f, false, segments);
    return m;
}

}  // namespace tb::meshes
