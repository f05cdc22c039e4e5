/*
 * Checks the camera matrices by pushing known points through them and comparing where they land
 * after the perspective divide. View and projection are tested together first, then a view built
 * from a pose against one built from a target, then the mirror. The rest feeds in degenerate
 * input, where the matrices must stay finite. No test needs a window or a GL context.
 */
#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/CameraMath.h"

namespace tb {
namespace {

// Divides by w, so p must not lie in the camera's own plane, where a perspective w is 0.
glm::vec3 Ndc(const glm::mat4& m, glm::vec3 p) {
    glm::vec4 c = m * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

// The engine is left-handed: a camera at the origin looks down +Z with +X on the right.
TEST(CameraMath, LeftHandedCameraLooksDownPlusZ) {
    glm::mat4 p = PerspectiveLH(60.0f, 2.0f, 0.5f, 100.0f);
    glm::mat4 v = LookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    glm::mat4 vp = p * v;
    // Depth runs from -1 on the near plane to 1 on the far plane, OpenGL's range.
    EXPECT_NEAR(Ndc(vp, {0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(Ndc(vp, {0, 0, 100.0f}).z, 1.0f, 1e-4f);
    EXPECT_GT(Ndc(vp, {1, 0, 10}).x, 0.0f) << "+X is not on the right";
    EXPECT_GT(Ndc(vp, {0, 1, 10}).y, 0.0f) << "+Y is not up";
    // Half the vertical field of view reaches the top edge.
    float top = 10.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(Ndc(vp, {0, top, 10}).y, 1.0f, 1e-5f);
    // Aspect 2 doubles the width: at depth 10 the top edge is y = 5.77 and the right edge x =
    // 11.55.
    EXPECT_NEAR(Ndc(vp, {2.0f * top, 0, 10}).x, 1.0f, 1e-5f);
}

TEST(CameraMath, ViewFromPoseMatchesLookAt) {
    glm::vec3 eye{3, 2, -5};
    // Turned 90 degrees about +Y: the camera's +Z goes to world +X.
    glm::quat q = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    glm::mat4 fromPose = ViewFromPose(eye, q);
    glm::mat4 fromLook = LookAtLH(eye, eye + glm::vec3(1, 0, 0), {0, 1, 0});
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(fromPose[c][r], fromLook[c][r], 1e-5f) << c << "," << r;
        }
    }
    // A view matrix must carry the eye itself to the origin.
    EXPECT_NEAR(glm::length(glm::vec3(fromPose * glm::vec4(eye, 1.0f))), 0.0f, 1e-5f);
}

TEST(CameraMath, MirrorFlipsLeftAndRightOnly) {
    glm::mat4 p = PerspectiveLH(60.0f, 1.0f, 0.1f, 100.0f);
    glm::vec3 a = Ndc(p, {1, 2, 10});
    // MirrorX sits right of the projection, so x is negated before projecting.
    glm::vec3 b = Ndc(p * MirrorX(), {1, 2, 10});
    EXPECT_FLOAT_EQ(b.x, -a.x);
    EXPECT_FLOAT_EQ(b.y, a.y);
    EXPECT_FLOAT_EQ(b.z, a.z);
}

struct BadProjection {
    float fov, aspect, nearClip, farClip;
};

class BadProjectionTest : public testing::TestWithParam<BadProjection> {};

TEST_P(BadProjectionTest, GivesAFiniteMatrix) {
    BadProjection b = GetParam();
    for (const glm::mat4& m : {PerspectiveLH(b.fov, b.aspect, b.nearClip, b.farClip),
                               OrthographicLH(5.0f, b.aspect, b.nearClip, b.farClip)}) {
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite(m[i / 4][i % 4]));
        }
        // A zero determinant would mean a matrix that flattens space and has no inverse.
        EXPECT_NE(glm::determinant(m), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(CameraMath, BadProjectionTest,
                         testing::Values(BadProjection{60, 0, 0.1f, 100}, BadProjection{0, 1.5f, 0.1f, 100},
                                         BadProjection{180, 1.5f, 0.1f, 100}, BadProjection{60, 1.5f, 0, 100},
                                         BadProjection{60, 1.5f, 1, 1}, BadProjection{60, -2, -1, -5},
                                         BadProjection{NAN, NAN, NAN, NAN}));

TEST(CameraMath, LookAtStraightUpStillHasAnUpAxis) {
    // Here the view direction is parallel to the up hint, so their cross product is zero and gives
    // no right axis.
    glm::mat4 v = LookAtLH({0, 0, 0}, {0, 10, 0}, {0, 1, 0});
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isfinite(v[i / 4][i % 4]));
    }
    EXPECT_NEAR((v * glm::vec4(0, 1, 0, 1)).z, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tb
