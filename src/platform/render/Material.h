#pragma once
// What a surface looks like. Textures are generated, never loaded: the kind picks a pattern
// that is tinted by the base colour.
#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"

namespace tb {

enum class TextureKind {
    None,     // plain base colour
    Checker,  // two-tone squares, 8 per tile
    Noise,    // soft grey value noise
    Grass,
    Dirt,
    Rock,
    Asphalt,
    Stripes,  // diagonal warning stripes
};

const char* ToString(TextureKind kind);

struct MaterialDesc {
    Color baseColor{1.0f};  // alpha below 1 makes the surface transparent
    TextureKind texture = TextureKind::None;
    // Pattern repeats per uv unit. Primitive uvs run 0..1 per face; terrain uvs are metres.
    float textureScale = 1.0f;
    bool unlit = false;  // markers, sky domes: no light, no shadow, no fog
    bool castShadows = true;
    bool doubleSided = false;
    // A trail mask (see TrailMask.h) sampled at the mesh's uvs times trailScale: where it says
    // so, rutted dirt takes the place of the texture. None, or a scale of 0: no trail.
    TextureId trail = TextureId::None;
    glm::vec2 trailScale{0.0f};

    bool IsTransparent() const { return baseColor.a < 0.999f; }
};

}  // namespace tb
