// A texture camera whose picture a UI image shows: the picture takes the image's shape on the
// screen at hand, and the image shows nothing until the camera has drawn into it. The UI system
// comes first, as in the game, so it paints each frame before the cameras render.
#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace tb {
namespace {

const Color kGlass{0.25f, 0.5f, 0.75f, 1.0f};

class CameraPictureTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>().matchWidthOrHeight = 1.0f;  // 1920 x 1080, by height
        GameObject& frame = GameObject::Create("Frame", &canvas);
        frame.AddComponent<RectTransform>().SetSizeDelta({520, 136});
        GameObject& glassObject = GameObject::Create("Glass", &frame);
        auto& rect = glassObject.AddComponent<RectTransform>();
        rect.Stretch();
        rect.SetSizeDelta({-20, -20});  // 500 x 116
        glass = &glassObject.AddComponent<UiImage>();
        glass->color = kGlass;
        // A full-screen backdrop, stretched with the screen.
        GameObject& backdropObject = GameObject::Create("Backdrop", &canvas);
        backdropObject.AddComponent<RectTransform>().Stretch();
        backdrop = &backdropObject.AddComponent<UiImage>();
    }

    void SetScreen(glm::ivec2 size) {
        ui.SetScreenSize(size);
        render.SetSurfaceSize(size);
    }

    Camera& MakeCamera(const std::string& name, UiImage& image, bool active) {
        GameObject& o = GameObject::Create(name);
        o.SetActive(active);
        Camera& c = o.AddComponent<Camera>();
        c.targetWidth = 640;
        c.targetHeight = 360;
        c.targetImage = Ref<GameObject>(&image.gameObject());
        return c;
    }

    // The quads of this frame's UI list drawn in the glass's colour.
    std::vector<UiQuad> GlassQuads() const {
        std::vector<UiQuad> out;
        const UiList& list = ui.LastFrame();
        for (std::size_t i = 0; i < list.Size(); ++i)
            if (list[i].kind == UiItem::Kind::Quad && list[i].quad.color == kGlass) out.push_back(list[i].quad);
        return out;
    }

    World world;
    UiSystem ui{world};
    test::RecordingRenderer renderer;
    RenderSystem render{world, renderer};
    UiImage* glass = nullptr;
    UiImage* backdrop = nullptr;
};

TEST_F(CameraPictureTest, APictureTakesTheShapeOfItsImageOnEveryScreen) {
    Camera& cam = MakeCamera("BackdropCamera", *backdrop, true);
    const struct {
        glm::ivec2 screen;
        int width;  // 360 rows at the screen's shape
    } cases[] = {{{960, 720}, 480}, {{1280, 720}, 640}, {{1280, 720}, 640}, {{2400, 1080}, 800}, {{2520, 1080}, 840}};
    for (const auto& c : cases) {
        SetScreen(c.screen);
        world.Frame(1.0 / 60);
        const TargetId t = cam.target(render.serial());
        ASSERT_NE(t, TargetId::None);
        EXPECT_EQ(renderer.TargetSize(t), glm::ivec2(c.width, 360)) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(cam.aspect(), static_cast<float>(c.width) / 360.0f);
        EXPECT_EQ(backdrop->texture(), cam.targetTexture()) << "the image shows the picture made for this screen";
    }
    EXPECT_EQ(renderer.targetsMade, 4) << "a picture is remade only when the shape changes";
}

TEST_F(CameraPictureTest, AViewOpenedShowsItsPictureFromItsFirstFrame) {
    SetScreen({1280, 720});
    Camera& cam = MakeCamera("MirrorCam", *glass, false);
    world.Frame(1.0 / 60);
    EXPECT_EQ(GlassQuads().size(), 1u) << "a plain image before any camera claims it";

    cam.gameObject().SetActive(true);  // opened during the frame, before the UI paints
    renderer.views.clear();
    world.Frame(1.0 / 60);
    ASSERT_NE(cam.targetTexture(), TextureId::None);
    EXPECT_EQ(renderer.TargetSize(cam.target(render.serial())), glm::ivec2(1552, 360));  // 500 x 116
    const std::vector<UiQuad> shown = GlassQuads();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].texture, cam.targetTexture()) << "the picture, not the image's plain colour";
    int drawnInto = 0;
    for (const test::RecordedView& v : renderer.views) drawnInto += v.view.target == cam.target(render.serial());
    EXPECT_EQ(drawnInto, 1) << "and drawn in the frame that paints it";

    // Closed, the image keeps the last picture for the next opening.
    cam.gameObject().SetActive(false);
    world.Frame(1.0 / 60);
    ASSERT_EQ(GlassQuads().size(), 1u);
    EXPECT_EQ(GlassQuads()[0].texture, cam.targetTexture());
}

TEST_F(CameraPictureTest, AnImageWhosePictureCannotBeMadeShowsNothing) {
    SetScreen({1280, 720});
    renderer.failTargets = true;
    Camera& cam = MakeCamera("MirrorCam", *glass, false);
    cam.gameObject().SetActive(true);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_EQ(cam.targetTexture(), TextureId::None);
    EXPECT_TRUE(GlassQuads().empty()) << "no plain box in place of the picture";
}

TEST_F(CameraPictureTest, AResizedPictureKeepsTheOldOneAliveForTheFramePaintedWithIt) {
    SetScreen({1280, 720});
    Camera& cam = MakeCamera("BackdropCamera", *backdrop, true);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    const TargetId before = cam.target(render.serial());
    SetScreen({2520, 1080});
    world.Frame(1.0 / 60);
    // This frame's UI list was built with the old picture before the cameras rendered.
    EXPECT_NE(cam.target(render.serial()), before);
    EXPECT_EQ(renderer.TargetSize(before), glm::ivec2(640, 360)) << "still alive while painted";
    world.Frame(1.0 / 60);
    EXPECT_EQ(renderer.TargetSize(before), glm::ivec2(0, 0)) << "gone the frame after";
}

TEST_F(CameraPictureTest, ADestroyedCameraTakesItsPictureOffTheImage) {
    SetScreen({1280, 720});
    Camera& cam = MakeCamera("MirrorCam", *glass, true);
    world.Frame(1.0 / 60);
    ASSERT_NE(glass->texture(), TextureId::None);
    GameObject::Destroy(cam.gameObject());
    world.Frame(1.0 / 60);
    EXPECT_EQ(glass->texture(), TextureId::None);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(GlassQuads().empty()) << "an image waiting for a picture that will not come shows nothing";
}

}  // namespace
}  // namespace tb
