// Every screen of the game laid out on the screens players have: 4:3 tablets to 21:9 phones,
// 720p to 1440p, and a notched phone's safe area. The scenes are the shipped ones, built as the
// game builds them but not started: each row shows its panels the way the menu or HUD would,
// then the layout is checked (LayoutCheck.h). A failure names the screen, the size and the
// widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>

#include "LayoutCheck.h"
#include "platform/adview/AdViewLayout.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Log.h"
#include "platform/nav/NavigationHud.h"
#include "platform/render/CameraMath.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/ui/TouchControl.h"

namespace tb::test {
namespace {

struct ScreenSize {
    int w, h;
    UiInsets insets;
};

const ScreenSize kSizes[] = {
    {960, 720, {}},
    {1280, 720, {}},
    {1920, 1080, {}},
    {2400, 1080, {}},
    {2520, 1080, {}},
    {2560, 1440, {}},
    {2400, 1080, {88, 0, 88, 0}},  // a notch at either end, held sideways
};

std::string SizeName(const ScreenSize& s) {
    std::string name = fmt::format("{}x{}", s.w, s.h);
    if (s.insets.left > 0 || s.insets.right > 0 || s.insets.top > 0 || s.insets.bottom > 0)
        name += fmt::format(" safe {},{},{},{}", s.insets.left, s.insets.top, s.insets.right, s.insets.bottom);
    return name;
}

// A 3D thing kept clear of the UI: its box around its object, seen by a camera.
struct SeenBox {
    std::string what;
    std::string camera, object;
    glm::vec3 min, max;  // around the object's position, world axes
};

struct Screen {
    std::string name;
    std::vector<std::string> show;  // made active with every parent
    std::vector<std::string> hide;
    LayoutRules rules{};
    std::vector<SeenBox> seen{};
    // The vehicle being driven, where the chase camera holds it: the middle of the screen
    // between 47% and 78% of its height, 0.32 screen heights wide (room for its sway); and the
    // band the navigation arrow is pinned in while driving (/MarkerHud's safe area, with the
    // arrow's disc around its edges), which nothing may cover.
    bool drivenVehicle{false};
    // Ad views the game shows over this screen (the SDK draws them over everything).
    std::vector<std::pair<AdFormat, AdViewPosition>> adViews{};
};

const std::pair<AdFormat, AdViewPosition> kMenuBanner{AdFormat::Banner, AdViewPosition::TopCenter};
const std::pair<AdFormat, AdViewPosition> kBootMRec{AdFormat::MRec, AdViewPosition::CenterLeft};

class ScreenTable : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }

    void Build(const std::string& file) {
        const std::filesystem::path root = std::filesystem::path(TB_SOURCE_DIR) / "assets" / "scenes";
        built = BuildSceneFromFile(root / file, file, 1, SceneBuildOptions{root});
        ASSERT_TRUE(built.ok()) << built.error;
    }

    GameObject& Obj(const std::string& path) {
        GameObject* o = built.scene->Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

    // Sets one object's flag, remembering the first value so the next screen starts afresh.
    void SetActive(GameObject& o, bool active) {
        saved.emplace(&o, o.activeSelf());
        o.SetActive(active);
    }

    void Check(const std::vector<Screen>& screens) {
        for (const Screen& screen : screens) {
            for (const std::string& path : screen.show)
                for (GameObject* o = &Obj(path); o; o = o->parent()) SetActive(*o, true);
            for (const std::string& path : screen.hide) SetActive(Obj(path), false);
            for (const ScreenSize& size : kSizes) {
                const glm::vec2 px(static_cast<float>(size.w), static_cast<float>(size.h));
                UiLayout layout;
                layout.SetSafeInsets(size.insets);
                layout.BuildAhead(*built.scene, px);
                LayoutRules rules = screen.rules;
                for (const SeenBox& box : screen.seen) rules.keepClear.push_back(SpotOf(box, px));
                if (screen.drivenVehicle) {
                    const float half = 0.16f * px.y / px.x;
                    rules.keepClear.push_back({"the vehicle", 0.5f - half, 0.47f, 0.5f + half, 0.78f});
                    rules.keepClear.push_back(ArrowBand(px));
                }
                for (const auto& [format, position] : screen.adViews) {
                    const UiRect r = ViewRect(format, position, px);
                    rules.keepClear.push_back({format == AdFormat::Banner ? "the banner" : "the medium rectangle",
                                               r.x / px.x, r.y / px.y, (r.x + r.width) / px.x, (r.y + r.height) / px.y,
                                               true});
                }
                for (const LayoutProblem& p : CheckLayout(layout, px, size.insets, rules))
                    ADD_FAILURE() << screen.name << " at " << SizeName(size) << ": " << p.message;
            }
            for (auto& [o, active] : saved) o->SetActive(active);
            saved.clear();
        }
    }

    // Where the navigation arrow can be drawn on a screen of `px` (fractions, y down).
    ClearSpot ArrowBand(glm::vec2 px) {
        const auto* hud = Obj("/MarkerHud").GetComponent<NavigationHud>();
        if (!hud) throw std::runtime_error("/MarkerHud has no NavigationHud");
        const ScreenBox box = hud->SafeArea(glm::ivec2(px));
        const float disc = 0.62f * hud->markerSize * px.y / 720.0f;
        return {"the navigation arrow's band", (box.min.x - disc) / px.x, (box.min.y - disc) / px.y,
                (box.max.x + disc) / px.x, (box.max.y + disc) / px.y};
    }

    // Where the camera draws the box on a screen of `px` (fractions, y down).
    ClearSpot SpotOf(const SeenBox& box, glm::vec2 px) {
        GameObject& cam = Obj(box.camera);
        const Camera* camera = cam.GetComponent<Camera>();
        if (!camera) throw std::runtime_error(box.camera + " has no camera");
        const glm::mat4 clip =
            PerspectiveLH(camera->fieldOfView, px.x / px.y, camera->nearClipPlane, camera->farClipPlane) *
            ViewFromPose(cam.transform().position(), cam.transform().rotation());
        const glm::vec3 at = Obj(box.object).transform().position();
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p = at + glm::vec3(corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                               corner & 4 ? box.max.z : box.min.z);
            const glm::vec4 c = clip * glm::vec4(p, 1.0f);
            const glm::vec2 ndc = glm::vec2(c) / c.w;
            const glm::vec2 f{(ndc.x + 1) * 0.5f, (1 - ndc.y) * 0.5f};
            lo = glm::min(lo, f);
            hi = glm::max(hi, f);
        }
        return {box.what, lo.x, lo.y, hi.x, hi.y};
    }

    World world;
    BuiltScene built;
    std::map<GameObject*, bool> saved;
};

TEST_F(ScreenTable, MainMenu) {
    Build("Main_menu.json");
    const std::string main = "/Canvas/MainMenuPanel";
    auto only = [&](const std::string& panel) { return Screen{panel, {"/Canvas/" + panel}, {main}, {}}; };
    // The parked truck, about 4.5 m long, turned on the spot.
    const SeenBox hero{"the hero truck", "/MenuCamera", "/Scenery/ParkedJeep", {-2.2f, 0, -2.2f}, {2.2f, 2.2f, 2.2f}};
    const SeenBox onSale{
        "the truck on sale", "/MenuCamera", "/Garage/Turntable", {-2.4f, 0.3f, -2.4f}, {2.4f, 2.5f, 2.4f}};
    std::vector<Screen> screens = {
        {"main menu", {}, {}, {}, {hero}},
        only("ModeSelectionPanel"),
        only("newModeLevelSelection"),
        only("LevelSelectionPanel"),
        {"garage, a vehicle to buy",
         {"/Canvas/VehicleSelectionPanel", "/Garage"},
         {main, "/Canvas/VehicleSelectionPanel/Play"},
         {}},
        {"garage, a vehicle to play",
         {"/Canvas/VehicleSelectionPanel", "/Garage"},
         {main, "/Canvas/VehicleSelectionPanel/Buy"},
         {}},
        {"garage, a vehicle from the story",
         {"/Canvas/VehicleSelectionPanel/StoryNote", "/Garage"},
         {main, "/Canvas/VehicleSelectionPanel/Buy", "/Canvas/VehicleSelectionPanel/Play"},
         {}},
        {"settings", {"/Canvas/SettingPanel"}, {}, {}},
        {"exit prompt", {"/Canvas/ExitPanel"}, {}, {}},
        {"rate-us prompt", {"/Canvas/RateusPanel"}, {}, {}},
        // The garage's picture behind the dialog shows the truck on sale, where the menu camera sees it.
        {"buy dialog", {"/Canvas/BuyPanel", "/Garage"}, {main}, {}, {onSale}},
        {"not enough coins", {"/Canvas/InsufficientPanel", "/Canvas/BuyPanel", "/Garage"}, {main}, {}},
        {"loading", {"/Canvas/LoadingPanel"}, {main}, {}},
    };
    // The banner is up on every menu screen from the menu's start.
    for (Screen& s : screens) s.adViews.push_back(kMenuBanner);
    Check(screens);
}

TEST_F(ScreenTable, Boot) {
    Build("Boot.json");
    // The loading bar lies on the horizon band.
    Check({{"boot", {}, {}, {{{"Horizon", "LoadingBar"}}, {}}, {}, false, {kBootMRec}}});
}

TEST_F(ScreenTable, TimedLevel) {
    Build("Timed.json");
    const std::string c = "/Canvas";
    // The fuel readout's can sits at the end of its label's box.
    const LayoutRules hud{{{"Value", "FuelCan"}, {"Value", "Cap"}}, {}};
    std::vector<Screen> screens = {
        {"timed HUD", {}, {}, hud, {}, true},
        {"timed pause", {c + "/PausePanel"}, {}, hud},
        {"timed win", {c + "/WinPanel"}, {}, hud},
        {"timed lose", {c + "/LosePanel"}, {}, hud},
        {"timed loading", {c + "/LoadingPanel"}, {}, hud},
    };
    // The menu's banner stays up while a level is played.
    for (Screen& s : screens) s.adViews.push_back(kMenuBanner);
    Check(screens);
}

TEST_F(ScreenTable, StoryLevel) {
    Build("NewMode.json");
    const std::string c = "/Canvas";
    auto panel = [&](const std::string& name) { return Screen{"story " + name, {c + "/" + name}, {}, {}}; };
    std::vector<Screen> screens = {
        {"story HUD driving", {c + "/Driving"}, {c + "/OnFoot"}, {}, {}, true},
        // A cut-scene takes the controls away and offers its skip button.
        {"story cut-scene", {c + "/SkipButton"}, {c + "/Driving", c + "/OnFoot"}, {}},
        // One mirror at a time: its button hides the other's.
        {"story HUD driving, left mirror",
         {c + "/Driving", "/Cars/Car0/LeftMirror"},
         {c + "/OnFoot", c + "/Driving/RightMirrorBtn"},
         {},
         {},
         true},
        {"story HUD driving, right mirror",
         {c + "/Driving", "/Cars/Car1/RightMirror"},
         {c + "/OnFoot", c + "/Driving/LeftMirrorBtn"},
         {},
         {},
         true},
        {"story HUD on foot", {c + "/OnFoot", c + "/UseButton"}, {c + "/Driving"}, {}},
        {"story HUD at a vehicle", {c + "/OnFoot", c + "/GetIn"}, {c + "/Driving"}, {}},
        panel("ObjectivePanel"),
        panel("PausePanel"),
        panel("LevelCompletePanel"),
        panel("LevelFailPanel"),
        // Each licence card's title lies on its coloured band.
        {"story LicensePanel", {c + "/LicensePanel"}, {}, {{{"Band", "Title"}}, {}}},
        panel("BuyPanel"),
        panel("NotEnoughCoinsPanel"),
        panel("CarBuyPanel"),
        panel("CarNotEnoughCoinsPanel"),
        panel("FadeInOut"),
        {"story loading", {c + "/LoadingPanel"}, {}, {}},
    };
    for (Screen& s : screens) s.adViews.push_back(kMenuBanner);
    Check(screens);
}

// The test ground drives with the levels' HUD.
TEST_F(ScreenTable, ProvingGround) {
    Build("ProvingGround.json");
    Check({{"proving ground", {}, {}, {}, {}, true}});
}

// A thumb is as wide on a 4:3 tablet as on a 16:9 phone: at the same screen height every driving
// pad is at least as big at 960x720 as at 1280x720.
TEST_F(ScreenTable, DrivingPadsKeepTheirSizeOnATablet) {
    for (const auto& level : {std::pair<std::string, std::string>{"Timed.json", "/Canvas/Controls/Pads"},
                              {"NewMode.json", "/Canvas/Driving/Pads"}}) {
        const std::string& file = level.first;
        const std::string& pads = level.second;
        Build(file);
        for (GameObject* o = &Obj(pads); o; o = o->parent()) SetActive(*o, true);
        auto sizes = [&](glm::vec2 px) {
            UiLayout layout;
            layout.BuildAhead(*built.scene, px);
            std::map<std::string, glm::vec2> out;
            for (const UiNode& n : layout.nodes())
                if (n.object->GetComponent<TouchControl>() && PathOf(*n.object).starts_with(pads))
                    out[PathOf(*n.object)] = {n.rect.width, n.rect.height};
            return out;
        };
        const auto phone = sizes({1280, 720}), tablet = sizes({960, 720});
        ASSERT_GE(phone.size(), 8u) << file;
        for (const auto& [path, size] : phone) {
            ASSERT_TRUE(tablet.count(path)) << path;
            EXPECT_GE(tablet.at(path).x, size.x - 0.5f) << file << " " << path;
            EXPECT_GE(tablet.at(path).y, size.y - 0.5f) << file << " " << path;
        }
        for (auto& [o, active] : saved) o->SetActive(active);
        saved.clear();
    }
}

// A mirror's projection keeps the shape of the picture it was made with: that shape must be the
// glass's on every screen, or the view is stretched.
TEST_F(ScreenTable, MirrorPicturesHaveTheirGlasssShape) {
    Build("NewMode.json");
    int mirrors = 0;
    for (const char* car : {"/Cars/Car0", "/Cars/Car1"})
        for (const char* side : {"/LeftMirror", "/RightMirror"}) {
            const std::string view = std::string(car) + side;
            const Camera* cam = Obj(view + "/Cam").GetComponent<Camera>();
            ASSERT_TRUE(cam) << view;
            const float picture = static_cast<float>(cam->targetWidth) / static_cast<float>(cam->targetHeight);
            for (const ScreenSize& size : kSizes) {
                const glm::vec2 glass = SizeOnScreen(Obj(view + "/Screen/Frame/Glass"), glm::vec2(size.w, size.h));
                EXPECT_NEAR(picture, glass.x / glass.y, 0.01f) << view << " at " << SizeName(size);
            }
            ++mirrors;
        }
    EXPECT_EQ(mirrors, 4);
}

// The simulated network's own views, drawn over the game.
TEST(AdOverlayTable, FullScreenAdPartsStayOnScreenApartAndClearOfTheNotch) {
    for (const ScreenSize& size : kSizes) {
        const glm::vec2 px(static_cast<float>(size.w), static_cast<float>(size.h));
        const FullScreenAdLayout l = FullScreenLayout(px, size.insets);
        const std::pair<const char*, UiRect> parts[] = {
            {"badge", l.badge}, {"countdown", l.countdown}, {"close", l.close}, {"icon", l.icon}, {"action", l.action}};
        const UiRect safe{size.insets.left, size.insets.top, px.x - size.insets.left - size.insets.right,
                          px.y - size.insets.top - size.insets.bottom};
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            const auto& [name, r] = parts[i];
            EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f && r.x + r.width <= safe.x + safe.width + 0.5f &&
                        r.y + r.height <= safe.y + safe.height + 0.5f)
                << "full-screen ad at " << SizeName(size) << ": " << name << " leaves the safe area";
            for (std::size_t j = i + 1; j < std::size(parts); ++j) {
                const UiRect& o = parts[j].second;
                const bool apart =
                    r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
                EXPECT_TRUE(apart) << "full-screen ad at " << SizeName(size) << ": " << name << " overlaps "
                                   << parts[j].first;
            }
        }
        EXPECT_GE(l.headline.x, safe.x) << SizeName(size);
        EXPECT_LE(l.headline.x + l.headlineWidth, safe.x + safe.width + 0.5f) << SizeName(size);
        for (AdFormat f : {AdFormat::Banner, AdFormat::MRec})
            for (AdViewPosition p : {AdViewPosition::TopCenter, AdViewPosition::CenterLeft}) {
                const UiRect r = ViewRect(f, p, px);
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= px.x + 0.5f && r.y + r.height <= px.y + 0.5f)
                    << "ad view at " << SizeName(size) << " leaves the screen";
            }
    }
}

}  // namespace
}  // namespace tb::test
