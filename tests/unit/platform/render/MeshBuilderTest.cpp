/*
 * Checks generated meshes by their geometry instead of against stored vertex lists. The closed
 * shapes share one parameterised test: each ClosedShape carries a factory that the test calls,
 * then the triangles are walked once to check winding and collect directed edges, and the edges
 * and bounds are judged afterwards. Planes and heightfields are open sheets, so they have tests of
 * their own for counts, corner positions and upward-facing triangles. The last test covers height
 * grids that must be refused.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/render/MeshBuilder.h"

namespace tb {
namespace {

using Key = std::tuple<long, long, long>;

// Snaps a position to steps of 0.0001 so that seam copies differing by float error share a key:
// 0.50001 and 0.5 both become 5000.
Key Quantise(glm::vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

struct ClosedShape {
    std::string name;
    std::function<MeshData()> make;
    glm::vec3 halfExtent;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures; without it a
// shape would show up as raw bytes.
void PrintTo(const ClosedShape& shape, std::ostream* os) {
    *os << shape.name;
}

class ClosedShapeTest : public testing::TestWithParam<ClosedShape> {};

// Seam vertices are duplicated for uvs, so edges are matched by position. In a closed mesh
// wound consistently every directed edge is met exactly once by its reverse.
TEST_P(ClosedShapeTest, IsWatertightAndWoundOutwards) {
    MeshData m = GetParam().make();
    ASSERT_FALSE(m.IsEmpty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    std::map<std::pair<Key, Key>, int> edges;
    glm::vec3 centroid{0.0f};
    for (const Vertex& v : m.vertices) {
        centroid += v.position / static_cast<float>(m.vertices.size());
    }
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        glm::vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            // Must come before the lookup on the next line, which would otherwise read past the
            // end of the vertices.
            ASSERT_LT(m.indices[t + k], m.vertices.size());
            p[k] = m.vertices[m.indices[t + k]].position;
        }
        // The winding sets the direction of this cross product, and its length is twice the
        // triangle's area, so zero length means the corners coincide or lie on one line.
        glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        ASSERT_GT(glm::length(n), 0.0f) << "degenerate triangle " << t / 3;
        glm::vec3 mid = (p[0] + p[1] + p[2]) / 3.0f;
        // Convex shapes around the origin: the face normal points away from the middle.
        EXPECT_GT(glm::dot(n, mid), 0.0f) << "triangle " << t / 3 << " faces inwards";
        // The first corner's normal stands for the triangle. It need not equal the face normal on
        // a smooth shape, only lie on the same side.
        glm::vec3 shading = m.vertices[m.indices[t]].normal;
        EXPECT_GT(glm::dot(glm::normalize(n), shading), 0.0f) << "triangle " << t / 3;
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the loop: the corners give the edges 0 to 1, 1 to 2 and 2 to 0.
            ++edges[{Quantise(p[k]), Quantise(p[(k + 1) % 3])}];
        }
    }
    for (const auto& [edge, count] : edges) {
        // A count of 2 means that two triangles run along an edge the same way, as happens when
        // one of them is flipped or duplicated.
        EXPECT_EQ(count, 1) << "edge used twice in one direction";
        auto reverse = edges.find({edge.second, edge.first});
        EXPECT_TRUE(reverse != edges.end()) << "open edge";
    }
    glm::vec3 lo{1e9f};
    glm::vec3 hi{-1e9f};
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    glm::vec3 half = GetParam().halfExtent;
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(hi[a], half[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(lo[a], -half[a], 1e-4f) << "axis " << a;
    }
    // Loose on purpose, since this is the mean of the vertices and not of the volume. Repeated
    // seam, rim or tip vertices pull it off centre; the cone may be off by 0.5.
    EXPECT_NEAR(glm::length(centroid), 0.0f, half.y * 0.5f);
}

// Heights are overall heights: the capsule of radius 0.5 and height 3 reaches 1.5 with its caps
// included. The short capsule asks for 0.5, less than its diameter of 2, and is expected to come
// out as tall as a sphere of radius 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosedShapeTest,
    testing::Values(ClosedShape{"box",
                                [] {
                                    return meshes::Box({2.0f, 1.0f, 4.0f});
                                },
                                {1.0f, 0.5f, 2.0f}},
                    ClosedShape{"sphere", [] { return meshes::Sphere(1.5f, 16, 8); }, {1.5f, 1.5f, 1.5f}},
                    ClosedShape{"cylinder", [] { return meshes::Cylinder(0.5f, 3.0f, 12); }, {0.5f, 1.5f, 0.5f}},
                    ClosedShape{"capsule", [] { return meshes::Capsule(0.5f, 3.0f, 12, 4); }, {0.5f, 1.5f, 0.5f}},
                    ClosedShape{"short capsule", [] { return meshes::Capsule(1.0f, 0.5f, 8, 2); }, {1.0f, 1.0f, 1.0f}},
                    ClosedShape{"cone", [] { return meshes::Cone(1.0f, 2.0f, 4); }, {1.0f, 1.0f, 1.0f}}),
    [](const testing::TestParamInfo<ClosedShape>& shape) {
        std::string n = shape.param.name;
        // Spaces are not allowed in test names, so "short capsule" becomes "short_capsule".
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(MeshBuilder, PlaneFacesUpWithItsCells) {
    MeshData m = meshes::Plane(10.0f, 4.0f, 3);
    // Three cells a side need 4 x 4 = 16 vertices and 3 x 3 x 2 = 18 triangles.
    EXPECT_EQ(m.vertices.size(), 16u);
    EXPECT_EQ(m.TriangleCount(), 18u);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        glm::vec3 a = m.vertices[m.indices[t]].position;
        glm::vec3 b = m.vertices[m.indices[t + 1]].position;
        glm::vec3 c = m.vertices[m.indices[t + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
    // The plane is centred on the origin, and its vertices run from the low x corner to the high z
    // corner: a width of 10 starts at -5, a depth of 4 ends at 2.
    EXPECT_FLOAT_EQ(m.vertices.front().position.x, -5.0f);
    EXPECT_FLOAT_EQ(m.vertices.back().position.z, 2.0f);
}

TEST(Heightfield, FollowsTheGridAndSlopes) {
    // A ramp rising 1 m per metre along +X, 3 columns x 2 rows, 2 m apart in x, 1 m in z.
    std::vector<float> h{0.0f, 2.0f, 4.0f, 0.0f, 2.0f, 4.0f};
    MeshData m = meshes::Heightfield(h, 3, 2, {2.0f, 1.0f});
    ASSERT_EQ(m.vertices.size(), 6u);
    ASSERT_EQ(m.TriangleCount(), 4u);
    // Heights are stored row by row, so vertex 5 is column 2 of row 1: x = 2 * 2, y = h[5] = 4, z
    // = 1 * 1. The grid starts at the origin and is not centred.
    EXPECT_EQ(m.vertices[5].position, glm::vec3(4.0f, 4.0f, 1.0f));
    EXPECT_EQ(m.vertices[5].uv, glm::vec2(4.0f, 1.0f));
    // A slope of 1 along x tilts the normal back by 45 degrees. The border vertices must match
    // too, although they have neighbours on one side only.
    glm::vec3 expected = glm::normalize(glm::vec3(-1.0f, 1.0f, 0.0f));
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(glm::distance(v.normal, expected), 0.0f, 1e-5f);
    }
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        glm::vec3 a = m.vertices[m.indices[t]].position;
        glm::vec3 b = m.vertices[m.indices[t + 1]].position;
        glm::vec3 c = m.vertices[m.indices[t + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "terrain triangle faces down";
    }
}

TEST(Heightfield, BadInputGivesAnEmptyMesh) {
    std::vector<float> four{0, 0, 0, 0};
    std::vector<float> withNan{0, 0, std::nanf(""), 0};
    // The refusals in turn: a single column, 4 heights where 3 x 2 needs 6, no spacing in x, a NaN
    // height, and no grid at all.
    EXPECT_TRUE(meshes::Heightfield(four, 1, 4, {1, 1}).IsEmpty());
    EXPECT_TRUE(meshes::Heightfield(four, 3, 2, {1, 1}).IsEmpty());
    EXPECT_TRUE(meshes::Heightfield(four, 2, 2, {0, 1}).IsEmpty());
    EXPECT_TRUE(meshes::Heightfield(withNan, 2, 2, {1, 1}).IsEmpty());
    EXPECT_TRUE(meshes::Heightfield({}, 0, 0, {1, 1}).IsEmpty());
    // The same four heights pass with a proper grid, so the refusals above come from the one thing
    // changed in each.
    EXPECT_FALSE(meshes::Heightfield(four, 2, 2, {1, 1}).IsEmpty());
}

}  // namespace
}  // namespace tb
