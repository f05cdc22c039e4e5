#pragma once
// Where a mesh renderer finds the heights of a terrain on its own object. The physics layer's
// terrain component owns the grid; it (or the app) installs a reader here, so drawing needs
// no link to physics.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace tb {

class GameObject;

struct HeightGrid {
    std::vector<float> heights;  // row-major, `columns` per row; row r at z = r x spacing.y
    int columns = 0;
    int rows = 0;
    glm::vec2 spacing{1.0f};
};

// Fills `out` and returns true when `object` carries a terrain.
using TerrainReader = std::function<bool(const GameObject& object, HeightGrid& out)>;

class TerrainSource {
public:
    static void SetReader(TerrainReader reader) { Reader() = std::move(reader); }
    static bool Read(const GameObject& object, HeightGrid& out) { return Reader() && Reader()(object, out); }

private:
    static TerrainReader& Reader() {
        static TerrainReader reader;
        return reader;
    }
};

}  // namespace tb
