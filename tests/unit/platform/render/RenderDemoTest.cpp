// A small outdoor scene with everything the renderer offers, written to render_demo_*.png in
// the test folder for people to look at; checked only loosely here.
#include <chrono>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/noise.hpp>

#include "GlTestSupport.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Png.h"

namespace tb {
namespace {

constexpr glm::ivec2 kDemoSize{1280, 720};
// 129 vertices make 128 cells, so the grid reaches 64 to either side with a vertex exactly at the
// origin.
constexpr int kGrid = 129;

float Ground(float x, float z) {
    // Hills that flatten out near the start so the track lies on level ground.
    float away = glm::smoothstep(12.0f, 40.0f, std::sqrt(x * x + z * z));
    float hills = 4.0f * std::sin(x * 0.07f) * std::cos(z * 0.05f) + 2.5f * glm::perlin(glm::vec2(x, z) * 0.05f);
    // Scales the hills by distance from the origin: nothing within 12, half their height at 26,
    // all of it from 40 outwards.
    return away * (hills + 2.0f);
}

// Gathers the scene into lists that can be submitted again every frame. It only refers to the
// renderer, which has to outlive it, and the handles in the lists are valid for that renderer
// alone.
struct Demo {
    explicit Demo(Renderer& renderer) : r(renderer) {}

    Renderer& r;
    DrawList world;
    UiList ui;
    // Has to be set to a real target before BuildUi runs, because BuildUi looks up its texture.
    TargetId mirror = TargetId::None;
    // Shared by BuildMarker and BuildUi, so the distance label stays over the marker if this
    // moves.
    glm::vec3 markerPos{7.0f, 0.0f, 22.0f};

    MaterialId Mat(Color c, TextureKind t = TextureKind::None, float scale = 1.0f, bool unlit = false) {
        // Filled by position, so it depends on the order of the fields in MaterialDesc.
        MaterialDesc d{c, t, scale, unlit};
        return r.CreateMaterial(d);
    }

    void BuildTerrain() {
        std::vector<float> h(kGrid * kGrid);
        float half = (kGrid - 1) * 0.5f;
        for (int row = 0; row < kGrid; ++row) {
            for (int col = 0; col < kGrid; ++col) {
                // Column 0 is sampled at x = -64 and column 128 at x = 64. The mesh itself starts
                // at 0, so the translation by -half below is what puts each height where it was
                // sampled.
                h[row * kGrid + col] = Ground(col - half, row - half);
            }
        }
        MeshId terrain = r.CreateMesh(meshes::Heightfield(h, kGrid, kGrid, {1.0f, 1.0f}));
        world.Add(terrain, Mat({1, 1, 1, 1}, TextureKind::Grass, 0.2f),
                  glm::translate(glm::mat4(1.0f), {-half, 0.0f, -half}));
        MeshId strip = r.CreateMesh(meshes::Plane(6.0f, 60.0f, 1));
        MaterialDesc dirt{{1, 1, 1, 1}, TextureKind::Dirt, 3.0f};
        dirt.castShadows = false;
        // Raised by 0.02 so that the strip and the level ground do not share a depth and flicker
        // through each other.
        world.Add(strip, r.CreateMaterial(dirt), glm::translate(glm::mat4(1.0f), {0, 0.02f, 10}));
        MeshId rock = r.CreateMesh(meshes::Sphere(1.0f, 16, 10));
        MaterialId rockMat = Mat({1, 1, 1, 1}, TextureKind::Rock, 1.0f);
        for (glm::vec3 p : {glm::vec3(-6, 0, 8), glm::vec3(5, 0, 4), glm::vec3(-9, 0, 24), glm::vec3(12, 0, 30)}) {
            // The scale is multiplied on last and so acts on the sphere first, which leaves the
            // position unscaled. With a half height of 0.9 and a centre at 0.3, a rock reaches
            // from -0.6 to 1.2 and sits partly sunk.
            glm::mat4 m = glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 0.3f, 0));
            world.Add(rock, rockMat, glm::scale(m, {1.4f, 0.9f, 1.1f}));
        }
        MeshId barrier = r.CreateMesh(meshes::Box({3.0f, 0.8f, 0.3f}));
        world.Add(barrier, Mat({1, 0.85f, 0.1f, 1}, TextureKind::Stripes, 1.0f),
                  glm::translate(glm::mat4(1.0f), {-4.5f, 0.4f, 14}));
    }

    // Boxes are centred on their own origin, so the offsets are centres: the body spans 0.65 to
    // 1.25 in height and the cabin starts at 1.225, overlapping it a little so that no gap shows.
    void BuildVehicle(DrawList& list) {
        MeshId body = r.CreateMesh(meshes::Box({1.8f, 0.6f, 4.0f}));
        MeshId cabin = r.CreateMesh(meshes::Box({1.6f, 0.55f, 2.0f}));
        MeshId wheel = r.CreateMesh(meshes::Cylinder(0.42f, 0.32f, 20));
        list.Add(body, Mat({0.8f, 0.12f, 0.1f, 1}), glm::translate(glm::mat4(1.0f), {0, 0.95f, 0}));
        list.Add(cabin, Mat({0.25f, 0.3f, 0.35f, 1}), glm::translate(glm::mat4(1.0f), {0, 1.5f, -0.3f}));
        MaterialId tyre = Mat({0.12f, 0.12f, 0.12f, 1}, TextureKind::Noise);
        for (float x : {-1.0f, 1.0f}) {
            for (float z : {-1.3f, 1.3f}) {
                glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, 0.42f, z});
                // Cylinders stand along y, so a quarter turn about z lays the axle along x. The
                // centre height of 0.42 equals the radius, which rests the wheel on y = 0.
                list.Add(wheel, tyre, glm::rotate(m, glm::half_pi<float>(), {0, 0, 1}));
            }
        }
    }

    void BuildMarker() {
        MaterialDesc glow{{1.0f, 0.85f, 0.1f, 0.35f}};
        glow.unlit = true;
        // The column is see-through, so its far wall, seen from inside, has to be drawn as well.
        glow.doubleSided = true;
        world.Add(r.CreateMesh(meshes::Cylinder(1.4f, 8.0f, 24)), r.CreateMaterial(glow),
                  glm::translate(glm::mat4(1.0f), markerPos + glm::vec3(0, 4, 0)));
        MaterialDesc arrow{{1.0f, 0.6f, 0.05f, 1}};
        arrow.unlit = true;
        // The cone is turned upside down by half a turn about x. With a height of 1.6 around 9.5
        // it spans 8.7 to 10.3, clear of the column that ends at 8.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), markerPos + glm::vec3(0, 9.5f, 0));
        world.Add(r.CreateMesh(meshes::Cone(0.9f, 1.6f, 16)), r.CreateMaterial(arrow),
                  glm::rotate(m, glm::pi<float>(), {1, 0, 0}));
    }

    void BuildSpray() {
        for (int i = 0; i < 24; ++i) {
            // Two trails of 12 particles, one on each side, with t running from 0 to 11/12 along
            // each trail.
            float t = static_cast<float>(i % 12) / 12.0f;
            float side = i < 12 ? -1.0f : 1.0f;
            float wobble = 0.5f * glm::perlin(glm::vec2(static_cast<float>(i) * 0.7f, 0.3f));
            // The height follows an arc: 0.3 at the start and a peak of 0.3 + 3.2 * 0.25 = 1.1 at
            // t = 0.5. The wobble depends on the index alone, so each run builds the same spray.
            glm::vec3 p{side * (1.0f + 0.8f * t) + wobble, 0.3f + 3.2f * t * (1.0f - t), -1.6f - 4.0f * t};
            // Particles grow and fade along the trail, from size 0.25 and alpha 0.85 to about 0.66
            // and 0.3.
            world.particles.push_back({p, 0.25f + 0.45f * t, {0.38f, 0.27f, 0.16f, 0.85f - 0.6f * t}});
        }
    }
};

Environment DemoEnvironment() {
    Environment env;
    env.light.direction = {-0.5f, -0.75f, 0.45f};
    env.shadowDistance = 60.0f;
    return env;
}

// Fills the overlay once for all frames. The marker label is projected here with viewProj, so it
// fits only while the camera stays where it is.
void BuildUi(Demo& d, const glm::mat4& viewProj) {
    auto w = static_cast<float>(kDemoSize.x);
    auto h = static_cast<float>(kDemoSize.y);
    // Rear-view mirror: the target's picture in a frame at the top.
    d.ui.AddRect({w - 434, 14, 412, 162}, {0.08f, 0.08f, 0.08f, 1});
    // Inset by 6 pixels on each side of the frame, and 400 x 150 like the target, so its texels
    // map one to one. It is added after the frame so that it lies on top.
    d.ui.AddQuad({{w - 428, 20, 400, 150}, {1, 1, 1, 1}, d.r.TargetTexture(d.mirror)});
    // Touch controls.
    for (auto [x, label] : {std::pair{40.0f, "<"}, std::pair{200.0f, ">"}}) {
        d.ui.AddRect({x, h - 180, 140, 140}, {1, 1, 1, 0.25f});
        // Centred text is anchored at its middle, so x + 70 is half of the 140 wide button.
        d.ui.AddText({label, {x + 70, h - 140}, 56, {1, 1, 1, 0.9f}, FontStyle::Bold, TextAlign::Center});
    }
    d.ui.AddRect({w - 200, h - 220, 160, 180}, {0.2f, 0.8f, 0.2f, 0.35f});
    d.ui.AddText({"GAS", {w - 120, h - 150}, 34, {1, 1, 1, 1}, FontStyle::Bold, TextAlign::Center});
    d.ui.AddRect({w - 380, h - 160, 150, 120}, {0.9f, 0.2f, 0.2f, 0.35f});
    d.ui.AddText({"BRAKE", {w - 305, h - 115}, 28, {1, 1, 1, 1}, FontStyle::Bold, TextAlign::Center});
    d.ui.AddRect({w / 2 - 110, h - 90, 220, 70}, {0, 0, 0, 0.45f});
    d.ui.AddText({"42 km/h", {w / 2, h - 82}, 44, {1, 1, 1, 1}, FontStyle::Bold, TextAlign::Center});
    // Projects a point 11 above the marker's foot, just over the cone, and the label is then
    // lifted another 40 pixels.
    glm::ivec2 marker = test::ToPixel(viewProj, d.markerPos + glm::vec3(0, 11, 0), kDemoSize);
    d.ui.AddText({"18 m",
                  {static_cast<float>(marker.x), static_cast<float>(marker.y) - 40},
                  30,
                  {1, 1, 1, 1},
                  FontStyle::Bold,
                  TextAlign::Center});
    d.ui.AddText({"Trailbreak renderer demo", {20, 16}, 22, {1, 1, 1, 0.85f}});
}

class RenderDemoTest : public testing::TestWithParam<GraphicsApi> {};

TEST_P(RenderDemoTest, WritesAPictureOfAnOutdoorScene) {
    test::GlContext& c = test::Context(GetParam(), kDemoSize);
    if (!c.renderer) {
        GTEST_SKIP() << ToString(GetParam()) << ": " << c.problem;
    }
    Renderer& r = *c.renderer;
    Demo d(r);
    d.BuildTerrain();
    d.BuildVehicle(d.world);
    d.BuildMarker();
    d.BuildSpray();
    d.mirror = r.CreateTarget({400, 150});

    ViewDesc chase;
    chase.view = LookAtLH({-4.5f, 3.6f, -8.5f}, {0.5f, 1.0f, 4.0f}, {0, 1, 0});
    chase.projection = PerspectiveLH(60.0f, 16.0f / 9.0f, 0.1f, 500.0f);
    ViewDesc mirror;
    mirror.view = LookAtLH({0, 1.7f, -2.2f}, {0, 1.2f, -12.0f}, {0, 1, 0});
    // MirrorX swaps left and right as a real mirror does, which also reverses the winding of each
    // triangle on screen.
    mirror.projection = PerspectiveLH(50.0f, 400.0f / 150.0f, 0.1f, 300.0f) * MirrorX();
    mirror.target = d.mirror;
    // This view asks for shadows that already exist, so the chase view has to be rendered before
    // it in each frame.
    mirror.shadows = ViewShadows::Reuse;
    BuildUi(d, chase.projection * chase.view);

    Image image;
    double total = 0.0;
    const int frames = 5;
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        r.BeginFrame(c.window->DrawableSize());
        r.SetEnvironment(DemoEnvironment());
        r.RenderView(chase, d.world);
        // Makes up for the mirrored winding, and applies to the mirror view only. Left on, it
        // would make the next frame's chase view cull its front faces.
        r.SetInvertCulling(true);
        r.RenderView(mirror, d.world);
        r.SetInvertCulling(false);
        r.RenderOverlay(d.ui);
        r.EndFrame();
        // Read inside the timed span, so the figure printed below includes the cost of the
        // read-back.
        ASSERT_TRUE(r.ReadPixels(image));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("%s on %s: %d draw calls, %d triangles, %.1f ms a frame with read-back\n", ToString(GetParam()),
                c.window->GlVersion().c_str(), r.Stats().drawCalls, r.Stats().triangles, total / frames);
    EXPECT_EQ(r.Stats().glErrors, 0);
    EXPECT_EQ(r.Stats().skippedItems, 0);
    // One name per API, so the second run does not overwrite the first one's picture.
    std::string name = GetParam() == GraphicsApi::Gl33 ? "render_demo_gl.png" : "render_demo_gles.png";
    std::string path = fmt::format("{}/{}", TB_TEST_BINARY_DIR, name);
    ASSERT_TRUE(WritePng(path, image));
    Image back = ReadPng(path);
    ASSERT_EQ(back.width, kDemoSize.x);
    ASSERT_EQ(back.height, kDemoSize.y);
    // PNG is lossless, so the bytes must come back exactly as they were written.
    EXPECT_EQ(back.rgba, image.rgba);
    // A spot near the left edge, below the title and above the touch buttons that start at y =
    // 540, so no overlay covers it.
    glm::u8vec4 sky = image.At(20, 200);
    EXPECT_GT(sky.b, sky.r) << "no sky at the top left";
}

INSTANTIATE_TEST_SUITE_P(Apis, RenderDemoTest, testing::Values(GraphicsApi::Gl33, GraphicsApi::Gles30),
                         [](const testing::TestParamInfo<GraphicsApi>& api) {
                             return api.param == GraphicsApi::Gl33 ? std::string("Gl33") : std::string("Gles30");
                         });

}  // namespace
}  // namespace tb
