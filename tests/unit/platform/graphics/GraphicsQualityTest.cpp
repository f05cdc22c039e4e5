/*
 * Checks how graphics choices travel from the preferences through the settings to a renderer.
 * Loading replaces a stored value that is not a choice with its default, and the render system
 * hands the chosen quality over when a frame runs. Prefs and RenderSettings are shared by the
 * whole process, so the fixture lends them an in-memory store and default settings and takes both
 * back afterwards.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/graphics/GraphicsQuality.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/World.h"

namespace tb {
namespace {

class Quality : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ResetCounts();
        Prefs::Use(prefs.get());
        RenderSettings::SetQuality({});
    }
    void TearDown() override {
        // Prefs holds a bare pointer to the store the fixture owns, so it must let go before the
        // fixture is destroyed.
        Prefs::Use(nullptr);
        RenderSettings::SetQuality({});
        // A frame of the render system writes the applied quality too, so it is put back along
        // with the chosen one.
        RenderSettings::SetAppliedQuality({});
    }
    std::unique_ptr<PrefStore> prefs = PrefStore::InMemory();
};

TEST_F(Quality, AbsentKeysReadAsShadowsFullSizeAndTheRenderersSamples) {
    EXPECT_EQ(LoadGraphicsQuality(), (GraphicsQuality{true, 1.0f, kMsaaAuto}));
    EXPECT_FALSE(Prefs::HasKey(kShadowsKey)) << "reading writes nothing";
}

TEST_F(Quality, StoredChoicesComeBackAndOthersFallBackToTheirDefaultWithALine) {
    struct Case {
        int shadows;
        float scale;
        int msaa;
        GraphicsQuality loaded;
        std::size_t lines;
    };
    // Each bad value falls back by itself and logs its own line. In the third case 7, 0.3 and 3
    // are all refused, giving 3 lines; in the last only -2 is, so the stored 0 for shadows still
    // holds.
    for (const Case c :
         {Case{0, 0.5f, 4, {false, 0.5f, 4}, 0}, Case{1, 0.75f, 2, {true, 0.75f, 2}, 0},
          Case{7, 0.3f, 3, {true, 1.0f, kMsaaAuto}, 3}, Case{0, 1.0f, -2, {false, 1.0f, kMsaaAuto}, 1}}) {
        Log::ResetCounts();
        Prefs::SetInt(kShadowsKey, c.shadows);
        Prefs::SetFloat(kScaleKey, c.scale);
        Prefs::SetInt(kMsaaKey, c.msaa);
        EXPECT_EQ(LoadGraphicsQuality(), c.loaded) << c.shadows << " " << c.scale << " " << c.msaa;
        EXPECT_EQ(Log::CountContaining("not one of the choices"), c.lines);
    }
    // The counts are reset at the start of a round, so the lines of the last case are still there
    // to be read.
    EXPECT_EQ(Log::CountExact("preferences: \"GfxMsaa\" holds -2, not one of the choices; using the renderer's choice"),
              1u);
}

TEST_F(Quality, ARendererThatDrawsNothingTakesNoSamplesForItsChoice) {
    std::unique_ptr<Renderer> null = CreateNullRenderer();
    null->SetQuality({false, 0.75f, kMsaaAuto});
    // The request for the renderer's own choice is resolved to a real number, here 0, while the
    // other two fields come back as given.
    EXPECT_EQ(null->Quality(), (GraphicsQuality{false, 0.75f, 0}));
}

TEST_F(Quality, WhatIsStoredIsWhatTheNextStartReads) {
    const GraphicsQuality low{false, 0.5f, 2};
    StoreGraphicsQuality(low);
    // Reading the key directly shows that the value reached the store, which the round trip alone
    // would not.
    EXPECT_EQ(Prefs::GetInt(kMsaaKey), 2);
    EXPECT_EQ(LoadGraphicsQuality(), low);
}

TEST(QualityChoices, StepRoundAndAnUnknownValueStartsOver) {
    EXPECT_EQ(NextScale(1.0f), 0.75f);
    EXPECT_EQ(NextScale(0.75f), 0.5f);
    EXPECT_EQ(NextScale(0.5f), 1.0f);
    // 0.6 is not moved to a neighbouring step; a value outside the cycle goes to its first entry,
    // as 8 samples go to 0.
    EXPECT_EQ(NextScale(0.6f), 1.0f);
    EXPECT_EQ(NextMsaa(0), 2);
    EXPECT_EQ(NextMsaa(2), 4);
    EXPECT_EQ(NextMsaa(4), 0);
    EXPECT_EQ(NextMsaa(8), 0);
}

// The render system hands a change to its renderer before the next frame, and a renderer made
// again (after a lost context) gets the choice too.
TEST_F(Quality, TheRenderSystemAppliesAChangeAndGivesItToANewRenderer) {
    World world;
    std::unique_ptr<Renderer> first = CreateNullRenderer(), second = CreateNullRenderer();
    RenderSystem system(world, *first);
    const GraphicsQuality chosen{false, 0.75f, 4};
    RenderSettings::SetQuality(chosen);
    // Setting the quality only records it; the renderer keeps its default until a frame runs.
    EXPECT_EQ(first->Quality(), GraphicsQuality{});
    world.Frame(1.0 / 60);
    EXPECT_EQ(first->Quality(), chosen);
    EXPECT_EQ(RenderSettings::AppliedQuality(), chosen);
    // The chosen quality has not changed since the last frame, so the swap alone must cause it to
    // be handed over again.
    system.UseRenderer(*second);
    world.Frame(1.0 / 60);
    EXPECT_EQ(second->Quality(), chosen);
}

}  // namespace
}  // namespace tb
