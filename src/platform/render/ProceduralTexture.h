#pragma once
// Tileable pattern textures made from noise and arithmetic (no image files). Each kind has its
// own natural colours; a material's base colour tints them (white keeps them as they are).
#include "platform/render/Image.h"
#include "platform/render/Material.h"

namespace tb {

// A `size` x `size` RGBA picture that wraps seamlessly; the same kind and size always give the
// same pixels. TextureKind::None gives a single white pixel. Sizes are clamped to 4..2048.
Image MakeTexture(TextureKind kind, int size = 256);

// The same picture, made once per process and shared (noise is slow to compute, and every
// renderer of a run asks for the same few).
const Image& SharedTexture(TextureKind kind, int size);

}  // namespace tb
