#pragma once
// Procedural meshes with normals and uvs. Every shape is centred on its local origin unless
// said otherwise; round shapes stand along +Y. Counts below 3 segments are raised to 3.
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/MeshData.h"

namespace tb::meshes {

MeshData Box(const glm::vec3& size);
// A flat rectangle in the XZ plane facing +Y, split into `cells` x `cells` squares.
MeshData Plane(float width, float depth, int cells = 1);
MeshData Sphere(float radius, int segments = 24, int rings = 16);
MeshData Cylinder(float radius, float height, int segments = 24);
// `height` is the whole length, caps included; it is raised to 2 x radius if shorter.
MeshData Capsule(float radius, float height, int segments = 24, int rings = 8);
// Base at y = -height/2, tip at +height/2.
MeshData Cone(float radius, float height, int segments = 24);

// A terrain surface from `heights` (row-major, `columns` per row, row r at z = r x spacing.y,
// column c at x = c x spacing.x): corner at the origin, uvs in metres. Bad input (fewer than
// 2 x 2 samples, a size that does not match, a non-finite height, spacing not above 0) gives
// an empty mesh and one log line naming the problem.
MeshData Heightfield(std::span<const float> heights, int columns, int rows, glm::vec2 spacing);

}  // namespace tb::meshes
