/*
 * Builds a grid of ground heights from noise, child features and a border rim, and answers height
 * queries from it. The first call that needs the grid runs Generate, which checks the values,
 * fills the samples in parallel and records their range. Point queries interpolate this grid, and
 * the collider gives physics a pointer into the same storage, so remaking it has to go through
 * Regenerate.
 */
#include "platform/physics/scene/Terrain.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/jobs/ParallelFor.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Perlin.h"

namespace tb {

namespace {

// Prepared once per generation; `values` borrows the component, so a Feature must not outlive that
// Generate call.
struct Feature {
    const TerrainFeature* values;
    glm::vec2 centre;
    float cosYaw, sinYaw, height;
    bool ramp;  // asked at every sample: the kind's name is compared once
};

// Has zero slope at both ends, so blends join without a crease; callers pass t within 0..1.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// The feature's height at a local point and how much it wins over the hills there (0..1).
std::pair<float, float> FeatureHeight(const Feature& f, float x, float z) {
    const float dx = x - f.centre.x, dz = z - f.centre.y;
    // v runs along the feature's forward direction, u across it: at a yaw of 90 degrees, dx = 3
    // and dz = 0 give v = 3, u = 0.
    const float u = f.cosYaw * dx - f.sinYaw * dz;
    const float v = f.sinYaw * dx + f.cosYaw * dz;
    const float hw = 0.5f * f.values->size.x, hl = 0.5f * f.values->size.z;
    const float ox = std::max(std::abs(u) - hw, 0.0f), oz = std::max(std::abs(v) - hl, 0.0f);
    const float out = std::sqrt(ox * ox + oz * oz);
    const float blend = std::max(f.values->blend, 0.0f);
    // Both tests come before the division, so a blend of 0 gives a hard edge instead of dividing
    // by 0. With blend 8, a point 2 m outside gets Smooth(0.75) = 0.84375.
    const float weight = out <= 0.0f ? 1.0f : out >= blend ? 0.0f : Smooth(1.0f - out / blend);
    float h = f.height;
    // With length 10 and rise 2, v = -5, 0 and 5 add 0, 1 and 2; the clamp holds the end heights
    // across the blend zone.
    if (f.ramp) h += f.values->rise * std::clamp((v + hl) / (2.0f * hl), 0.0f, 1.0f);
    return {h, weight};
}

}  // namespace

void TerrainFeature::Reflect(TypeBuilder<TerrainFeature>& t) {
    t.Field("kind", &TerrainFeature::kind);
    t.Field("size", &TerrainFeature::size);
    t.Field("rise", &TerrainFeature::rise);
    t.Field("blend", &TerrainFeature::blend);
}

void Terrain::Reflect(TypeBuilder<Terrain>& t) {
    t.Field("size", &Terrain::size);
    t.Field("resolution", &Terrain::resolution);
    t.Field("hillHeight", &Terrain::hillHeight);
    t.Field("hillScale", &Terrain::hillScale);
    t.Field("octaves", &Terrain::octaves);
    t.Field("seed", &Terrain::seed);
    t.Field("rimWidth", &Terrain::rimWidth);
    t.Field("rimHeight", &Terrain::rimHeight);
    t.Op("Regenerate", &Terrain::Regenerate);
}

const std::vector<float>& Terrain::Heights() {
    if (!m_generated) Generate();
    return m_heights;
}

const std::string& Terrain::error() {
    // Generates first, so an empty string means the values were accepted, not that nobody has
    // asked yet.
    if (!m_generated) Generate();
    return m_error;
}

float Terrain::minHeight() {
    return Heights().empty() ? 0.0f : m_min;
}
float Terrain::maxHeight() {
    return Heights().empty() ? 0.0f : m_max;
}

glm::vec2 Terrain::spacing() const {
    // 129 samples span 128 cells, so 200 m gives 1.5625 m between samples.
    const float cells = static_cast<float>(std::max(resolution - 1, 1));
    return {size.x / cells, size.z / cells};
}

// The collider points into the height grid: it lets go before the grid is made again.
void Terrain::Regenerate() {
    TerrainCollider* collider = GetComponent<TerrainCollider>();
    const bool rebuild = collider && collider->enabled();
    if (rebuild) collider->SetEnabled(false);
    Generate();
    if (rebuild) collider->SetEnabled(true);
}

float Terrain::Noise(float x, float z) const {
    // Three octaves weigh 1, 0.45 and 0.2025, 1.6525 together, so hillHeight scales the noise
    // rather than capping it.
    float sum = 0.0f, amplitude = 1.0f, frequency = 1.0f / hillScale;
    for (int o = 0; o < std::clamp(octaves, 1, 8); ++o) {
        sum += amplitude * physics_detail::Perlin(x * frequency, 0.5f + static_cast<float>(o), z * frequency, seed);
        amplitude *= 0.45f;
        frequency *= 2.1f;
    }
    return hillHeight * sum;
}

void Terrain::Generate() {
    // Set before the checks, so bad values are logged once and not at every query; Regenerate
    // tries again.
    m_generated = true;
    m_heights.clear();
    m_error.clear();
    const std::string where = gameObject().Path();
    // The float tests are negated so that NaN, which fails every comparison, is refused too. The
    // upper limit keeps indices within int: 4097 * 4097 = 16785409.
    if (resolution < 2 || resolution > 4097) {
        m_error = fmt::format("Terrain on {}: resolution must be 2 to 4097, got {}", where, resolution);
    } else if (!(size.x > 0 && size.z > 0) || !std::isfinite(size.x + size.z)) {
        m_error = fmt::format("Terrain on {}: size must be above 0 in x and z, got ({}, {}, {})", where, size.x, size.y,
                              size.z);
    } else if (!(hillScale > 0) || !std::isfinite(hillHeight)) {
        m_error = fmt::format("Terrain on {}: hillScale must be above 0 and hillHeight a number", where);
    } else if (!(rimWidth >= 0) || !std::isfinite(rimWidth) || !std::isfinite(rimHeight)) {
        m_error = fmt::format("Terrain on {}: rimWidth must be 0 or more and rimHeight a number", where);
    }
    std::vector<Feature> features;
    for (const auto& child : gameObject().children()) {
        const auto* f = child->GetComponent<TerrainFeature>();
        if (!f || !m_error.empty()) continue;
        if (f->kind != "flat" && f->kind != "ramp")
            m_error = fmt::format("TerrainFeature on {}: kind must be \"flat\" or \"ramp\", got \"{}\"", child->Path(),
                                  f->kind);
        else if (!(f->size.x > 0 && f->size.z > 0))
            m_error = fmt::format("TerrainFeature on {}: size must be above 0 in x and z", child->Path());
        const glm::vec3 p = child->transform().localPosition();
        const glm::vec3 fwd = child->transform().localRotation() * glm::vec3(0, 0, 1);
        const float yaw = std::atan2(fwd.x, fwd.z);
        features.push_back(Feature{f, {p.x, p.z}, std::cos(yaw), std::sin(yaw), p.y, f->kind == "ramp"});
    }
    // Leaves m_heights empty, which is how the other methods recognise failure.
    if (!m_error.empty()) {
        Log::Write(m_error);
        return;
    }
    const glm::vec2 step = spacing();
    m_heights.resize(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution));
    // Each sample stands alone, so bands of rows are made side by side.
    const int bands = std::min(WorkerCount(), std::max(resolution / 64, 1));
    ParallelFor(bands, [&](int b) {
        // Neighbouring bands share a bound, so each row is made once and no lock is needed: 129
        // rows in 2 bands split into 0 to 63 and 64 to 128.
        for (int z = b * resolution / bands; z < (b + 1) * resolution / bands; ++z) {
            for (int x = 0; x < resolution; ++x) {
                const float lx = static_cast<float>(x) * step.x, lz = static_cast<float>(z) * step.y;
                float h = Noise(lx, lz);
                for (const Feature& f : features) {
                    const auto [target, weight] = FeatureHeight(f, lx, lz);
                    // A weight of 1 replaces what is there, so where features overlap the later
                    // child wins inside its own rectangle.
                    h += (target - h) * weight;
                }
                if (rimWidth > 0.0f) {
                    // Added after the features, so a flat area at the border is raised too. With
                    // rimWidth 10, a sample 5 m in gets half of rimHeight.
                    const float edge = std::min(std::min(lx, size.x - lx), std::min(lz, size.z - lz));
                    if (edge < rimWidth) h += rimHeight * Smooth(1.0f - edge / rimWidth);
                }
                m_heights[static_cast<std::size_t>(z * resolution + x)] = h;
            }
        }
    });
    const auto [lo, hi] = std::minmax_element(m_heights.begin(), m_heights.end());
    m_min = *lo;
    m_max = std::max(*hi, *lo + 0.01f);  // a flat field still needs some depth
}

float Terrain::HeightAtLocal(float x, float z) {
    const std::vector<float>& h = Heights();
    if (h.empty()) return 0.0f;
    const glm::vec2 step = spacing();
    const float gx = std::clamp(x / step.x, 0.0f, static_cast<float>(resolution - 1));
    const float gz = std::clamp(z / step.y, 0.0f, static_cast<float>(resolution - 1));
    // Stops one cell short so that the i + 1 and j + 1 samples exist: with 129 samples, gx = 128
    // gives i = 127 and fx = 1.
    const int i = std::min(static_cast<int>(gx), resolution - 2);
    const int j = std::min(static_cast<int>(gz), resolution - 2);
    const float fx = gx - static_cast<float>(i), fz = gz - static_cast<float>(j);
    auto at = [&](int a, int b) { return h[static_cast<std::size_t>((j + b) * resolution + i + a)]; };
    // The same split as the collider: along the (x, z) - (x + 1, z + 1) diagonal.
    if (fx >= fz) return at(0, 0) + fx * (at(1, 0) - at(0, 0)) + fz * (at(1, 1) - at(1, 0));
    return at(0, 0) + fz * (at(0, 1) - at(0, 0)) + fx * (at(1, 1) - at(0, 1));
}

float Terrain::SampleHeight(const glm::vec3& worldPosition) {
    const glm::vec3 local = transform().InverseTransformPoint(worldPosition);
    return transform().TransformPoint(glm::vec3(local.x, HeightAtLocal(local.x, local.z), local.z)).y;
}

void TerrainCollider::Reflect(TypeBuilder<TerrainCollider>& t) {
    t.Inherit<Collider>();
}

std::optional<Shape> TerrainCollider::MakeShape(std::string& error) const {
    Terrain* terrain = GetComponent<Terrain>();
    if (!terrain) {
        error = "needs a Terrain on its object";
        return std::nullopt;
    }
    // Runs Generate if needed. The shape gets a pointer into this vector, valid until the grid is
    // made again.
    const std::vector<float>& heights = terrain->Heights();
    if (heights.empty()) {
        error = "its Terrain has no heights (see the line before)";
        return std::nullopt;
    }
    return HeightfieldShape{heights.data(),     terrain->resolution,  terrain->resolution,
                            terrain->spacing(), terrain->minHeight(), terrain->maxHeight()};
}

TB_REGISTER_COMPONENT(TerrainFeature)
TB_REGISTER_COMPONENT(Terrain)
TB_REGISTER_COMPONENT(TerrainCollider)

}  // namespace tb
