#pragma once
// Seeded Perlin noise for terrain, from stb.
namespace tb::physics_detail {
float Perlin(float x, float y, float z, int seed);
}
