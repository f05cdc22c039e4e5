// A mirror camera's picture read back from the GL renderer: the cube's marker changes sides,
// the faces are drawn, and the main view of the same frame is unflipped. Skips without an X
// display (run them on a virtual X server).
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

#include "cameras/Mirror.h"
#include "platform/graphics/Lighting.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/log/Log.h"
#include "platform/render/Window.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

constexpr glm::ivec2 kSize{320, 240};

struct Gl {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string problem;
};

// One context per API for the whole run: software contexts are slow to make, and closing the
// last one unloads the driver, whose leftovers the leak check would blame on us.
Gl& Context(GraphicsApi api) {
    static auto* contexts = new std::map<GraphicsApi, Gl>();
    auto [it, fresh] = contexts->try_emplace(api);
    Gl& c = it->second;
    if (!fresh) {
        if (c.window) c.window->MakeCurrent();
        return c;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        c.problem = "no X display: run on a virtual X server";
        return c;
    }
    WindowOptions o;
    o.size = kSize;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    o.api = api;
    c.window = Window::Open(o, c.problem);
    if (c.window) c.renderer = CreateGlRenderer(*c.window, {}, c.problem);
    return c;
}

int Luma(glm::u8vec4 c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}
bool IsRed(glm::u8vec4 c) {
    return c.r > 120 && c.g < 60 && c.b < 60;
}

class MirrorPictureTest : public testing::TestWithParam<GraphicsApi> {
protected:
    void SetUp() override {
        Gl& gl = Context(GetParam());
        if (!gl.renderer) GTEST_SKIP() << ToString(GetParam()) << ": " << gl.problem;
        Time::Reset();
        Log::SetEcho(false);
        system = std::make_unique<RenderSystem>(world, *gl.renderer);
        system->SetSurfaceSize(kSize);
        BuildScene();
    }
    void TearDown() override {
        if (system) {
            for (const auto& root : world.activeScene().roots()) GameObject::Destroy(*root);
            world.Frame(0.02);
        }
        system.reset();
    }
    void BuildScene() {
        GameObject::Create("Sun").AddComponent<Light>().shadows = false;  // travels +Z, into the view
        WorldEnvironment& env = GameObject::Create("Env").AddComponent<WorldEnvironment>();
        env.fog = false;
        env.sun = false;
        env.ambientSky = env.ambientGround = {0.08f, 0.08f, 0.08f, 1};
        MeshRenderer& cube = GameObject::Create("Cube").AddComponent<MeshRenderer>();
        cube.size = {2, 2, 2};
        cube.color = {0.8f, 0.8f, 0.8f, 1};
        GameObject& marker = GameObject::Create("Marker");
        marker.transform().SetPosition({0.55f, 0, -1.05f});  // the right half of the facing side
        MeshRenderer& m = marker.AddComponent<MeshRenderer>();
        m.size = {0.7f, 0.7f, 0.1f};
        m.color = {0.9f, 0.05f, 0.05f, 1};
        m.unlit = true;
        GameObject& main = GameObject::Create("Main");
        main.transform().SetPosition({0, 0, -6});
        main.AddComponent<Camera>();
        GameObject& mirrorObject = GameObject::Create("Mirror");
        mirrorObject.SetActive(false);
        mirrorObject.transform().SetPosition({0, 0, -6});
        mirrorCam = &mirrorObject.AddComponent<Camera>();
        mirrorCam->targetWidth = kSize.x;
        mirrorCam->targetHeight = kSize.y;
        mirrorObject.AddComponent<Mirror>();
        mirrorObject.SetActive(true);
    }
    Image Read(TargetId target) {
        Image image;
        EXPECT_TRUE(Context(GetParam()).renderer->ReadPixels(image, target));
        return image;
    }

    World world;
    std::unique_ptr<RenderSystem> system;
    Camera* mirrorCam = nullptr;
};

TEST_P(MirrorPictureTest, TheMarkerChangesSidesTheFacesStayAndTheMainViewIsUnflipped) {
    world.Frame(0.02);
    world.Frame(0.02);  // the mirror now renders at depth 1, after the main view
    EXPECT_EQ(mirrorCam->depth, 1.0f);
    EXPECT_EQ(system->lastStats().glErrors, 0);
    Image main = Read(TargetId::None);
    Image mirror = Read(mirrorCam->target(system->serial()));
    ASSERT_EQ(main.width, kSize.x);
    ASSERT_EQ(mirror.width, kSize.x);

    // Probes a quarter of the cube's width either side of the centre, on the facing side.
    const int y = kSize.y / 2;
    const int right = kSize.x / 2 + 28, left = kSize.x / 2 - 28;
    EXPECT_TRUE(IsRed(main.At(right, y))) << "main right";
    EXPECT_FALSE(IsRed(main.At(left, y))) << "main left";
    EXPECT_TRUE(IsRed(mirror.At(left, y))) << "mirror left";
    EXPECT_FALSE(IsRed(mirror.At(right, y))) << "mirror right";

    // The lit facing side, not the dark inside of the far faces, fills the cube in both.
    const int lit = Luma(main.At(left, y));
    EXPECT_GT(lit, 120);
    EXPECT_NEAR(Luma(mirror.At(right, y)), lit, 12);
    // And the sky around it is the sky, in both.
    EXPECT_NEAR(Luma(mirror.At(4, 4)), Luma(main.At(kSize.x - 5, 4)), 12);
}

INSTANTIATE_TEST_SUITE_P(Apis, MirrorPictureTest, testing::Values(GraphicsApi::Gl33, GraphicsApi::Gles30),
                         [](const testing::TestParamInfo<GraphicsApi>& p) {
                             return std::string(p.param == GraphicsApi::Gl33 ? "Gl33" : "Gles30");
                         });

}  // namespace
}  // namespace tb
