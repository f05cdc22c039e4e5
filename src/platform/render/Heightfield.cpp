/*
 * Turns a grid of height samples into an indexed triangle mesh. Check rejects unusable input
 * before anything is built, and the later steps lean on it: at least two samples each way and
 * positive spacing keep the slope divisions away from zero. One vertex is made per sample, then
 * two triangles per grid cell.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "platform/log/Log.h"
#include "platform/render/MeshBuilder.h"

namespace tb::meshes {
namespace {

bool Check(std::span<const float> heights, int columns, int rows, glm::vec2 spacing) {
    std::string problem;
    if (columns < 2 || rows < 2) {
        problem = fmt::format("needs at least 2 x 2 samples, got {} x {}", columns, rows);
    } else if (heights.size() != static_cast<std::size_t>(columns) * rows) {
        problem = fmt::format("{} x {} samples expected, got {}", columns, rows, heights.size());
    } else if (!(spacing.x > 0.0f && spacing.y > 0.0f) || !std::isfinite(spacing.x) || !std::isfinite(spacing.y)) {
        problem = fmt::format("spacing {} x {} must be above 0", spacing.x, spacing.y);
    } else {
        for (std::size_t i = 0; i < heights.size(); ++i) {
            if (!std::isfinite(heights[i])) {
                // Row-major index back to a position: sample 7 with 5 columns is row 1, column 2.
                problem = fmt::format("height at row {} column {} is not a number", i / columns, i % columns);
                break;
            }
        }
    }
    if (!problem.empty()) {
        Log::Write("Heightfield mesh: " + problem);
    }
    return problem.empty();
}

// Samples between the neighbours used for a difference at index i of n.
float Span(int i, int n) {
    // For n = 5 this gives 1 at index 0, 2 at index 2 and 1 at index 4.
    return static_cast<float>(std::min(i + 1, n - 1) - std::max(i - 1, 0));
}

}  // namespace

MeshData Heightfield(std::span<const float> heights, int columns, int rows, glm::vec2 spacing) {
    MeshData m;
    if (!Check(heights, columns, rows, spacing)) {
        return m;
    }
    // Clamping makes a neighbour beyond the border the border sample itself, which matches the
    // shorter Span there.
    auto h = [&](int r, int c) {
        r = std::clamp(r, 0, rows - 1);
        c = std::clamp(c, 0, columns - 1);
        return heights[static_cast<std::size_t>(r) * columns + c];
    };
    m.vertices.reserve(heights.size());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Central differences (one-sided at the border) give smooth shading across cells.
            float dx = (h(r, c + 1) - h(r, c - 1)) / (spacing.x * Span(c, columns));
            float dz = (h(r + 1, c) - h(r - 1, c)) / (spacing.y * Span(r, rows));
            glm::vec3 p{static_cast<float>(c) * spacing.x, h(r, c), static_cast<float>(r) * spacing.y};
            // The upward normal of a height surface is (-dx, 1, -dz): a rise of 1 metre per metre
            // along x gives about (-0.71, 0.71, 0).
            m.vertices.push_back({p, glm::normalize(glm::vec3(-dx, 1.0f, -dz)), {p.x, p.z}});
        }
    }
    m.indices.reserve(static_cast<std::size_t>(columns - 1) * (rows - 1) * 6);
    auto at = [columns](int r, int c) { return static_cast<std::uint32_t>(r * columns + c); };
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // With 3 columns the first cell yields 0, 3, 4 and 0, 4, 1. This order makes the edge
            // cross product point to +Y, in line with the normals; swapping two indices would flip
            // the face for culling.
            m.indices.insert(m.indices.end(),
                             {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    }
    return m;
}

}  // namespace tb::meshes
