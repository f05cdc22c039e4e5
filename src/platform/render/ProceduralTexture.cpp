/*
 * Computes pattern pixels from a kind and a position alone, with no random state. MakeTexture
 * fills a picture by calling TexturePixel for each position, which turns the pixel into a place on
 * the unit tile and asks Shade for its colour. SharedTexture sits on top and either goes to the
 * disk cache or keeps finished pictures in a map behind a mutex. Since TexturePixel gives the same
 * result alone as within a picture, the cache can test stored files against single pixels.
 */
#include "platform/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <glm/glm.hpp>
#include <glm/gtc/noise.hpp>
#include <glm/vec3.hpp>

#include "platform/jobs/ParallelFor.h"
#include "platform/render/TextureCache.h"

namespace tb {
namespace {

// Fractal periodic Perlin noise in 0..1; `cells` lattice cells across the tile.
float Fbm(glm::vec2 uv, float cells, int octaves) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        glm::vec2 p = uv * cells;
        // The noise repeats after `cells` lattice cells, which is exactly one tile. Doubling a
        // whole number of cells keeps it whole, so each octave wraps too; callers must pass whole
        // numbers.
        sum += amplitude * glm::perlin(p, glm::vec2(cells));
        total += amplitude;
        amplitude *= 0.5f;
        cells *= 2.0f;
    }
    // Dividing by the summed amplitudes (0.875 for three octaves) makes the range independent of
    // the octave count. The factor 1.6 then raises the contrast: a mean of 0.5 gives 0.9, and
    // beyond 0.625 either way the clamp cuts in.
    return glm::clamp(0.5f + 0.5f * sum / total * 1.6f, 0.0f, 1.0f);
}

glm::vec3 Mix(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * glm::clamp(t, 0.0f, 1.0f);
}

glm::vec3 Shade(TextureKind kind, glm::vec2 uv) {
    switch (kind) {
        case TextureKind::None:
            return glm::vec3(1.0f);
        case TextureKind::Checker: {
            // Eight cells a side is an even number, so the colours also alternate across the
            // tile's edge.
            int cell = static_cast<int>(std::floor(uv.x * 8.0f)) + static_cast<int>(std::floor(uv.y * 8.0f));
            return glm::vec3(cell % 2 == 0 ? 1.0f : 0.55f);
        }
        case TextureKind::Noise:
            return glm::vec3(0.75f + 0.25f * Fbm(uv, 4.0f, 4));
        case TextureKind::Grass: {
            float broad = Fbm(uv, 4.0f, 3);
            // The offset moves this layer off the broad one so their lattices do not line up;
            // periodic noise still wraps after a shift.
            float blades = Fbm(uv + 0.37f, 32.0f, 2);
            return Mix({0.22f, 0.42f, 0.12f}, {0.45f, 0.62f, 0.22f}, broad) * (0.8f + 0.35f * blades);
        }
        case TextureKind::Dirt: {
            float broad = Fbm(uv, 4.0f, 4);
            float grit = Fbm(uv + 0.71f, 64.0f, 1);
            return Mix({0.36f, 0.26f, 0.17f}, {0.55f, 0.42f, 0.29f}, broad) * (0.85f + 0.25f * grit);
        }
        case TextureKind::Rock: {
            float n = Fbm(uv, 6.0f, 5);
            // Peaks at 1 where the noise crosses 0.5 and falls to 0 at its ends. The eighth power
            // below thins that ridge to a line: 0.9 becomes about 0.43, 0.5 almost nothing.
            float veins = 1.0f - std::abs(Fbm(uv + 0.13f, 3.0f, 3) - 0.5f) * 2.0f;
            return Mix({0.38f, 0.37f, 0.36f}, {0.64f, 0.62f, 0.6f}, n) * (1.0f - 0.35f * std::pow(veins, 8.0f));
        }
        case TextureKind::Asphalt: {
            float n = Fbm(uv, 8.0f, 3);
            float speck = Fbm(uv + 0.5f, 128.0f, 1);
            return glm::vec3(0.22f + 0.08f * n + (speck > 0.72f ? 0.12f : 0.0f));
        }
        case TextureKind::Stripes: {
            float s = uv.x + uv.y;
            // Four whole periods along either axis keep the diagonal stripes unbroken at the
            // edges.
            return glm::vec3(std::fmod(s * 4.0f, 1.0f) < 0.5f ? 1.0f : 0.12f);
        }
    }
    return glm::vec3(1.0f);
}

}  // namespace

glm::u8vec4 TexturePixel(TextureKind kind, int size, int x, int y) {
    if (kind == TextureKind::None) return {255, 255, 255, 255};
    size = std::clamp(size, 4, 2048);
    glm::vec2 uv{(static_cast<float>(x) + 0.5f) / size, (static_cast<float>(y) + 0.5f) / size};
    // Adding 0.5 makes the casts below round to nearest: 0.55 is 140.25, then 140.75, stored as
    // 140. A full 1.0 reaches 255.5 and still fits a byte.
    glm::vec3 c = glm::clamp(Shade(kind, uv), 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b), 255};
}

Image MakeTexture(TextureKind kind, int size) {
    if (kind == TextureKind::None) {
        Image white(1, 1);
        white.Set(0, 0, TexturePixel(kind, 1, 0, 0));
        return white;
    }
    size = std::clamp(size, 4, 2048);
    Image image(size, size);
    // Every pixel stands alone, so bands of rows are made side by side.
    const int bands = WorkerCount();
    ParallelFor(bands, [&](int b) {
        // Neighbouring bands share the same bound, so no row is missed or made twice: 256 rows in
        // 3 bands split at 85 and 170.
        for (int y = b * size / bands; y < (b + 1) * size / bands; ++y) {
            for (int x = 0; x < size; ++x) image.Set(x, y, TexturePixel(kind, size, x, y));
        }
    });
    return image;
}

Image SharedTexture(TextureKind kind, int size, const std::filesystem::path& diskCache) {
    if (!diskCache.empty()) {
        return LoadOrMakeTexture(kind, size, diskCache);
    }
    static std::mutex mutex;
    static std::map<std::pair<TextureKind, int>, Image> made;
    // Held while the picture is made, so a second caller waits for it instead of computing it
    // again.
    std::lock_guard lock(mutex);
    auto [it, fresh] = made.try_emplace({kind, size});
    if (fresh) {
        it->second = MakeTexture(kind, size);
    }
    return it->second;
}

}  // namespace tb
