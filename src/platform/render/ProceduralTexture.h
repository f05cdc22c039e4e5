#pragma once
// Tileable pattern textures made from noise and arithmetic (no image files). Each kind has its
// own natural colours; a material's base colour tints them (white keeps them as they are).
#include <filesystem>

#include <glm/vec4.hpp>

#include "platform/render/Image.h"
#include "platform/render/Material.h"

namespace tb {

// A `size` x `size` RGBA picture that wraps seamlessly; the same kind and size always give the
// same pixels. TextureKind::None gives a single white pixel. Sizes are clamped to 4..2048.
Image MakeTexture(TextureKind kind, int size = 256);

// One pixel of MakeTexture(kind, size), made alone.
glm::u8vec4 TexturePixel(TextureKind kind, int size, int x, int y);

// The same picture, made once and shared (noise is slow to compute, and every renderer of a
// run asks for the same few). With a `diskCache` folder the shared copy is the file there (see
// TextureCache.h), read again on each call, so no picture stays in memory once uploaded;
// without one, each is kept in memory for the rest of the process.
Image SharedTexture(TextureKind kind, int size, const std::filesystem::path& diskCache = {});

}  // namespace tb
