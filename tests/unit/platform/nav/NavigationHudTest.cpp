#include <gtest/gtest.h>

#include "../graphics/RecordingRenderer.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/log/Log.h"
#include "platform/nav/NavArrow.h"
#include "platform/nav/NavigationHud.h"
#include "platform/render/text/TextLayout.h"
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

// The HUD's insets: a band between the top read-outs and the touch pads (720-high units).
class SafeAreaTest : public NavigationHudTest {
protected:
    void SetUp() override {
        NavigationHudTest::SetUp();
        hud->safeTop = 180;
        hud->safeBottom = 400;
        hud->safeLeft = 60;
    }
};

TEST_F(SafeAreaTest, TheSafeAreaIsTheScreenLessTheInsetsAndNeverLessThanTheMargin) {
    const ScreenBox box = hud->SafeArea({1280, 720});
    EXPECT_FLOAT_EQ(box.min.x, 60);
    EXPECT_FLOAT_EQ(box.min.y, 180);
    EXPECT_FLOAT_EQ(box.max.x, 1280 - hud->edgeMargin);  // no right inset: the margin
    EXPECT_FLOAT_EQ(box.max.y, 320);
    const ScreenBox wide = hud->SafeArea({2400, 1080});  // insets scale with the height
    EXPECT_FLOAT_EQ(wide.min.y, 270);
    EXPECT_FLOAT_EQ(wide.max.y, 480);
    EXPECT_FLOAT_EQ(wide.min.x, 90);
    hud->safeBottom = 700;  // more than the screen: a line in the middle, not an inverted box
    const ScreenBox squeezed = hud->SafeArea({1280, 720});
    EXPECT_LE(squeezed.min.y, squeezed.max.y);
}

TEST_F(SafeAreaTest, PinnedMarkersStayInTheSafeAreaTurnedTowardsTheTarget) {
    struct Case {
        glm::vec3 at;
        bool behind;
        glm::vec2 side;  // the way the arrow must point on screen (y down)
    } cases[] = {
        {{100, 0, 10}, false, {1, 0}},    // beside, right
        {{-100, 0, 10}, false, {-1, 0}},  // beside, left
        {{0, -60, 10}, false, {0, 1}},    // in view but low, where the pads are
        {{0, 100, 10}, false, {0, -1}},   // above
        {{40, 0, -50}, true, {1, 0}},     // behind, to the right
        {{-40, 0, -50}, true, {-1, 0}},   // behind, to the left
        {{0, 0, -50}, true, {0, 1}},      // straight behind
    };
    for (const glm::ivec2 size : {glm::ivec2{1280, 720}, glm::ivec2{2400, 1080}, glm::ivec2{960, 720}}) {
        system.SetSurfaceSize(size);
        const ScreenBox box = hud->SafeArea(size);
        for (const Case& c : cases) {
            NavigationTarget& t = Target(c.at);
            auto m = hud->ComputeMarkers(*camera, size);
            ASSERT_EQ(m.size(), 1u);
            EXPECT_FALSE(m[0].onScreen) << c.at.x << " " << c.at.y << " " << c.at.z;
            EXPECT_EQ(m[0].behind, c.behind) << c.at.x << " " << c.at.z;
            EXPECT_TRUE(box.Contains(m[0].position, 0.5f)) << m[0].position.x << ", " << m[0].position.y;
            EXPECT_GT(glm::dot(m[0].direction, c.side), 0.7f) << c.at.x << " " << c.at.y << " " << c.at.z;
            t.gameObject().SetActive(false);
        }
    }
}

TEST_F(SafeAreaTest, ATargetInViewInsideTheBandShowsWhereItIs) {
    NavigationTarget& low = Target({0, 0, 43});  // the screen's middle is below the band: pinned
    EXPECT_FALSE(Markers()[0].onScreen);
    low.gameObject().SetActive(false);
    Target({0, 7.6f, 43});  // about 110 pixels up: in the band, where it is
    auto m = Markers();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].onScreen);
    EXPECT_FALSE(m[0].behind);
    EXPECT_NEAR(m[0].position.x, 640.0f, 0.5f);
    EXPECT_NEAR(m[0].position.y, 250.0f, 3.0f);
}

// What the player sees: the arrow's pixels lie on the target's side of the marker, its
// distance stays readable inside the band, and behind looks unlike beside.
TEST_F(SafeAreaTest, TheOverlayTurnsTheArrowAndMarksATargetBehind) {
    struct Look {
        int amber = 0;         // quads in the behind colour
        int white = 0;         // quads of the white arrow head
        float tipward = 0;     // the head's extent towards `way` from its centre of weight
        float tailward = 0;    // and away from it
        float textTop = 1e9f;  // where the label and distance are drawn
        float textBottom = -1e9f;
    };
    auto paint = [&](glm::vec3 at, glm::vec2 way) {
        NavigationTarget& t = Target(at);
        t.color = Color(0.1f, 0.3f, 0.9f, 1.0f);
        // The arrow turns to the marker's direction (checked against the target's side above).
        if (glm::dot(way, way) == 0.0f) way = Markers()[0].direction;
        UiList out;
        hud->BuildOverlay(out, screen);
        Look look;
        std::vector<UiRect> head;
        glm::vec2 sum{0.0f};
        float weight = 0;
        for (std::size_t i = 0; i < out.Size(); ++i) {
            const UiItem& item = out[i];
            if (item.kind == UiItem::Kind::Text) {
                look.textTop = std::min(look.textTop, item.text.position.y);
                look.textBottom = std::max(look.textBottom, item.text.position.y + item.text.pixelSize);
                continue;
            }
            const Color col = item.quad.color;
            if (col.r > 0.9f && col.g > 0.6f && col.g < 0.8f && col.b < 0.2f) ++look.amber;
            if (col.r > 0.99f && col.g > 0.99f && col.b > 0.99f) {
                const UiRect& r = item.quad.rect;
                head.push_back(r);
                sum += glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f) * (r.width * r.height);
                weight += r.width * r.height;
            }
        }
        look.white = static_cast<int>(head.size());
        if (weight > 0) {
            const glm::vec2 c = sum / weight;
            for (const UiRect& r : head)
                for (glm::vec2 p :
                     {glm::vec2(r.x, r.y + r.height * 0.5f), glm::vec2(r.x + r.width, r.y + r.height * 0.5f)}) {
                    look.tipward = std::max(look.tipward, glm::dot(p - c, way));
                    look.tailward = std::max(look.tailward, -glm::dot(p - c, way));
                }
        }
        t.gameObject().SetActive(false);
        return look;
    };
    const ScreenBox box = hud->SafeArea(screen);
    // Beside: a white head whose thin end (far from its centre of weight) points at the target.
    struct Case {
        glm::vec3 at;
        glm::vec2 way;  // zero: towards a corner, the way the marker itself points
    } beside[] = {{{100, 0, 10}, {1, 0}}, {{-100, 0, 10}, {-1, 0}}, {{0, 100, 10}, {0, -1}}, {{60, 30, 10}, {0, 0}}};
    for (const Case& c : beside) {
        const Look look = paint(c.at, glm::dot(c.way, c.way) > 0 ? glm::normalize(c.way) : c.way);
        EXPECT_EQ(look.amber, 0);
        EXPECT_GT(look.white, 4);
        EXPECT_GT(look.tipward, look.tailward * 1.3f) << c.at.x << " " << c.at.y;
        EXPECT_GE(look.textTop, box.min.y - 1.0f);
        EXPECT_LE(look.textBottom, box.max.y + hud->markerSize);
    }
    // Behind: amber chevrons, no white head, and at the band's foot the distance goes above it.
    const Look back = paint({0, 0, -50}, {0, 1});
    EXPECT_GT(back.amber, 4);
    EXPECT_EQ(back.white, 0);
    EXPECT_LE(back.textBottom, box.max.y + 1.0f);
}

TEST_F(SafeAreaTest, TextOfAMarkerPinnedToASideStaysOnTheScreen) {
    for (const glm::vec3 at : {glm::vec3{-100, 0, 10}, glm::vec3{100, 0, 10}}) {
        NavigationTarget& t = Target(at);
        t.label = "FEED STORE AND BARN";
        UiList out;
        hud->BuildOverlay(out, screen);
        int texts = 0;
        for (std::size_t i = 0; i < out.Size(); ++i) {
            if (out[i].kind != UiItem::Kind::Text) continue;
            const UiText& text = out[i].text;
            const float half = EstimateText(text.text, text.pixelSize, text.style).x * 0.5f;
            EXPECT_GE(text.position.x - half, 0.0f) << text.text;
            EXPECT_LE(text.position.x + half, 1280.0f + 1.5f) << text.text;  // the shadow sits 1.5 px right
            ++texts;
        }
        EXPECT_EQ(texts, 3);  // the label, the distance and its shadow
        t.gameObject().SetActive(false);
    }
}

TEST(NavArrow, ArrowsPointTheirTipAlongTheDirectionAtAnyAngle) {
    for (float degrees : {0.0f, 30.0f, 90.0f, 135.0f, 200.0f, -60.0f}) {
        const float a = glm::radians(degrees);
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        glm::vec2 tip{100, 100};
        for (const Polygon& part : ArrowParts({100, 100}, dir, 40))
            for (glm::vec2 p : part)
                if (glm::dot(p - glm::vec2(100), dir) > glm::dot(tip - glm::vec2(100), dir)) tip = p;
        EXPECT_NEAR(glm::distance(tip, glm::vec2(100) + dir * 20.0f), 0.0f, 1e-3f) << degrees;
    }
}

TEST(NavArrow, FillingCoversTheShapesAreaWithinItsBounds) {
    struct Case {
        Polygon shape;
        float area;
    } cases[] = {
        {{{0, 0}, {40, 0}, {40, 20}, {0, 20}}, 800.0f},
        {{{0, 0}, {0, 20}, {40, 20}, {40, 0}}, 800.0f},       // the other winding
        {{{50, 0}, {100, 50}, {50, 100}, {0, 50}}, 5000.0f},  // a diamond: a square turned 45 degrees
        {Disc({50, 50}, 30, 32), 3.14159f * 900.0f * 0.994f},
    };
    for (const Case& c : cases) {
        UiList out;
        FillConvex(out, c.shape, {1, 1, 1, 1}, 1.0f);
        float area = 0;
        for (std::size_t i = 0; i < out.Size(); ++i) {
            const UiRect r = out[i].quad.rect;
            area += r.width * r.height;
            for (glm::vec2 p : {glm::vec2(r.x, r.y), glm::vec2(r.x + r.width, r.y + r.height)}) {
                EXPECT_GE(p.x, -0.01f);
                EXPECT_LE(p.x, 100.01f);
                EXPECT_GE(p.y, -0.01f);
                EXPECT_LE(p.y, 100.01f);
            }
        }
        EXPECT_NEAR(area, c.area, c.area * 0.02f);
    }
    UiList none;
    FillConvex(none, {{0, 0}, {10, 0}}, {1, 1, 1, 1});            // not a shape
    FillConvex(none, {{0, 0}, {10, 0}, {10, 10}}, {1, 1, 1, 0});  // invisible
    EXPECT_EQ(none.Size(), 0u);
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
