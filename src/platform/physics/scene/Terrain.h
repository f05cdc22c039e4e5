#pragma once
// Heightfield terrain made from scene values, so physics and rendering draw the same ground.
// The grid covers the terrain object's local x in [0, size.x] and z in [0, size.z]; heights
// are local y. Rolling hills come from seeded Perlin noise; TerrainFeature children then shape
// it in child order: flat areas and ramps/slopes, each blended into the hills at its edges;
// last, an optional rim raises the border into a ridge.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/physics/scene/Collider.h"

namespace tb {

class TerrainFeature : public Component {
    TB_COMPONENT_TYPE(TerrainFeature)
public:
    static void Reflect(TypeBuilder<TerrainFeature>& t);
    // "flat": height is the feature's own y; "ramp": rises by `rise` along its +Z over its
    // length. The feature's position and yaw place it on the terrain.
    std::string kind = "flat";
    glm::vec3 size{10.0f, 0.0f, 10.0f};  // x width, z length
    float rise = 0.0f;
    float blend = 8.0f;  // metres over which it fades into the hills
};

class Terrain : public Component {
    TB_COMPONENT_TYPE(Terrain)
public:
    static void Reflect(TypeBuilder<Terrain>& t);
    glm::vec3 size{200.0f, 0.0f, 200.0f};
    int resolution = 129;     // samples per side
    float hillHeight = 3.0f;  // amplitude of the noise, metres
    float hillScale = 40.0f;  // typical hill width, metres
    int octaves = 3;
    int seed = 1;
    // A ridge along the border that ends the world: it rises by rimHeight over the outer
    // rimWidth metres. 0 leaves the border open.
    float rimWidth = 0.0f;
    float rimHeight = 0.0f;

    // The grid, [z * resolution + x], made on first use. Empty when the values are bad, with
    // the reason in `error()`.
    const std::vector<float>& Heights();
    const std::string& error();
    glm::vec2 spacing() const;
    float minHeight();
    float maxHeight();
    // Local height under a local (x, z), on the same triangles as the collider.
    float HeightAtLocal(float x, float z);
    float SampleHeight(const glm::vec3& worldPosition);  // world y of the ground below
    void Regenerate();                                   // after changing values; its collider is made again

private:
    void Generate();
    float Noise(float x, float z) const;
    std::vector<float> m_heights;
    std::string m_error;
    float m_min = 0.0f, m_max = 0.0f;
    bool m_generated = false;
};

class TerrainCollider : public Collider {
    TB_COMPONENT_TYPE(TerrainCollider)
public:
    static void Reflect(TypeBuilder<TerrainCollider>& t);
    std::optional<Shape> MakeShape(std::string& error) const override;
    Pose LocalPose() const override { return Pose{}; }
    bool StaticOnly() const override { return true; }
};

}  // namespace tb
