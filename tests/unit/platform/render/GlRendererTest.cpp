// Pictures read back from the GL renderer, on GL 3.3 core and on GLES 3.0.
#include <glm/gtc/matrix_transform.hpp>

#include "GlTestSupport.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/TrailMask.h"

namespace tb {
namespace {

using test::Context;
using test::kTestSize;
using test::Luma;
using test::ToPixel;

class GlRendererTest : public testing::TestWithParam<GraphicsApi> {
protected:
    void SetUp() override {
        test::GlContext& c = Context(GetParam());
        if (!c.renderer) {
            GTEST_SKIP() << ToString(GetParam()) << ": " << c.problem;
        }
        r = c.renderer.get();
        r->SetInvertCulling(false);
    }

    void TearDown() override {
        for (MeshId m : meshes) {
            r->DestroyMesh(m);
        }
        for (MaterialId m : materials) {
            r->DestroyMaterial(m);
        }
        for (TargetId t : targets) {
            r->DestroyTarget(t);
        }
    }

    MeshId Mesh(const MeshData& data) { return meshes.emplace_back(r->CreateMesh(data)); }
    MaterialId Material(const MaterialDesc& desc) { return materials.emplace_back(r->CreateMaterial(desc)); }
    TargetId Target(glm::ivec2 size) { return targets.emplace_back(r->CreateTarget(size)); }

    static ViewDesc Camera(glm::vec3 eye, glm::vec3 at, glm::ivec2 size = kTestSize) {
        ViewDesc v;
        v.view = LookAtLH(eye, at, {0, 1, 0});
        v.projection = PerspectiveLH(60.0f, static_cast<float>(size.x) / size.y, 0.1f, 200.0f);
        return v;
    }

    // A plain, even sky so its colour can be checked exactly.
    static Environment FlatSky(glm::vec3 lightDirection, bool shadows) {
        Environment e;
        e.light.direction = lightDirection;
        e.light.color = {1, 1, 1, 1};
        e.light.shadows = shadows;
        e.sky = {{0.2f, 0.4f, 0.8f, 1}, {0.2f, 0.4f, 0.8f, 1}, {0.5f, 0.3f, 0.1f, 1}, false};
        e.ambientSky = e.ambientGround = {0.1f, 0.1f, 0.1f, 1};
        e.fog.enabled = false;
        return e;
    }

    Image Frame(const Environment& env, const ViewDesc& view, const DrawList& list) {
        r->BeginFrame(kTestSize);
        r->SetEnvironment(env);
        r->RenderView(view, list);
        r->EndFrame();
        EXPECT_EQ(r->Stats().glErrors, 0);
        Image image;
        EXPECT_TRUE(r->ReadPixels(image));
        return image;
    }

    Renderer* r = nullptr;
    std::vector<MeshId> meshes;
    std::vector<MaterialId> materials;
    std::vector<TargetId> targets;
};

TEST_P(GlRendererTest, LitFaceIsBrighterThanShadedFaceUnderTheSky) {
    DrawList list;
    list.Add(Mesh(meshes::Box({2, 2, 2})), Material({{0.8f, 0.8f, 0.8f, 1}}), glm::mat4(1.0f));
    ViewDesc view = Camera({-3, 3, -5}, {0, 0, 0});
    Image image = Frame(FlatSky({0, -1, 0}, false), view, list);
    ASSERT_EQ(image.width, kTestSize.x);
    glm::mat4 vp = view.projection * view.view;
    glm::ivec2 topPx = ToPixel(vp, {0, 1, 0}, kTestSize);
    glm::u8vec4 top = image.At(topPx.x, topPx.y);
    glm::ivec2 frontPx = ToPixel(vp, {0, 0, -1}, kTestSize);
    glm::ivec2 sidePx = ToPixel(vp, {-1, 0, 0}, kTestSize);
    glm::u8vec4 front = image.At(frontPx.x, frontPx.y);
    glm::u8vec4 side = image.At(sidePx.x, sidePx.y);
    // Top: 0.8 x (ambient 0.1 + light 1). Sides get the ambient only.
    EXPECT_NEAR(top.g, 0.8 * 1.1 * 255, 4);
    EXPECT_NEAR(front.g, 0.8 * 0.1 * 255, 4);
    EXPECT_EQ(front, side);
    glm::u8vec4 sky = image.At(kTestSize.x / 2, 1);
    EXPECT_NEAR(sky.r, 51, 2);
    EXPECT_NEAR(sky.g, 102, 2);
    EXPECT_NEAR(sky.b, 204, 2);
}

TEST_P(GlRendererTest, BoxCastsAShadowOnTheGround) {
    DrawList list;
    MaterialId grey = Material({{0.8f, 0.8f, 0.8f, 1}});
    list.Add(Mesh(meshes::Plane(40, 40)), grey, glm::mat4(1.0f));
    list.Add(Mesh(meshes::Box({2, 2, 2})), grey, glm::translate(glm::mat4(1.0f), {0, 3, 0}));
    ViewDesc view = Camera({0, 8, -10}, {0, 0, 0});
    glm::mat4 vp = view.projection * view.view;
    Image image = Frame(FlatSky({0, -1, 0}, true), view, list);
    glm::ivec2 under = ToPixel(vp, {0, 0, 0}, kTestSize);
    glm::ivec2 away = ToPixel(vp, {4, 0, 0}, kTestSize);
    EXPECT_NEAR(image.At(under.x, under.y).g, 0.8 * 0.1 * 255, 4) << "no shadow under the box";
    EXPECT_NEAR(image.At(away.x, away.y).g, 0.8 * 1.1 * 255, 4) << "lit ground is shadowed";

    Image unshadowed = Frame(FlatSky({0, -1, 0}, false), view, list);
    EXPECT_NEAR(unshadowed.At(under.x, under.y).g, 0.8 * 1.1 * 255, 4);
}

// A green 40 x 40 m field with a trail along its middle (z = 20), seen from above.
TEST_P(GlRendererTest, ATrailMaskPaintsDirtOnlyWhereItRuns) {
    const std::vector<float> flat(21 * 21, 0.0f);
    const MeshId field = Mesh(meshes::Heightfield(flat, 21, 21, {2, 2}));
    const TrailLine line{{{0, 20}, {40, 20}}, 6.0f, 2.0f};
    const TextureId mask = r->CreateTexture(BuildTrailMask(std::span(&line, 1), {40, 40}));
    ASSERT_NE(mask, TextureId::None);
    MaterialDesc grass{{0.3f, 0.8f, 0.3f, 1}};
    MaterialDesc worn = grass;
    worn.trail = mask;
    worn.trailScale = {1.0f / 40, 1.0f / 40};
    const ViewDesc view = Camera({20, 30, 19.9f}, {20, 0, 20});
    const glm::mat4 vp = view.projection * view.view;
    const glm::ivec2 on = ToPixel(vp, {20, 0, 20}, kTestSize);
    const glm::ivec2 off = ToPixel(vp, {20, 0, 32}, kTestSize);
    for (bool withTrail : {false, true}) {
        DrawList list;
        list.Add(field, Material(withTrail ? worn : grass), glm::mat4(1.0f));
        const Image image = Frame(FlatSky({0, -1, 0}, false), view, list);
        const glm::u8vec4 middle = image.At(on.x, on.y), side = image.At(off.x, off.y);
        EXPECT_GT(side.g, side.r + 60) << "grass beside the trail";
        if (withTrail) {
            EXPECT_GT(middle.r, middle.g) << "dirt is brown";
            EXPECT_GT(middle.g, middle.b);
        } else {
            EXPECT_GT(middle.g, middle.r + 60) << "no mask, no trail";
        }
    }
    r->DestroyTexture(mask);
    // A material whose mask is gone draws as grass, never fails.
    DrawList list;
    list.Add(field, Material(worn), glm::mat4(1.0f));
    const Image image = Frame(FlatSky({0, -1, 0}, false), view, list);
    EXPECT_GT(image.At(on.x, on.y).g, image.At(on.x, on.y).r + 60);
}

// Mean x of the red marker's pixels, -1 when there are none.
float RedCentroid(const Image& image) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            glm::u8vec4 c = image.At(x, y);
            if (c.r > 200 && c.g < 60 && c.b < 60) {
                sum += x;
                ++count;
            }
        }
    }
    return count > 0 ? static_cast<float>(sum / count) : -1.0f;
}

// The mirror camera's case: projection P x scale(-1, 1, 1), culling inverted around its render
// only, in the same frame as an ordinary view.
// Multisampling left to the renderer costs a software driver's frame rate, so it takes none
// there (these tests run on one) and a graphics card's 4; a player's own choice is taken as it is.
TEST_P(GlRendererTest, TheRenderersChoiceOfSamplesIsNoneOnASoftwareDriver) {
    const std::string& name = Context(GetParam()).window->GlRenderer();
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
    r->SetQuality({true, 1.0f, kMsaaAuto});
    EXPECT_EQ(r->Quality().msaaSamples, software ? 0 : 4) << name;
    r->SetQuality({true, 1.0f, 4});  // GL 3.3 and GLES 3.0 both promise 4
    EXPECT_EQ(r->Quality().msaaSamples, 4);
    r->SetQuality({});
}

TEST_P(GlRendererTest, MirroredViewFlipsThePictureAndKeepsTheFaces) {
    DrawList list;
    list.Add(Mesh(meshes::Box({2, 2, 2})), Material({{0.8f, 0.8f, 0.8f, 1}}), glm::mat4(1.0f));
    MaterialDesc red{{1, 0, 0, 1}};
    red.unlit = true;
    list.Add(Mesh(meshes::Box({0.5f, 0.5f, 0.5f})), Material(red), glm::translate(glm::mat4(1.0f), {1.2f, 0, 0}));
    // The light travels along +Z: the face towards the camera is lit, the far face is not.
    Environment env = FlatSky({0, 0, 1}, false);
    ViewDesc main = Camera({0, 0, -6}, {0, 0, 0});
    ViewDesc mirror = main;
    mirror.projection = main.projection * MirrorX();
    mirror.target = Target(kTestSize);
    ViewDesc wrong = mirror;
    wrong.target = Target(kTestSize);

    r->BeginFrame(kTestSize);
    r->SetEnvironment(env);
    r->SetInvertCulling(true);
    r->RenderView(mirror, list);
    r->SetInvertCulling(false);
    r->RenderView(main, list);
    r->RenderView(wrong, list);
    r->EndFrame();
    ASSERT_EQ(r->Stats().glErrors, 0);
    Image mainImage;
    Image mirrorImage;
    Image wrongImage;
    ASSERT_TRUE(r->ReadPixels(mainImage));
    ASSERT_TRUE(r->ReadPixels(mirrorImage, mirror.target));
    ASSERT_TRUE(r->ReadPixels(wrongImage, wrong.target));

    float centre = kTestSize.x / 2.0f;
    EXPECT_GT(RedCentroid(mainImage), centre + 20) << "main view: marker not on the right";
    float mirrored = RedCentroid(mirrorImage);
    EXPECT_GE(mirrored, 0.0f);
    EXPECT_LT(mirrored, centre - 20) << "mirror: marker not on the left";
    EXPECT_NEAR(mirrored, kTestSize.x - 1 - RedCentroid(mainImage), 1.5f);

    glm::u8vec4 litFront = mainImage.At(kTestSize.x / 2, kTestSize.y / 2);
    EXPECT_NEAR(litFront.g, 0.8 * 1.1 * 255, 4);
    EXPECT_EQ(mirrorImage.At(kTestSize.x / 2, kTestSize.y / 2), litFront) << "mirror lost the faces";
    // Without the switch the near faces are culled and the unlit far face shows through.
    EXPECT_NEAR(wrongImage.At(kTestSize.x / 2, kTestSize.y / 2).g, 0.8 * 0.1 * 255, 4);
}

TEST_P(GlRendererTest, TransparentItemsBlendBackToFront) {
    DrawList list;
    MeshId quad = Mesh(meshes::Box({2, 2, 0.01f}));
    MaterialDesc red{{1, 0, 0, 0.5f}};
    red.unlit = true;
    MaterialDesc blue{{0, 0, 1, 0.5f}};
    blue.unlit = true;
    // Near one first: drawn in list order the far one would end up on top.
    list.Add(quad, Material(red), glm::mat4(1.0f));
    list.Add(quad, Material(blue), glm::translate(glm::mat4(1.0f), {0, 0, 2}));
    ViewDesc view = Camera({0, 0, -4}, {0, 0, 0});
    view.clear = ClearMode::Color;
    view.clearColor = {0, 0, 0, 1};
    Image image = Frame(FlatSky({0, -1, 0}, false), view, list);
    glm::u8vec4 c = image.At(kTestSize.x / 2, kTestSize.y / 2);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.b, 64, 3);
}

// Prewarming draws between frames, into the window's picture: the next frame, the very corner
// it drew in included, must come out exactly as it would have without it.
TEST_P(GlRendererTest, PrewarmingBetweenFramesChangesNoPicture) {
    DrawList list;
    list.Add(Mesh(meshes::Box({2, 2, 2})), Material({{0.8f, 0.6f, 0.4f, 1}, TextureKind::Checker}), glm::mat4(1.0f));
    list.Add(Mesh(meshes::Plane(20, 20, 1)), Material({{0.5f, 0.5f, 0.5f, 1}}),
             glm::translate(glm::mat4(1.0f), {0, -1, 0}));
    list.Add(Mesh(meshes::Box({1, 1, 1})), Material({{0, 0, 1, 0.5f}}), glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}));
    list.particles.push_back({{1.5f, 0.5f, -1.0f}, 0.5f, {1, 1, 1, 0.5f}});
    const ViewDesc view = Camera({3, 2, -5}, {0, 0, 0});
    const Environment env = FlatSky(glm::normalize(glm::vec3(0.3f, -1, 0.4f)), true);
    const Image before = Frame(env, view, list);
    r->Prewarm();
    const Image after = Frame(env, view, list);
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    EXPECT_TRUE(after.rgba == before.rgba);
    EXPECT_EQ(after.At(0, kTestSize.y - 1), before.At(0, kTestSize.y - 1)) << "the corner it drew in";
    r->Prewarm();  // once is all it does
    EXPECT_TRUE(Frame(env, view, list).rgba == before.rgba);
}

// Copies of one mesh in one material are drawn a batch at a time; each copy must still land
// where its own matrix puts it, past the first batch too.
TEST_P(GlRendererTest, CopiesOfAMeshAreDrawnTogetherEachAtItsOwnPlace) {
    MeshId tile = Mesh(meshes::Box({1, 0.1f, 1}));  // flat, so no side hides the gaps
    MaterialDesc white{{1, 1, 1, 1}};
    white.unlit = true;
    MaterialId material = Material(white);
    ViewDesc view;
    view.view = LookAtLH({0, 24, 0}, {0, 0, 0}, {0, 0, 1});
    view.projection = PerspectiveLH(60.0f, static_cast<float>(kTestSize.x) / kTestSize.y, 0.1f, 200.0f);
    view.clear = ClearMode::Color;
    view.clearColor = {0, 0, 0, 1};
    const glm::mat4 vp = view.projection * view.view;
    struct Case {
        int copies;
        int draws;
    };
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{128, 1}, Case{129, 2}, Case{300, 3}}) {
        SCOPED_TRACE(c.copies);
        DrawList list;
        std::vector<glm::vec3> places;
        for (int i = 0; i < c.copies; ++i) {
            places.push_back({(i % 20 - 9.5f) * 1.5f, 0.0f, (i / 20 - 7.0f) * 1.5f});
            list.Add(tile, material, glm::translate(glm::mat4(1.0f), places.back()));
        }
        Image image = Frame(FlatSky({0, -1, 0}, false), view, list);
        EXPECT_EQ(r->Stats().drawCalls, c.draws);
        EXPECT_EQ(r->Stats().triangles, 12 * c.copies);
        int missing = 0;
        for (const glm::vec3& p : places) {
            glm::ivec2 px = ToPixel(vp, p + glm::vec3(0, 0.05f, 0), kTestSize);
            missing += image.At(px.x, px.y) != glm::u8vec4(255) ? 1 : 0;
        }
        EXPECT_EQ(missing, 0);
        glm::ivec2 gap = ToPixel(vp, places.front() - glm::vec3(0.75f, 0, 0), kTestSize);
        EXPECT_EQ(image.At(gap.x, gap.y), glm::u8vec4(0, 0, 0, 255)) << "a tile where none was put";
    }
}

// The copies' normals and shadows follow their own matrices: a box turned upside down still
// has its lit face on top, and each copy shades the ground below it.
TEST_P(GlRendererTest, EachCopyIsLitAndCastsItsShadowByItsOwnMatrix) {
    DrawList list;
    MaterialId grey = Material({{0.8f, 0.8f, 0.8f, 1}});
    list.Add(Mesh(meshes::Plane(40, 40)), grey, glm::mat4(1.0f));
    MeshId box = Mesh(meshes::Box({2, 2, 2}));
    const glm::vec3 left{-4, 3, 0};
    const glm::vec3 right{4, 3, 0};
    list.Add(box, grey, glm::translate(glm::mat4(1.0f), left));
    list.Add(box, grey, glm::rotate(glm::translate(glm::mat4(1.0f), right), glm::radians(180.0f), {1, 0, 0}));
    ViewDesc view = Camera({0, 8, -12}, {0, 0, 0});
    glm::mat4 vp = view.projection * view.view;
    Image image = Frame(FlatSky({0, -1, 0}, true), view, list);
    for (glm::vec3 at : {left, right}) {
        SCOPED_TRACE(at.x);
        glm::ivec2 top = ToPixel(vp, at + glm::vec3(0, 1, 0), kTestSize);
        EXPECT_NEAR(image.At(top.x, top.y).g, 0.8 * 1.1 * 255, 4) << "top face not lit";
        glm::ivec2 under = ToPixel(vp, {at.x, 0, at.z}, kTestSize);
        EXPECT_NEAR(image.At(under.x, under.y).g, 0.8 * 0.1 * 255, 4) << "no shadow under the box";
    }
    glm::ivec2 between = ToPixel(vp, {0, 0, 0}, kTestSize);
    EXPECT_NEAR(image.At(between.x, between.y).g, 0.8 * 1.1 * 255, 4) << "lit ground is shadowed";
}

TEST_P(GlRendererTest, ParticlesFaceTheCamera) {
    DrawList list;
    list.particles.push_back({{5, 1, 0}, 1.0f, {0, 1, 0, 1}});
    // Looking along +X: a square left in the XY plane would be edge-on and invisible.
    ViewDesc view = Camera({0, 1, 0}, {5, 1, 0});
    Image image = Frame(FlatSky({0, -1, 0}, false), view, list);
    glm::u8vec4 c = image.At(kTestSize.x / 2, kTestSize.y / 2);
    EXPECT_GT(c.g, 240);
    EXPECT_LT(c.r, 20);
}

TEST_P(GlRendererTest, TargetShowsUprightAsUiImage) {
    TargetId target = Target({64, 64});
    ASSERT_NE(target, TargetId::None);
    ViewDesc view = Camera({0, 0, 0}, {0, 0, 1}, {64, 64});
    view.target = target;
    UiList ui;
    ui.AddQuad({{0, 0, 160, 240}, {1, 1, 1, 1}, r->TargetTexture(target)});
    r->BeginFrame(kTestSize);
    r->SetEnvironment(FlatSky({0, -1, 0}, false));
    r->RenderView(view, {});
    r->RenderOverlay(ui);
    r->EndFrame();
    Image image;
    ASSERT_TRUE(r->ReadPixels(image));
    // Sky above the horizon, the ground colour below it.
    EXPECT_GT(image.At(80, 20).b, 180);
    EXPECT_GT(image.At(80, 220).r, 100);
    EXPECT_LT(image.At(80, 220).b, 50);
}

TEST_P(GlRendererTest, TextDrawsInsideItsMeasuredBox) {
    UiList ui;
    ui.AddRect({0, 0, 320, 240}, {0, 0, 0, 1});
    std::string line = "Speed 42 km/h";
    glm::vec2 size = r->MeasureText(line, 28, FontStyle::Bold);
    EXPECT_GT(size.x, 100);
    EXPECT_GT(size.y, 20);
    ui.AddText({line, {20, 30}, 28, {1, 1, 1, 1}, FontStyle::Bold});
    r->BeginFrame(kTestSize);
    r->RenderOverlay(ui);
    r->EndFrame();
    Image image;
    ASSERT_TRUE(r->ReadPixels(image));
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            bool in = x >= 20 && y >= 30 && x < 20 + size.x && y < 30 + size.y;
            if (Luma(image.At(x, y)) > 128) {
                ++(in ? inside : outside);
            }
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

// White on black, so a pixel's red is the coverage the overlay gave it.
TEST_P(GlRendererTest, RoundedQuadsHaveSmoothCornersAndPlainQuadsKeepHardEdges) {
    UiList ui;
    ui.AddRect({0, 0, 320, 240}, {0, 0, 0, 1});
    ui.AddQuad({{20, 20, 120, 80}, {1, 1, 1, 1}, TextureId::None, {0, 0, 1, 1}, 30});
    ui.AddQuad({{180, 20, 100, 80}, {1, 1, 1, 1}});
    r->BeginFrame(kTestSize);
    r->RenderOverlay(ui);
    r->EndFrame();
    Image image;
    ASSERT_TRUE(r->ReadPixels(image));
    EXPECT_EQ(image.At(80, 60).r, 255) << "inside the rounded quad";
    EXPECT_EQ(image.At(21, 21).r, 0) << "the cut corner";
    EXPECT_EQ(image.At(138, 98).r, 0) << "the cut corner";
    EXPECT_EQ(image.At(80, 21).r, 255) << "the straight edge between the corners";
    // Along the corner's arc some pixels are partly covered, and coverage never steps back
    // along a row from the outside in: a smooth edge, not a staircase of whole pixels.
    int partial = 0;
    for (int y = 20; y < 50; ++y) {
        int last = 0;
        for (int x = 20; x < 50; ++x) {
            const int v = image.At(x, y).r;
            partial += v > 10 && v < 245;
            EXPECT_GE(v, last - 2) << x << ", " << y;
            last = v;
        }
    }
    EXPECT_GT(partial, 20);
    // The plain quad: every pixel is either in or out.
    for (int y = 15; y < 105; ++y)
        for (int x = 175; x < 285; ++x) {
            const int v = image.At(x, y).r;
            const bool in = x >= 180 && x < 280 && y >= 20 && y < 100;
            EXPECT_EQ(v, in ? 255 : 0) << x << ", " << y;
        }
}

TEST_P(GlRendererTest, DeadHandlesAreSkippedNotDrawn) {
    MeshId box = Mesh(meshes::Box({1, 1, 1}));
    MaterialId gone = r->CreateMaterial({});
    r->DestroyMaterial(gone);
    MaterialId live = Material({});
    EXPECT_EQ(r->CreateMesh({}), MeshId::None);
    MeshData broken = meshes::Box({1, 1, 1});
    broken.indices[4] = 999;
    EXPECT_EQ(r->CreateMesh(broken), MeshId::None);
    DrawList list;
    list.Add(box, gone, glm::mat4(1.0f));
    list.Add(MeshId{12345}, live, glm::mat4(1.0f));
    list.Add(box, live, glm::mat4(1.0f));
    Frame(FlatSky({0, -1, 0}, false), Camera({0, 0, -4}, {0, 0, 0}), list);
    EXPECT_EQ(r->Stats().skippedItems, 2);
    ViewDesc toDeadTarget = Camera({0, 0, -4}, {0, 0, 0});
    TargetId t = r->CreateTarget({8, 8});
    r->DestroyTarget(t);
    toDeadTarget.target = t;
    Frame(FlatSky({0, -1, 0}, false), toDeadTarget, list);
    Image none;
    EXPECT_FALSE(r->ReadPixels(none, t));
}

INSTANTIATE_TEST_SUITE_P(Apis, GlRendererTest, testing::Values(GraphicsApi::Gl33, GraphicsApi::Gles30),
                         [](const testing::TestParamInfo<GraphicsApi>& api) {
                             return api.param == GraphicsApi::Gl33 ? std::string("Gl33") : std::string("Gles30");
                         });

}  // namespace
}  // namespace tb
