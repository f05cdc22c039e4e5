/*
 * Turns a component's shape, size and surface fields into mesh data and a material description for
 * the render system. Live renderers sit in a list that the render system can walk, while
 * BuildMesh, Material and Trails hand out fresh values computed from the current fields. Trails
 * carry a revision number, so a reader can tell cheaply whether they changed. Disabling only takes
 * a renderer off the list; what was uploaded for it is released on destruction.
 */
#include "platform/graphics/MeshRenderer.h"

#include <array>

#include <fmt/format.h>

#include "platform/graphics/LiveList.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/TerrainSource.h"
#include "platform/log/Log.h"
#include "platform/render/MeshBuilder.h"

namespace tb {
namespace {

LiveList<MeshRenderer>& Live() {
    static LiveList<MeshRenderer> list;
    return list;
}

// Parsing tries just the values in these two arrays, so a new enum value must be added here, to
// its ToString and to the error text below.
constexpr std::array kShapes{MeshShape::Box,  MeshShape::Cylinder, MeshShape::Capsule,    MeshShape::Sphere,
                             MeshShape::Cone, MeshShape::Plane,    MeshShape::Heightfield};
constexpr std::array kTextures{TextureKind::None, TextureKind::Checker, TextureKind::Noise,   TextureKind::Grass,
                               TextureKind::Dirt, TextureKind::Rock,    TextureKind::Asphalt, TextureKind::Stripes};

// Matches against ToString, so a name that was read out always parses back to the same shape. Case
// matters: "Box" throws.
MeshShape ParseShape(const std::string& s) {
    for (MeshShape k : kShapes)
        if (s == ToString(k)) return k;
    throw FieldTypeError("shape is box, cylinder, capsule, sphere, cone, plane or heightfield, got \"" + s + "\"");
}

TextureKind ParseTexture(const std::string& s) {
    for (TextureKind k : kTextures)
        if (s == ToString(k)) return k;
    throw FieldTypeError("texture is none, checker, noise, grass, dirt, rock, asphalt or stripes, got \"" + s + "\"");
}

// Builds the mesh for the component's own heights, or logs and returns an empty mesh when they do
// not fill whole rows. With 4 columns, 12 heights make 3 rows, while 10 heights are refused.
MeshData OwnHeightfield(const MeshRenderer& r) {
    const std::vector<float>& h = r.heights.items();
    // The column test comes first because it also keeps the remainder from dividing by zero.
    if (r.columns < 2 || h.size() % static_cast<std::size_t>(r.columns) != 0) {
        Log::Write(fmt::format("MeshRenderer on {}: {} heights do not make rows of {}", r.gameObject().Path(), h.size(),
                               r.columns));
        return {};
    }
    int rows = static_cast<int>(h.size()) / r.columns;
    return meshes::Heightfield(h, r.columns, rows, {r.cellSize, r.cellSize});
}

}  // namespace

const char* ToString(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box:
            return "box";
        case MeshShape::Cylinder:
            return "cylinder";
        case MeshShape::Capsule:
            return "capsule";
        case MeshShape::Sphere:
            return "sphere";
        case MeshShape::Cone:
            return "cone";
        case MeshShape::Plane:
            return "plane";
        case MeshShape::Heightfield:
            return "heightfield";
    }
    return "box";
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    // Shape and texture go through properties rather than plain fields so that they are read and
    // written by name; a bad name throws before the member is assigned.
    t.Property<std::string>(
        "shape", [](MeshRenderer& r) { return std::string(ToString(r.shape)); },
        [](MeshRenderer& r, const std::string& s) { r.shape = ParseShape(s); });
    t.Field("size", &MeshRenderer::size);
    t.Field("segments", &MeshRenderer::segments);
    t.Field("color", &MeshRenderer::color);
    t.Property<std::string>(
        "texture", [](MeshRenderer& r) { return std::string(ToString(r.texture)); },
        [](MeshRenderer& r, const std::string& s) { r.texture = ParseTexture(s); });
    t.Field("textureScale", &MeshRenderer::textureScale);
    t.Field("unlit", &MeshRenderer::unlit);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("doubleSided", &MeshRenderer::doubleSided);
    t.Field("heights", &MeshRenderer::heights);
    t.Field("columns", &MeshRenderer::columns);
    t.Field("cellSize", &MeshRenderer::cellSize);
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    return Live().items();
}

std::uint64_t MeshRenderer::arrivals() {
    return Live().arrivals();
}

MaterialDesc MeshRenderer::Material() const {
    MaterialDesc d;
    d.baseColor = color;
    d.texture = texture;
    d.textureScale = textureScale;
    d.unlit = unlit;
    // An unlit surface casts no shadow, whatever castShadows says.
    d.castShadows = castShadows && !unlit;
    d.doubleSided = doubleSided;
    return d;
}

// Each owner has at most one line: laying a new one drops the old and appends at the end. A
// replacement raises the revision twice, which does no harm because EnsureTrail only tests whether
// it differs.
void MeshRenderer::SetTrail(const Component* owner, TrailLine line) {
    ClearTrail(owner);
    m_trails.emplace_back(owner, std::move(line));
    ++m_trailRevision;
}

// The revision moves only if a line was really removed, so clearing an owner without a trail
// causes no repaint.
void MeshRenderer::ClearTrail(const Component* owner) {
    if (std::erase_if(m_trails, [owner](const auto& t) { return t.first == owner; }) > 0) ++m_trailRevision;
}

std::vector<TrailLine> MeshRenderer::Trails() const {
    std::vector<TrailLine> out;
    out.reserve(m_trails.size());
    for (const auto& t : m_trails) out.push_back(t.second);
    return out;
}

// A grid of n points spans n - 1 cells: a terrain of 5 columns and 3 rows spaced 2 metres apart
// covers 8 by 4. The terrain is asked first, in the same order as in BuildMesh, so the area
// belongs to the mesh that is drawn.
glm::vec2 MeshRenderer::UvArea() const {
    HeightGrid grid;
    if (TerrainSource::Read(gameObject(), grid))
        return {static_cast<float>(grid.columns - 1) * grid.spacing.x,
                static_cast<float>(grid.rows - 1) * grid.spacing.y};
    if (shape == MeshShape::Heightfield && columns >= 2) {
        // An empty height list gives 0 rows, and the max below then keeps the depth at 0 instead
        // of a negative length.
        const auto rows = static_cast<int>(heights.items().size()) / columns;
        return {static_cast<float>(columns - 1) * cellSize, static_cast<float>(std::max(rows - 1, 0)) * cellSize};
    }
    return {0.0f, 0.0f};
}

// Grids come back with `shared` false, since their heights are not part of the key that meshes are
// shared under; primitives depend only on shape, size and segments.
MeshData MeshRenderer::BuildMesh(bool& shared) const {
    shared = false;
    HeightGrid grid;
    if (TerrainSource::Read(gameObject(), grid))
        return meshes::Heightfield(grid.heights, grid.columns, grid.rows, grid.spacing);
    if (shape == MeshShape::Heightfield) return OwnHeightfield(*this);
    shared = true;
    const float radius = size.x * 0.5f;
    switch (shape) {
        case MeshShape::Box:
            return meshes::Box(size);
        case MeshShape::Cylinder:
            return meshes::Cylinder(radius, size.y, segments);
        case MeshShape::Capsule:
            // The second count follows from `segments` in whole numbers with a floor: 24 gives 8
            // here and 16 for the sphere, and 3 gives 2 and 3.
            return meshes::Capsule(radius, size.y, segments, std::max(2, segments / 3));
        case MeshShape::Sphere:
            return meshes::Sphere(radius, segments, std::max(3, segments * 2 / 3));
        case MeshShape::Cone:
            return meshes::Cone(radius, size.y, segments);
        case MeshShape::Plane:
            // One subdivision per 24 segments and at least one: 24 gives 1, 48 gives 2.
            return meshes::Plane(size.x, size.z, std::max(1, segments / 24));
        case MeshShape::Heightfield:
            break;
    }
    return {};
}

void MeshRenderer::OnEnable() {
    Live().Add(this);
}
void MeshRenderer::OnDisable() {
    Live().Remove(this);
}

void MeshRenderer::OnDestroy() {
    // Removing a renderer that OnDisable already took off is a no-op.
    Live().Remove(this);
    // There may be no render system at this point, and then there is nothing to hand back.
    if (RenderSystem* rs = RenderSystem::Current()) rs->Release(*this);
}

TB_REGISTER_COMPONENT(MeshRenderer)

}  // namespace tb
