#pragma once
// A short ray against one of our heightfields, cell by cell, without Bullet's callbacks and its
// walk's set-up: a wheel's ray covers one or two cells. The cells, the triangles (Bullet's
// vertices, its split of each quad, its order) and the hit test (its edge tolerance, the normal
// turned towards the ray's start) are Bullet's, so a hit here is the one rayTest reports.
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/detail/Bullet.h"

namespace tb::detail {

struct HeightfieldHit {
    float fraction = 1.0f;
    btVector3 normal{0, 1, 0};  // the shape's frame, unit length
    int part = 0;               // Bullet's numbering for rays: the cell's x
    int index = 0;              // and its z
};

enum class HeightfieldRayResult { Miss, Hit, TooLong };

// A ray covering more cells than this goes through Bullet instead.
constexpr int kMaxDirectRayCells = 64;

// `from` and `to` in the shape's frame (Bullet's: centred on the field's bounds). Only hits
// closer than `maxFraction` count.
HeightfieldRayResult RayHeightfield(const HeightfieldShape& hf, const btVector3& from, const btVector3& to,
                                    float maxFraction, HeightfieldHit& hit);

}  // namespace tb::detail
