// Rays against heightfields take our cell walk instead of Bullet's concave path. On a table of
// rays (a wheel's short drop, slants, cell borders and vertices, from below, off the field, long
// ones that Bullet still takes) the world's line cast reports Bullet's rayTest hit: on an
// unrotated field the same hit or miss, point and normal to the last bit; on a rotated one the
// point within 1e-5 m (the world-to-field transform rounds differently in Bullet's build), so
// rays exactly down a border may fall to either side there and are left out.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/EdgeInfo.h"
#include "platform/physics/detail/HeightfieldRay.h"

namespace tb {
namespace {

constexpr int kWidth = 33;
constexpr int kDepth = 29;
const glm::vec2 kSpacing(1.5f, 2.0f);
constexpr float kMin = -8.0f;
constexpr float kMax = 12.0f;

// Rolling hills, a flat pad (rays along its edges and through its vertices meet two or more
// triangles at once) and a sheer step.
std::vector<float> Heights() {
    std::vector<float> h(static_cast<std::size_t>(kWidth * kDepth));
    for (int z = 0; z < kDepth; ++z) {
        for (int x = 0; x < kWidth; ++x) {
            float y = 2.5f * std::sin(0.41f * static_cast<float>(x)) * std::cos(0.23f * static_cast<float>(z)) +
                      0.4f * std::sin(1.7f * static_cast<float>(x + 2 * z));
            if (x >= 4 && x <= 9 && z >= 4 && z <= 9) y = 1.0f;
            if (x == 20) y += 7.0f;
            h[static_cast<std::size_t>(z * kWidth + x)] = y;
        }
    }
    return h;
}

// The field placed as the world places it: the body's pose, then Bullet's re-centring.
struct Placement {
    glm::vec3 position;
    glm::quat rotation;
    float tolerance;  // m, on the hit point
};

class BulletField {
public:
    BulletField(const HeightfieldShape& hf, const Placement& at) : m_shape(detail::MakeHeightfieldShape(hf)) {
        const glm::quat q = glm::normalize(at.rotation);  // as the world keeps it
        btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.position.x, at.position.y, at.position.z));
        btTransform offset = btTransform::getIdentity();
        offset.setOrigin(btVector3(0.5f * static_cast<float>(hf.width - 1) * hf.spacing.x,
                                   0.5f * (hf.minHeight + hf.maxHeight),
                                   0.5f * static_cast<float>(hf.depth - 1) * hf.spacing.y));
        m_object.setCollisionShape(m_shape.get());
        m_object.setWorldTransform(pose * offset);
        m_world.addCollisionObject(&m_object);
        m_world.updateAabbs();
    }
    ~BulletField() { m_world.removeCollisionObject(&m_object); }

    std::optional<RayHit> LineCast(const glm::vec3& a, const glm::vec3& b) const {
        const btVector3 from(a.x, a.y, a.z);
        const btVector3 to(b.x, b.y, b.z);
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        m_world.rayTest(from, to, ray);
        if (!ray.hasHit()) return std::nullopt;
        RayHit hit;
        const btVector3 n = ray.m_hitNormalWorld.normalized();
        hit.point = glm::vec3(ray.m_hitPointWorld.x(), ray.m_hitPointWorld.y(), ray.m_hitPointWorld.z());
        hit.normal = glm::vec3(n.x(), n.y(), n.z());
        return hit;
    }

private:
    std::unique_ptr<btHeightfieldTerrainShape> m_shape;
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher{&m_config};
    btDbvtBroadphase m_broadphase;
    mutable btCollisionWorld m_world{&m_dispatcher, &m_broadphase, &m_config};
    btCollisionObject m_object;
};

struct Ray {
    const char* what;
    glm::vec3 from;  // in the field's frame: sample (x, z) at (x * 1.5, h, z * 2)
    glm::vec3 to;
    // Runs down a border between cells or triangles (or in a face's plane): on a rotated field
    // rounding decides which side it falls, and either answer is right.
    bool border = false;
};

std::vector<Ray> Rays() {
    return {
        {"wheel drop mid-cell", {10.3f, 6.0f, 30.1f}, {10.3f, -6.0f, 30.1f}},
        {"wheel drop, short, ends above", {10.3f, 6.0f, 30.1f}, {10.3f, 5.9f, 30.1f}},
        {"on the flat pad", {9.2f, 3.0f, 12.7f}, {9.2f, 0.0f, 12.7f}},
        {"through a pad vertex", {9.0f, 3.0f, 12.0f}, {9.0f, 0.0f, 12.0f}, true},
        {"along a quad's diagonal", {7.5f + 0.75f, 3.0f, 10.0f + 1.0f}, {7.5f + 0.75f, -1.0f, 10.0f + 1.0f}, true},
        {"on a cell edge in x", {12.0f, 8.0f, 23.3f}, {12.0f, -8.0f, 23.3f}, true},
        {"on a cell edge in z", {17.2f, 8.0f, 24.0f}, {17.2f, -8.0f, 24.0f}, true},
        {"slanted across cells", {3.0f, 6.0f, 40.0f}, {9.0f, -6.0f, 47.0f}},
        {"slanted into the step", {27.0f, 5.0f, 20.0f}, {31.5f, 4.0f, 20.5f}},
        {"from below the ground", {22.0f, -7.0f, 35.0f}, {22.0f, 9.0f, 35.0f}},
        {"tilted wheel", {40.0f, 4.0f, 16.0f}, {40.3f, -4.0f, 15.6f}},
        {"grazing along the pad", {6.2f, 1.0f, 8.1f}, {13.7f, 1.0f, 17.9f}, true},
        {"off the field", {-3.0f, 5.0f, 10.0f}, {-3.0f, -5.0f, 10.0f}},
        {"starts off, ends on", {-1.0f, 5.0f, 10.0f}, {2.0f, -5.0f, 10.0f}, true},
        {"along the far border", {48.0f, 6.0f, 20.0f}, {48.0f, -6.0f, 20.0f}, true},
        {"long, across the field (Bullet's path)", {-5.0f, 9.0f, -5.0f}, {52.0f, -6.0f, 60.0f}},
        {"long and level", {-5.0f, 2.0f, 30.0f}, {60.0f, 2.0f, 30.0f}, true},
    };
}

TEST(HeightfieldRays, LineCastsReportBulletsHitOnATableOfRays) {
    const std::vector<float> heights = Heights();
    const HeightfieldShape hf{heights.data(), kWidth, kDepth, kSpacing, kMin, kMax};
    const Placement placements[] = {
        {glm::vec3(0), glm::quat(1, 0, 0, 0), 0.0f},
        {glm::vec3(-20.0f, 3.5f, 7.25f), glm::angleAxis(glm::radians(33.0f), glm::vec3(0, 1, 0)), 1e-5f},
    };
    for (const Placement& at : placements) {
        PhysicsWorld world;
        BodyDesc body;
        body.type = BodyType::Static;
        body.pose = {at.position, at.rotation};
        const BodyId id = world.CreateBody(body);
        ColliderDesc c;
        c.shape = hf;
        ASSERT_NE(world.CreateCollider(id, c), ColliderId::None);
        const BulletField bullet(hf, at);
        int tested = 0;
        int hits = 0;
        for (const Ray& r : Rays()) {
            if (r.border && at.tolerance > 0.0f) continue;
            ++tested;
            const glm::vec3 a = at.position + at.rotation * r.from;
            const glm::vec3 b = at.position + at.rotation * r.to;
            const auto want = bullet.LineCast(a, b);
            const auto got = world.LineCast(a, b);
            ASSERT_EQ(got.has_value(), want.has_value()) << r.what;
            if (!want) continue;
            ++hits;
            EXPECT_EQ(got->body, id) << r.what;
            if (at.tolerance == 0.0f) {
                EXPECT_EQ(got->point, want->point) << r.what;
            } else {
                EXPECT_LE(glm::length(got->point - want->point), at.tolerance) << r.what;
            }
            EXPECT_LE(glm::length(got->normal - want->normal), 1e-5f) << r.what;
        }
        EXPECT_GE(hits, tested / 2);  // mostly hits: a walk that never hit would pass otherwise
    }
}

// The walk keeps to the field's samples, hands rays over many cells back to Bullet and counts
// only hits closer than the best so far.
TEST(HeightfieldRays, CellWalkKeepsToTheGridAndHandsLongRaysBack) {
    const std::vector<float> heights = Heights();
    const HeightfieldShape hf{heights.data(), kWidth, kDepth, kSpacing, kMin, kMax};
    // The shape's frame is centred on the bounds: x in [-24, 24], z in [-28, 28], y off by 2.
    struct Case {
        btVector3 from, to;
        detail::HeightfieldRayResult want;
    };
    const Case cases[] = {
        {{0.1f, 10.0f, 0.1f}, {0.1f, -10.0f, 0.1f}, detail::HeightfieldRayResult::Hit},
        {{-24.0f, 10.0f, -28.0f}, {-24.0f, -10.0f, -28.0f}, detail::HeightfieldRayResult::Hit},  // a corner
        // Down the far border lines, which lie in no cell: misses, as in Bullet.
        {{24.0f, 10.0f, 28.0f}, {24.0f, -10.0f, 28.0f}, detail::HeightfieldRayResult::Miss},
        {{24.0f, 10.0f, 3.0f}, {24.0f, -10.0f, 3.0f}, detail::HeightfieldRayResult::Miss},
        {{24.5f, 10.0f, 0.0f}, {24.5f, -10.0f, 0.0f}, detail::HeightfieldRayResult::Miss},
        {{0.0f, 10.0f, -30.0f}, {0.0f, -10.0f, -30.0f}, detail::HeightfieldRayResult::Miss},
        {{0.1f, 10.0f, 0.1f}, {0.1f, 9.0f, 0.1f}, detail::HeightfieldRayResult::Miss},  // stops short
        {{-24.0f, 0.0f, -5.0f}, {24.0f, 0.0f, 5.0f}, detail::HeightfieldRayResult::TooLong},
        {{0.0f, 0.0f, 0.0f}, {NAN, 0.0f, 0.0f}, detail::HeightfieldRayResult::TooLong},
    };
    for (const Case& c : cases) {
        detail::HeightfieldHit hit;
        EXPECT_EQ(detail::RayHeightfield(hf, c.from, c.to, 1.0f, hit), c.want)
            << c.from.x() << " " << c.from.z() << " to " << c.to.x() << " " << c.to.z();
    }
    detail::HeightfieldHit hit;
    ASSERT_EQ(detail::RayHeightfield(hf, {0.1f, 10.0f, 0.1f}, {0.1f, -10.0f, 0.1f}, 1.0f, hit),
              detail::HeightfieldRayResult::Hit);
    detail::HeightfieldHit closer;
    EXPECT_EQ(detail::RayHeightfield(hf, {0.1f, 10.0f, 0.1f}, {0.1f, -10.0f, 0.1f}, hit.fraction * 0.99f, closer),
              detail::HeightfieldRayResult::Miss);
}

}  // namespace
}  // namespace tb
