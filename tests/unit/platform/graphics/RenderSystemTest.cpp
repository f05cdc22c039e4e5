// The render system's passes, against a renderer that records what it was asked.
#include <limits>

#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Lighting.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/OverlayProvider.h"
#include "platform/graphics/ParticleEmitter.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/TerrainSource.h"
#include "platform/graphics/TrailPath.h"
#include "platform/log/Log.h"
#include "platform/render/CameraMath.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Points at the running test's log. The probe writes through it without a check, so cameras with a
// probe may render only between SetUp and TearDown.
std::vector<std::string>* g_log = nullptr;

// Writes its callbacks into the test's log, tagged with its object's name.
class CallbackProbe : public Component {
    TB_COMPONENT_TYPE(CallbackProbe)
public:
    // Turns inverted culling on before this camera's view and off after it, so the views of other
    // cameras should not see it.
    bool flipCulling = false;
    void OnPreRender() override {
        g_log->push_back("pre " + gameObject().name());
        if (flipCulling) RenderSettings::SetInvertCulling(true);
    }
    void OnPostRender() override {
        g_log->push_back("post " + gameObject().name());
        if (flipCulling) RenderSettings::SetInvertCulling(false);
    }
};
TB_REGISTER_COMPONENT(CallbackProbe)

class RenderSystemTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        g_log = &log;
        // The viewport, aspect and overlay sizes expected below follow from this 800 x 400
        // surface.
        system.SetSurfaceSize({800, 400});
    }
    void TearDown() override {
        g_log = nullptr;
        // The reader is shared by all tests and may hold a pointer to an object of this test's
        // world, so it must not outlive the test.
        TerrainSource::SetReader({});
    }
    // Each camera gets a probe, so its callbacks show in the log in the order they ran.
    Camera& MakeCamera(const std::string& name, float depth) {
        GameObject& o = GameObject::Create(name);
        Camera& c = o.AddComponent<Camera>();
        c.depth = depth;
        o.AddComponent<CallbackProbe>();
        return c;
    }
    MeshRenderer& MakeMesh(const std::string& name, MeshShape shape, glm::vec3 size = glm::vec3(1.0f)) {
        MeshRenderer& r = GameObject::Create(name).AddComponent<MeshRenderer>();
        r.shape = shape;
        r.size = size;
        return r;
    }

    std::vector<std::string> log;
    World world;
    test::RecordingRenderer renderer;
    // Holds references to the world and the renderer, so it is declared after both: members are
    // destroyed in reverse order, and the system goes first.
    RenderSystem system{world, renderer};
};

TEST_F(RenderSystemTest, CamerasRenderByDepthEachBetweenItsOwnCallbacks) {
    MakeCamera("Late", 2.0f);
    MakeCamera("First", -1.0f);
    MakeCamera("Middle", 0.5f);
    MakeCamera("AlsoMiddle", 0.5f);  // equal depth: the order they came alive
    world.Frame(0.016);
    // The cameras are made out of depth order on purpose. Sorted, the depths are -1, 0.5, 0.5 and
    // 2, and each pre is followed by its own post before the next camera starts.
    std::vector<std::string> want{"pre First",      "post First",      "pre Middle", "post Middle",
                                  "pre AlsoMiddle", "post AlsoMiddle", "pre Late",   "post Late"};
    EXPECT_EQ(log, want);
    ASSERT_EQ(renderer.views.size(), 4u);
    // One begin and one end enclose the views of all the cameras; the frame is not begun anew for
    // each.
    EXPECT_EQ(renderer.calls.front(), "begin");
    EXPECT_EQ(renderer.calls.back(), "end");
}

TEST_F(RenderSystemTest, InvertedCullingReachesOnlyTheViewsDrawnWhileItIsOn) {
    MakeCamera("Main", 0.0f);
    MakeCamera("Mirror", 1.0f).GetComponent<CallbackProbe>()->flipCulling = true;
    MakeCamera("Overlay", 2.0f);
    world.Frame(0.016);
    ASSERT_EQ(renderer.views.size(), 3u);
    EXPECT_FALSE(renderer.views[0].invertCulling);
    EXPECT_TRUE(renderer.views[1].invertCulling);
    // The third view shows that the mirror's OnPostRender ran before the next camera was drawn;
    // otherwise the switch would still be on here.
    EXPECT_FALSE(renderer.views[2].invertCulling);
}

TEST_F(RenderSystemTest, ViewportAndMatricesComeFromTheCamera) {
    Camera& c = MakeCamera("Cam", 0.0f);
    c.viewportX = 0.5f;
    c.viewportWidth = 0.5f;
    c.transform().SetPosition({1, 2, 3});
    world.Frame(0.016);
    ASSERT_EQ(renderer.views.size(), 1u);
    const ViewDesc& v = renderer.views[0].view;
    // Half of the 800 pixel width is 400, both as the left edge and as the width. With the full
    // height of 400 the view is square, which is why the projection has the aspect 1.
    EXPECT_EQ(v.viewport.x, 400);
    EXPECT_EQ(v.viewport.width, 400);
    EXPECT_EQ(v.viewport.height, 400);
    EXPECT_EQ(v.projection, PerspectiveLH(60.0f, 1.0f, 0.3f, 1000.0f));
    EXPECT_EQ(v.view, ViewFromPose({1, 2, 3}, glm::quat(1, 0, 0, 0)));
    EXPECT_EQ(renderer.surface, glm::ivec2(800, 400));
}

TEST_F(RenderSystemTest, MeshesAreHiddenWithTheirObjectAndByTheCullingMask) {
    Camera& c = MakeCamera("Cam", 0.0f);
    MeshRenderer& a = MakeMesh("A", MeshShape::Box);
    MeshRenderer& b = MakeMesh("B", MeshShape::Sphere);
    b.gameObject().SetLayer(3);
    world.Frame(0.016);
    // Views pile up over the frames, so the last one belongs to the frame just run.
    EXPECT_EQ(renderer.views.back().items, 2u);
    a.gameObject().SetActive(false);
    world.Frame(0.016);
    EXPECT_EQ(renderer.views.back().items, 1u);
    // Takes layer 3, the bit worth 8, out of the mask. A is still inactive, so with B masked
    // nothing is left to draw.
    c.cullingMask.bits &= ~(1u << 3);
    world.Frame(0.016);
    EXPECT_EQ(renderer.views.back().items, 0u);
    a.gameObject().SetActive(true);
    b.SetEnabled(false);
    world.Frame(0.016);
    // The one item is A, which is active again and not on layer 3; B is now both masked and
    // disabled.
    EXPECT_EQ(renderer.views.back().items, 1u);
}

TEST_F(RenderSystemTest, EqualShapesShareOneMeshAndEqualMaterialsOneMaterial) {
    MakeCamera("Cam", 0.0f);
    MeshRenderer& a = MakeMesh("A", MeshShape::Box, {1, 2, 3});
    MeshRenderer& b = MakeMesh("B", MeshShape::Box, {1, 2, 3});
    MeshRenderer& c = MakeMesh("C", MeshShape::Box, {1, 2, 4});
    world.Frame(0.016);
    // A and B have the same shape and size and share a mesh, while C differs by one unit in depth
    // and needs its own. Size is no part of the look, so one material serves all three.
    EXPECT_EQ(renderer.meshesMade, 2);
    EXPECT_EQ(renderer.materialsMade, 1);
    EXPECT_EQ(a.gpu().material, c.gpu().material);
    world.Frame(0.016);
    EXPECT_EQ(renderer.meshesMade, 2);  // nothing is made again
    EXPECT_EQ(renderer.materialsMade, 1);
    GameObject::Destroy(b.gameObject());
    world.Frame(0.016);  // destroyed at the end of this frame
    // The frame that destroys B has already drawn it, so a second frame is needed to see two
    // items.
    world.Frame(0.016);
    EXPECT_EQ(renderer.materialsDestroyed, 0);  // A and C still use it
    EXPECT_EQ(renderer.views.back().items, 2u);
    GameObject::Destroy(a.gameObject());
    GameObject::Destroy(c.gameObject());
    // One frame is enough here: the material is released with the destruction at the end of the
    // frame and does not wait for the next drawing.
    world.Frame(0.016);
    EXPECT_EQ(renderer.materialsDestroyed, 1);  // the last user took it with it
}

// A renderer's own change of look moves it to another material and never repaints the others.
TEST_F(RenderSystemTest, AChangedMaterialMovesOnlyItsRenderer) {
    struct Case {
        const char* what;
        void (*change)(MeshRenderer&);
    };
    const Case cases[] = {
        {"colour", [](MeshRenderer& r) { r.color = Color(1, 0, 0, 1); }},
        {"texture", [](MeshRenderer& r) { r.texture = TextureKind::Rock; }},
        {"texture scale", [](MeshRenderer& r) { r.textureScale = 4.0f; }},
        {"unlit", [](MeshRenderer& r) { r.unlit = true; }},
        {"shadows", [](MeshRenderer& r) { r.castShadows = false; }},
        {"sides", [](MeshRenderer& r) { r.doubleSided = true; }},
        {"a NaN in the colour", [](MeshRenderer& r) { r.color.g = std::numeric_limits<float>::quiet_NaN(); }},
    };
    MakeCamera("Cam", 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one renderer, so its counts start again for each of them.
        renderer.materialsMade = renderer.materialsDestroyed = 0;
        MeshRenderer& a = MakeMesh("A", MeshShape::Box);
        MeshRenderer& b = MakeMesh("B", MeshShape::Box);
        world.Frame(0.016);
        const MaterialId shared = a.gpu().material;
        ASSERT_EQ(b.gpu().material, shared);
        c.change(b);
        world.Frame(0.016);
        // The NaN case needs this second frame. NaN is not equal to itself, so a plain comparison
        // would see a new look in every frame and go on making materials.
        world.Frame(0.016);  // a steady changed look makes nothing more
        EXPECT_EQ(a.gpu().material, shared);
        EXPECT_NE(b.gpu().material, shared);
        // One material for the look A and B shared and one for B's changed look.
        EXPECT_EQ(renderer.materialsMade, 2);
        EXPECT_EQ(renderer.materialsDestroyed, 0);
        // Copies back each field that some case changes, so the same lines undo whichever change
        // was made. A new case needs its field added here.
        b.color = a.color;
        b.texture = a.texture;
        b.textureScale = a.textureScale;
        b.unlit = a.unlit;
        b.castShadows = a.castShadows;
        b.doubleSided = a.doubleSided;
        world.Frame(0.016);  // back to A's look: back on A's material, the odd one gone
        EXPECT_EQ(b.gpu().material, shared);
        EXPECT_EQ(renderer.materialsDestroyed, 1);
        GameObject::Destroy(a.gameObject());
        GameObject::Destroy(b.gameObject());
        world.Frame(0.016);
        // The odd material and the shared one are both gone, so the next case starts with none. If
        // the shared one were left, that case would count one material made instead of two.
        EXPECT_EQ(renderer.materialsDestroyed, 2);
    }
}

TEST_F(RenderSystemTest, ATerrainOnTheObjectWinsOverTheShape) {
    MakeCamera("Cam", 0.0f);
    MeshRenderer& ground = MakeMesh("Ground", MeshShape::Box);
    // The reader knows its object by address and returns false for others, which leaves them
    // without a terrain.
    const GameObject* terrainObject = &ground.gameObject();
    TerrainSource::SetReader([terrainObject](const GameObject& o, HeightGrid& g) {
        if (&o != terrainObject) return false;
        g = {{0, 1, 2, 3, 4, 5}, 3, 2, {2.0f, 2.0f}};
        return true;
    });
    // Starts as true so that the false checked below must have been written by BuildMesh.
    bool shared = true;
    MeshData mesh = ground.BuildMesh(shared);
    EXPECT_FALSE(shared);
    // Six heights in 3 columns and 2 rows enclose 2 x 1 cells, and at two triangles a cell that
    // makes 4.
    EXPECT_EQ(mesh.TriangleCount(), 4u);  // 2 x 1 cells
    world.Frame(0.016);
    EXPECT_EQ(renderer.views.back().items, 1u);
}

// A 100 x 100 m heightfield at (-50, 0, -50) and a level holding a trail across it.
class TrailTest : public RenderSystemTest {
protected:
    void SetUp() override {
        RenderSystemTest::SetUp();
        MakeCamera("Cam", 0.0f);
        ground = &MakeMesh("Ground", MeshShape::Heightfield);
        // 21 heights a side make 20 cells, and 20 cells of 5 m span the 100 m.
        ground->heights = Array<float>(std::vector<float>(21 * 21, 0.0f));
        ground->columns = 21;
        ground->cellSize = 5.0f;
        ground->transform().SetPosition({-50, 0, -50});
        level = &GameObject::Create("Level");
        GameObject& a = GameObject::Create("A", level);
        GameObject& b = GameObject::Create("B", level);
        a.transform().SetPosition({-30, 2, 0});
        b.transform().SetPosition({30, 2, 0});
        // The level is switched off before the trail is added, so the points and the ground are in
        // place by the time a test brings the trail alive.
        level->SetActive(false);
        trail = &level->AddComponent<TrailPath>();
        trail->points = Array<Ref<GameObject>>({Ref<GameObject>(&a), Ref<GameObject>(&b)});
        trail->ground = Ref<GameObject>(&ground->gameObject());
    }
    // The newest material made, not one looked up by object. It is the ground's only while no
    // other mesh gets a material, and a frame must have run first, as back() needs a list that is
    // not empty.
    const MaterialDesc& Drawn() { return renderer.materialDescs.back(); }

    MeshRenderer* ground = nullptr;
    GameObject* level = nullptr;
    TrailPath* trail = nullptr;
};

TEST_F(TrailTest, AnActiveLevelsTrailIsPaintedIntoTheGroundsMaterialAndGoesWithIt) {
    world.Frame(0.016);
    EXPECT_TRUE(renderer.textures.empty());
    EXPECT_EQ(Drawn().trail, TextureId::None);

    level->SetActive(true);
    world.Frame(0.016);
    ASSERT_EQ(renderer.textures.size(), 1u);
    const Image& mask = renderer.textures[0];
    EXPECT_NE(Drawn().trail, TextureId::None);
    EXPECT_FLOAT_EQ(Drawn().trailScale.x, 0.01f);  // uvs are metres over the 100 m grid
    // The points are world places: the trail runs along world z = 0, the grid's middle row.
    auto red = [&](float x, float z) {
        // Turns a world place into a mask pixel: -50 to 50 becomes 0 to 1 and then a column or
        // row, so x = 0 falls on the middle column. Both coordinates must stay below 50, since 50
        // itself would give an index one past the last pixel.
        return mask.At(static_cast<int>((x + 50) / 100 * mask.width), static_cast<int>((z + 50) / 100 * mask.height)).r;
    };
    EXPECT_EQ(red(0, 0), 255);
    // One metre inside the first point at x = -30 and one metre off the centre line, still at full
    // strength.
    EXPECT_EQ(red(-29, 1), 255);
    EXPECT_EQ(red(0, 20), 0);
    // The last point is at x = 30, so this place lies on the trail's line but 15 m beyond its end.
    EXPECT_EQ(red(45, 0), 0) << "past the last point";
    const int materials = renderer.materialsMade;
    world.Frame(0.016);
    EXPECT_EQ(renderer.textures.size(), 1u) << "painted once, not every frame";
    EXPECT_EQ(renderer.materialsMade, materials);

    level->SetActive(false);
    world.Frame(0.016);
    // The mask's texture is destroyed, and the ground moves to a newly made material without a
    // trail.
    EXPECT_EQ(renderer.texturesDestroyed, 1);
    EXPECT_EQ(Drawn().trail, TextureId::None);
}

TEST_F(TrailTest, HeadlessRunsNeverPaintTheMaskUntilAPictureIsWanted) {
    // With nothing drawn, painting the mask is put off even though the trail is alive.
    renderer.draws = false;
    level->SetActive(true);
    world.Frame(0.016);
    world.Frame(0.016);
    EXPECT_TRUE(renderer.textures.empty());
    // A pending screenshot makes the next frame one whose picture is wanted, so the work put off
    // is done then.
    system.RequestScreenshot("never.png");
    world.Frame(0.016);
    EXPECT_EQ(renderer.textures.size(), 1u);
}

TEST_F(TrailTest, ATrailWithoutGroundToLieOnSaysWhereAndDrawsNothing) {
    trail->ground = Ref<GameObject>(&GameObject::Create("Air"));
    GameObject& boxObject = GameObject::Create("Box");
    boxObject.AddComponent<MeshRenderer>();
    level->SetActive(true);
    world.Frame(0.016);
    EXPECT_EQ(Log::CountContaining("TrailPath on /Level: ground has no MeshRenderer to lie on"), 1u);
    // The ground is exchanged while the level is off, so the trail comes alive anew and looks at
    // the box.
    level->SetActive(false);
    trail->ground = Ref<GameObject>(&boxObject);
    level->SetActive(true);
    world.Frame(0.016);
    // This message names the box's renderer and not the trail, since here the ground has a
    // renderer but one of the wrong shape.
    EXPECT_EQ(Log::CountContaining("MeshRenderer on /Box: a trail needs a terrain or a heightfield to lie on"), 1u);
    EXPECT_TRUE(renderer.textures.empty());
}

TEST_F(RenderSystemTest, AHeightfieldWithRaggedRowsDrawsNothingAndSaysWhere) {
    MakeCamera("Cam", 0.0f);
    MeshRenderer& r = MakeMesh("Ground", MeshShape::Heightfield);
    // Five heights in rows of 2 leave one over. The whole mesh is then refused rather than the
    // last row cut short.
    r.heights = Array<float>({0, 1, 2, 3, 4});
    r.columns = 2;
    world.Frame(0.016);
    EXPECT_EQ(renderer.views.back().items, 0u);
    EXPECT_EQ(Log::CountContaining("MeshRenderer on /Ground: 5 heights do not make rows of 2"), 1u);
}

TEST_F(RenderSystemTest, WithoutACameraTheScreenIsClearedNotLeftStale) {
    world.Frame(0.016);
    // With no camera the system still asks for one view of its own, which clears the screen and
    // holds no items.
    ASSERT_EQ(renderer.views.size(), 1u);
    EXPECT_EQ(renderer.views[0].view.clear, ClearMode::Color);
    EXPECT_EQ(renderer.views[0].items, 0u);
}

TEST_F(RenderSystemTest, TextureCamerasGetATargetAndTheirOwnAspect) {
    Camera& mirror = MakeCamera("Mirror", 1.0f);
    mirror.targetWidth = 300;
    mirror.targetHeight = 100;
    // The aspect is that of the texture, 300 / 100, and not the surface's 2, and it is known
    // before any frame has made the target.
    EXPECT_FLOAT_EQ(mirror.aspect(), 3.0f);
    world.Frame(0.016);
    world.Frame(0.016);
    // Two frames with the same size make one target, which is kept from frame to frame.
    EXPECT_EQ(renderer.targetsMade, 1);
    // The camera draws into its texture; the screen, which no camera drew, is cleared after.
    ASSERT_GE(renderer.views.size(), 2u);
    const test::RecordedView& drawn = renderer.views[renderer.views.size() - 2];
    EXPECT_NE(drawn.view.target, TargetId::None);
    EXPECT_EQ(renderer.views.back().view.target, TargetId::None);
    EXPECT_NE(mirror.targetTexture(), TextureId::None);
}

// Adds a single rectangle, so its list is logged as "overlay 1". A seen of zero means that it was
// not asked to build.
class CountingOverlay : public OverlayProvider {
public:
    void BuildOverlay(UiList& out, glm::ivec2 screen) override {
        out.AddRect({0, 0, 1, 1}, {1, 1, 1, 1});
        seen = screen;
    }
    glm::ivec2 seen{0};
};

TEST_F(RenderSystemTest, OverlaysFollowTheViewsAndTheUiComesLast) {
    MakeCamera("Cam", 0.0f);
    CountingOverlay overlay;
    UiList ui;
    ui.AddRect({0, 0, 2, 2}, {1, 0, 0, 1});
    ui.AddRect({0, 0, 2, 2}, {1, 0, 0, 1});
    system.AddOverlayProvider(&overlay);
    system.SetUiOverlay(&ui);
    world.Frame(0.016);
    // The two lists differ in length so that the log can tell them apart: one item from the
    // provider, two in the UI.
    std::vector<std::string> want{"begin", "view", "overlay 1", "overlay 2", "end"};
    EXPECT_EQ(renderer.calls, want);
    EXPECT_EQ(overlay.seen, glm::ivec2(800, 400));
    // The system keeps pointers to the overlay and the list, which are locals of this test and go
    // before the system does, so both are taken back here.
    system.RemoveOverlayProvider(&overlay);
    system.SetUiOverlay(nullptr);
}

TEST_F(RenderSystemTest, APausedSystemRunsFramesButDrawsNothing) {
    MakeCamera("Cam", 0.0f);
    system.SetPaused(true);
    world.Frame(0.016);
    // A pause skips the whole frame, its begin and end included, rather than drawing an empty one.
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_FALSE(system.frameRendered());
    system.SetPaused(false);
    world.Frame(0.016);
    EXPECT_TRUE(system.frameRendered());
    // Two frames of the world have run, but only the one after the pause counts.
    EXPECT_EQ(system.framesRendered(), 1);
}

// A frame judged still draws nothing, a frame at whose end the scene switches too: the old
// scene is not drawn again just before the new one's first frame.
TEST_F(RenderSystemTest, AStillFrameDrawsNothingEvenWhenTheSceneSwitchesAtItsEnd) {
    MakeCamera("Cam", 0.0f);
    system.SetStill(true);
    world.Frame(0.016);
    EXPECT_FALSE(system.frameRendered());
    world.Frame(0.016);
    EXPECT_TRUE(system.frameRendered()) << "for one frame only";
    // The request was used up by the first frame, so it must be made again for the next.
    system.SetStill(true);
    // The switch waits for the end of the coming frame, so that frame still starts with the old
    // scene and the new one is active only after it.
    world.QueueSceneSwitch(std::make_unique<Scene>("Next"));
    world.Frame(0.016);
    EXPECT_FALSE(system.frameRendered());
    EXPECT_EQ(world.activeScene().name(), "Next");
    world.Frame(0.016);
    EXPECT_TRUE(system.frameRendered()) << "the new scene's first frame";
    system.SetPaused(true);
    world.QueueSceneSwitch(std::make_unique<Scene>("Again"));
    world.Frame(0.016);
    EXPECT_FALSE(system.frameRendered()) << "paused wins";
}

// Headless: every renderer that comes alive is uploaded at once, as with a renderer that
// draws, but nothing is gathered and no overlay built, and a change to one already uploaded
// waits for a frame whose picture is wanted (a screenshot), where it is drawn as changed.
TEST_F(RenderSystemTest, ARendererThatDrawsNothingUploadsNewcomersAndDefersTheRest) {
    renderer.draws = false;
    MakeCamera("Cam", 0.0f);
    CountingOverlay overlay;
    system.AddOverlayProvider(&overlay);
    MeshRenderer& first = MakeMesh("First", MeshShape::Box);
    world.Frame(0.016);
    EXPECT_EQ(renderer.materialsMade, 1);
    EXPECT_EQ(renderer.meshesMade, 1);
    // The view is still asked for, but with an empty list, as gathering the items is skipped.
    EXPECT_EQ(renderer.views.back().items, 0u);

    // Materials are shared by value: a changed colour is another material, the old one let go.
    first.color = Color(1, 0, 0, 1);
    world.Frame(0.016);
    // The new colour has not reached the renderer: no red material is made, and the old one is
    // still held.
    EXPECT_EQ(renderer.materialsMade, 1);
    EXPECT_EQ(renderer.materialsDestroyed, 0);
    MakeMesh("Second", MeshShape::Sphere);
    world.Frame(0.016);
    EXPECT_EQ(renderer.meshesMade, 2);
    const int madeWithSecond = renderer.materialsMade;  // the walk for it may apply First's change
    EXPECT_GE(madeWithSecond, 2);

    first.color = Color(0, 1, 0, 1);
    world.Frame(0.016);
    EXPECT_EQ(renderer.materialsMade, madeWithSecond);
    EXPECT_EQ(overlay.seen, glm::ivec2(0)) << "an overlay was built for nobody";
    system.RequestScreenshot("never.png");
    world.Frame(0.016);
    // Just one more material: the green one, put off since the frame before and made now that a
    // picture is wanted.
    EXPECT_EQ(renderer.materialsMade, madeWithSecond + 1);
    EXPECT_EQ(renderer.views.back().items, 2u);
    EXPECT_EQ(overlay.seen, glm::ivec2(800, 400));
    system.RemoveOverlayProvider(&overlay);
    EXPECT_FALSE(system.picturesWanted());  // the screenshot was taken
}

TEST_F(RenderSystemTest, AScreenshotWithNothingToReadReportsFailure) {
    MakeCamera("Cam", 0.0f);
    int calls = 0;
    // Starts as true so that the false checked below must have come from the callback.
    bool written = true;
    system.RequestScreenshot("never.png", [&](bool ok) {
        ++calls;
        written = ok;
    });
    EXPECT_TRUE(system.screenshotPending());
    world.Frame(0.016);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(written);
    // A failed screenshot is finished too: the callback has run once and the request is not tried
    // again in later frames.
    EXPECT_FALSE(system.screenshotPending());
}

TEST_F(RenderSystemTest, TheSunShinesAlongItsObjectsForwardAxis) {
    GameObject& sun = GameObject::Create("Sun");
    // A pitch of 90 degrees turns the forward axis from +Z to straight down, so the light's
    // direction has y = -1.
    sun.transform().SetEulerAngles({90, 0, 0});  // pitched down
    sun.AddComponent<Light>().intensity = 0.5f;
    WorldEnvironment& env = GameObject::Create("Env").AddComponent<WorldEnvironment>();
    env.fog = false;
    world.Frame(0.016);
    EXPECT_NEAR(renderer.environment.light.direction.y, -1.0f, 1e-5);
    EXPECT_FLOAT_EQ(renderer.environment.light.intensity, 0.5f);
    EXPECT_FALSE(renderer.environment.fog.enabled);
}

TEST_F(RenderSystemTest, ParticlesReachTheViewsAndHideWithTheirEmitter) {
    MakeCamera("Cam", 0.0f);
    ParticleEmitter& e = GameObject::Create("Spray").AddComponent<ParticleEmitter>();
    // No births of its own, so the five particles counted in the view are just those from Emit.
    e.rate = 0.0f;
    e.Emit(5);
    world.Frame(0.016);
    EXPECT_EQ(renderer.views.back().particles, 5u);
    e.gameObject().SetActive(false);
    world.Frame(0.016);
    // The view itself is still drawn; only the particles of the inactive emitter are left out of
    // it.
    EXPECT_EQ(renderer.views.back().particles, 0u);
}

}  // namespace
}  // namespace tb
