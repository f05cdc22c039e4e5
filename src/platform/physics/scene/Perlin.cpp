/*
 * Hands coordinates to stb's seeded noise; zero wrap arguments request no shorter repeat.
 */
#include "platform/physics/scene/Perlin.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace tb::physics_detail {
float Perlin(float x, float y, float z, int seed) {
    return stb_perlin_noise3_seed(x, y, z, 0, 0, 0, seed);
}
}  // namespace tb::physics_detail
