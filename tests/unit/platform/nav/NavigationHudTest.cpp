#include <gtest/gtest.h>

#include "../graphics/RecordingRenderer.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/log/Log.h"
#include "platform/nav/NavigationHud.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

class NavigationHudTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        system.SetSurfaceSize(screen);
        GameObject& cam = GameObject::Create("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        player = &GameObject::Create("Player");
        player->transform().SetPosition({0, 0, 3});
        hud = &GameObject::Create("MarkerHud").AddComponent<NavigationHud>();
        hud->SetPlayer(player);
    }
    NavigationTarget& Target(glm::vec3 at) {
        GameObject& o = GameObject::Create("Goal");
        o.transform().SetPosition(at);
        NavigationTarget& t = o.AddComponent<NavigationTarget>();
        t.heightOffset = 0.0f;
        return t;
    }
    std::vector<NavMarker> Markers() const { return hud->ComputeMarkers(*camera, screen); }

    glm::ivec2 screen{1280, 720};
    World world;
    test::RecordingRenderer renderer;
    RenderSystem system{world, renderer};
    Camera* camera = nullptr;
    GameObject* player = nullptr;
    NavigationHud* hud = nullptr;
};

TEST_F(NavigationHudTest, ATargetInViewShowsWhereItIsWithItsDistanceFromThePlayer) {
    Target({0, 0, 43});
    auto m = Markers();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].onScreen);
    EXPECT_NEAR(m[0].position.x, 640.0f, 0.5f);
    EXPECT_NEAR(m[0].position.y, 360.0f, 0.5f);
    EXPECT_NEAR(m[0].distance, 40.0f, 1e-4);  // from the player, not the camera
}

TEST_F(NavigationHudTest, TargetsOutOfViewArePinnedToTheEdgeTowardsThem) {
    struct Case {
        glm::vec3 at;
        glm::vec2 direction;  // the side of the screen it must sit on
    } cases[] = {{{100, 0, 10}, {1, 0}},
                 {{-100, 0, 10}, {-1, 0}},
                 {{0, 100, 10}, {0, -1}},
                 {{30, 0, -50}, {1, 0}},  // behind and to the right: still the right edge
                 {{0, 0, -50}, {0, 1}}};  // straight behind: the bottom edge
    const float margin = hud->edgeMargin;
    for (const Case& c : cases) {
        NavigationTarget& t = Target(c.at);
        auto m = Markers();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_FALSE(m[0].onScreen);
        EXPECT_GT(glm::dot(m[0].direction, c.direction), 0.7f) << c.at.x << " " << c.at.z;
        glm::vec2 p = m[0].position;
        bool onEdge = std::abs(p.x - margin) < 0.5f || std::abs(p.x - (1280 - margin)) < 0.5f ||
                      std::abs(p.y - margin) < 0.5f || std::abs(p.y - (720 - margin)) < 0.5f;
        EXPECT_TRUE(onEdge) << p.x << ", " << p.y;
        EXPECT_GE(p.x, margin - 0.5f);
        EXPECT_LE(p.x, 1280 - margin + 0.5f);
        t.gameObject().SetActive(false);
    }
}

TEST_F(NavigationHudTest, OnlyLiveTargetsShowAndTheOverlayCarriesTheDistance) {
    NavigationTarget& a = Target({0, 0, 13});
    Target({0, 0, 23}).SetEnabled(false);
    world.Frame(0.02);
    ASSERT_EQ(renderer.calls.size(), 4u);  // begin, view, the HUD's overlay, end
    EXPECT_EQ(renderer.calls[2].rfind("overlay", 0), 0u);
    UiList out;
    hud->BuildOverlay(out, screen);
    int distances = 0;
    for (std::size_t i = 0; i < out.Size(); ++i)
        if (out[i].kind == UiItem::Kind::Text && out[i].text.text == "10 m") ++distances;
    EXPECT_EQ(distances, 2);  // the text and its shadow
    a.gameObject().SetActive(false);
    out.Clear();
    hud->BuildOverlay(out, screen);
    EXPECT_EQ(out.Size(), 0u);
}

TEST_F(NavigationHudTest, WithoutAPlayerDistancesAreFromTheCamera) {
    hud->player = nullptr;
    Target({0, 0, 25});
    EXPECT_NEAR(Markers()[0].distance, 25.0f, 1e-4);
}

TEST_F(NavigationHudTest, ADisabledHudPaintsNothing) {
    Target({0, 0, 13});
    hud->SetEnabled(false);
    world.Frame(0.02);
    EXPECT_EQ(renderer.calls.size(), 3u);  // begin, view, end
}

TEST(DistanceText, WholeMetresRounded) {
    struct Case {
        float metres;
        const char* text;
    } cases[] = {{0.0f, "0 m"}, {0.49f, "0 m"}, {0.5f, "1 m"}, {12.4f, "12 m"}, {1999.6f, "2000 m"}, {-3.0f, "0 m"}};
    for (const Case& c : cases) EXPECT_EQ(DistanceText(c.metres), c.text) << c.metres;
}

}  // namespace
}  // namespace tb
