#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../platform/ads/TestAdConfig.h"
#include "ads/AdManager.h"
#include "frontend/GoToMain.h"
#include "platform/ads/AdEventPump.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// Lives in the persistent scene and writes down, late in every frame, what the loading
// screen shows: the last entry before the switch is what the player saw at the ready point.
class LoadingProbe : public Component {
    TB_COMPONENT_TYPE(LoadingProbe)
public:
    Ref<Text> label;
    Ref<Slider> bar;
    std::vector<std::string> labels;
    std::vector<float> bars;
    void LateUpdate() override {
        if (!label) return;
        labels.push_back(label->text);
        bars.push_back(bar->value);
    }
};
TB_REGISTER_COMPONENT(LoadingProbe)

// Frames of 1/16 s keep game time exact: the 0.2 s delay ends in the fifth frame after Start.
constexpr double kDt = 1.0 / 16.0;

class BootLoader : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        AdManager::instance.Reset();
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        dir = fs::temp_directory_path() / ("tb-boot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        Write("registry.json", R"({"scenes": [{"names": ["Boot"], "file": "boot.json"},
                                              {"names": ["Main_menu"], "file": "menu.json"}]})");
        Write("boot.json", R"({"objects": []})");
        Write("menu.json", R"({"objects": [{"name": "MenuThing"}]})");
        scenes = std::make_unique<SceneManager>(world, dir);
        scenes->SetDeterministic(true);
        ASSERT_TRUE(scenes->LoadNow(0));
    }
    void TearDown() override {
        pump.reset();
        net.reset();
        scenes.reset();
        AdManager::instance.Reset();
        Prefs::Use(nullptr);
        fs::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    void StartFacade() {
        config = test::TestAdConfig();
        AdConfig::Use(config);
        net = std::make_unique<SimulatedAdNetwork>(config);
        AdSdk::Use(net.get());
        pump = std::make_unique<AdEventPump>(world, *net);
        GameObject::Create("AdManager").AddComponent<AdManager>();
    }
    // The boot scene's loading screen and loader, started with the next frame.
    GoToMain& BootScreen() {
        Slider& bar = GameObject::Create("Bar").AddComponent<Slider>();
        Text& label = GameObject::Create("Percentage").AddComponent<Text>();
        GoToMain& boot = GameObject::Create("Loader").AddComponent<GoToMain>();
        boot.SceneName = "Main_menu";
        boot.LoadingSlider = &bar;
        boot.Percentage = &label;
        GameObject& probeObject = GameObject::Create("Probe");
        GameObject::DontDestroyOnLoad(probeObject);
        probe = &probeObject.AddComponent<LoadingProbe>();
        probe->label = &label;
        probe->bar = &bar;
        return boot;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }

    fs::path dir;
    World world;
    AdConfig config;
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<SimulatedAdNetwork> net;
    std::unique_ptr<AdEventPump> pump;
    LoadingProbe* probe = nullptr;
};

TEST_F(BootLoader, LoadsAfterTwoTenthsAndShowsAFullBarAtTheReadyPoint) {
    StartFacade();
    BootScreen();
    Frames(1);
    EXPECT_EQ(Prefs::GetInt("Coins", -1), 0);
    EXPECT_EQ(Log::CountExact("COins YOLO"), 1u);
    long long mrec = 0;
    ASSERT_TRUE(net->Counter("show:mrec", mrec));
    EXPECT_EQ(mrec, 1);
    Frames(3);  // 0.1875 s after Start: the load has not begun
    EXPECT_TRUE(scenes->IsActive("Boot"));
    Frames(3);
    EXPECT_TRUE(scenes->IsActive("Main_menu"));
    // A headless load is ready the frame after it starts: "00 % ", then the full bar.
    const std::vector<std::string> labels{"", "", "", "", "00 % ", "100 % "};
    EXPECT_EQ(probe->labels, labels);
    const std::vector<float> bars{0, 0, 0, 0, 0, 1};
    EXPECT_EQ(probe->bars, bars);
}

// In a window the menu is built during the delay: its load still starts 0.2 s in, and is
// ready in that frame, so the full bar shows once and the menu follows at that frame's end.
TEST_F(BootLoader, InAWindowTheMenuBuiltDuringTheDelayIsReadyWhenTheLoadStarts) {
    scenes->SetDeterministic(false);
    StartFacade();
    BootScreen();
    Frames(1);
    for (int i = 0; i < 10000 && !scenes->Prepared("Main_menu"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(scenes->Prepared("Main_menu"));
    Frames(3);
    EXPECT_TRUE(scenes->IsActive("Boot")) << "never before the delay";
    EXPECT_EQ(world.Find("/MenuThing"), nullptr);
    Frames(1);
    EXPECT_TRUE(scenes->IsActive("Main_menu"));
    const std::vector<std::string> labels{"", "", "", "", "100 % "};
    EXPECT_EQ(probe->labels, labels);
    const std::vector<float> bars{0, 0, 0, 0, 1};
    EXPECT_EQ(probe->bars, bars);
}

TEST_F(BootLoader, EnteredWhilePausedItRunsTheGameAgainAndStillLoads) {
    StartFacade();
    Time::SetTimeScale(0.0f);  // as the timed mode's win panel leaves it
    BootScreen();
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Frames(5);
    EXPECT_TRUE(scenes->IsActive("Main_menu"));
    ASSERT_FALSE(probe->labels.empty());
    EXPECT_EQ(probe->labels.back(), "100 % ");
}

TEST_F(BootLoader, AReturningPlayerKeepsTheBalance) {
    Prefs::SetInt("Coins", 730);
    StartFacade();
    BootScreen();
    Frames(7);
    EXPECT_EQ(Prefs::GetInt("Coins"), 730);
    EXPECT_EQ(Log::CountExact("COins YOLO"), 0u);
    EXPECT_TRUE(scenes->IsActive("Main_menu"));
}

TEST_F(BootLoader, AnUnknownSceneNameLeavesTheScreenAsItIs) {
    StartFacade();
    GoToMain& boot = BootScreen();
    boot.SceneName = "NoSuchScene";
    Frames(10);
    EXPECT_TRUE(scenes->IsActive("Boot"));
    EXPECT_EQ(probe->labels.back(), "");
}

// The facade must exist first; without it the boot steps stop at the first one, with one log
// line, and nothing crashes.
TEST_F(BootLoader, WithoutTheFacadeTheBootStopsAtItsFirstStep) {
    BootScreen();
    Frames(10);
    EXPECT_TRUE(scenes->IsActive("Boot"));
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_EQ(Log::CountContaining("missing reference to AdManager"), 1u);
}

}  // namespace
}  // namespace tb
