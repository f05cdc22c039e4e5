/*
 * Builds six inward-facing planes once from a matrix and measures spheres against them; a changed
 * matrix needs a new Frustum.
 */
#pragma once
// View-volume test for bounding spheres, planes taken straight from a view-projection matrix.
#include <array>

#include <glm/glm.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tb::detail {

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProj) {
        // glm indexes by column first, so a row is gathered across the four columns.
        glm::vec4 r0{viewProj[0][0], viewProj[1][0], viewProj[2][0], viewProj[3][0]};
        glm::vec4 r1{viewProj[0][1], viewProj[1][1], viewProj[2][1], viewProj[3][1]};
        glm::vec4 r2{viewProj[0][2], viewProj[1][2], viewProj[2][2], viewProj[3][2]};
        glm::vec4 r3{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
        // Clip space keeps -w <= x <= w, hence r3 + r0 >= 0 and r3 - r0 >= 0; y and z follow
        // alike.
        m_planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (glm::vec4& p : m_planes) {
            float len = glm::length(glm::vec3(p));
            // Unit normals make the result a true distance, comparable with radius. A plane
            // without a normal becomes one that passes every sphere.
            p = len > 0.0f ? p / len : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }

    bool Touches(const glm::vec3& centre, float radius) const {
        for (const glm::vec4& p : m_planes) {
            // Outside one plane is enough to reject; a sphere near a corner may pass though it
            // misses the volume.
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<glm::vec4, 6> m_planes;
};

}  // namespace tb::detail
