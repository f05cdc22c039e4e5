// Static triangle meshes: the scene's own vertex list or a procedural box, wedge or plane.
#include <cmath>

#include <fmt/format.h>

#include "platform/physics/scene/Collider.h"

namespace tb {

namespace {

// Splits a four-cornered face along its a-c diagonal. Corners must follow the outline in turn;
// both triangles then keep that turning direction.
void Quad(MeshShape& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

MeshShape Box(const glm::vec3& s) {
    MeshShape m;
    const glm::vec3 h = s * 0.5f;
    // Each bit of i picks a side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101) is
    // (+x, -y, +z), which is how to read the face lists below.
    for (int i = 0; i < 8; ++i) m.vertices.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    Quad(m, 0, 1, 3, 2);
    Quad(m, 4, 6, 7, 5);
    Quad(m, 0, 4, 5, 1);
    Quad(m, 2, 3, 7, 6);
    Quad(m, 0, 2, 6, 4);
    Quad(m, 1, 5, 7, 3);
    return m;
}

// Width x, length z, rising from 0 at -z/2 to s.y at +z/2; its base lies on y = 0.
MeshShape Wedge(const glm::vec3& s) {
    MeshShape m;
    const float x = s.x * 0.5f, z = s.z * 0.5f;
    // Corners 0 and 1 are the low edge, 2 and 3 the foot of the back wall, 4 and 5 its top. Size
    // (2, 1, 4) climbs from y 0 at z -2 to y 1 at z 2.
    m.vertices = {{-x, 0, -z}, {x, 0, -z}, {-x, 0, z}, {x, 0, z}, {-x, s.y, z}, {x, s.y, z}};
    Quad(m, 0, 2, 3, 1);                                    // base
    Quad(m, 0, 1, 5, 4);                                    // slope
    Quad(m, 2, 4, 5, 3);                                    // back wall
    m.indices.insert(m.indices.end(), {0, 4, 2, 1, 3, 5});  // sides
    return m;
}

MeshShape Plane(const glm::vec3& s) {
    MeshShape m;
    const float x = s.x * 0.5f, z = s.z * 0.5f;
    m.vertices = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}};
    Quad(m, 0, 3, 2, 1);
    return m;
}

}  // namespace

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Inherit<Collider>();
    t.Field("mesh", &MeshCollider::mesh);
    t.Field("size", &MeshCollider::size);
    t.Field("vertices", &MeshCollider::vertices);
    t.Field("triangles", &MeshCollider::triangles);
}

// Own vertices take precedence; mesh and size are read only when the list is empty. On failure the
// reason goes into error and no shape is returned.
std::optional<Shape> MeshCollider::MakeShape(std::string& error) const {
    const glm::vec3 scale = Scale();
    if (!vertices.empty()) {
        if (triangles.empty() || triangles.Length() % 3 != 0) {
            error = fmt::format("triangles must hold three indices per triangle, got {}", triangles.Length());
            return std::nullopt;
        }
        MeshShape m;
        // Scale is baked into the points here, as it is into size further down.
        for (const glm::vec3& v : vertices) m.vertices.push_back(v * scale);
        for (int i : triangles) {
            if (i < 0 || i >= vertices.Length()) {
                error = fmt::format("triangle index {} is outside the {} vertices", i, vertices.Length());
                return std::nullopt;
            }
            m.indices.push_back(static_cast<std::uint32_t>(i));
        }
        return m;
    }
    const glm::vec3 s = size * scale;
    const bool flat = mesh == "plane";
    // Written as a negated test so that NaN fails too. A plane may have any finite y, since it
    // ignores that value.
    if (!(s.x > 0 && s.z > 0 && (flat || s.y > 0)) || !std::isfinite(s.x + s.y + s.z)) {
        error = fmt::format("size must be above 0, got ({}, {}, {})", size.x, size.y, size.z);
        return std::nullopt;
    }
    if (mesh == "box") return Box(s);
    if (mesh == "wedge") return Wedge(s);
    if (flat) return Plane(s);
    error = fmt::format("mesh must be \"box\", \"wedge\" or \"plane\" (or give vertices), got \"{}\"", mesh);
    return std::nullopt;
}

TB_REGISTER_COMPONENT(MeshCollider)

}  // namespace tb
