// The sound settings reach every game sound, and each scene picks its music track: the sound
// volume (the effects component's source) is what the engine, tyres and pickups scale by; the
// music source switches tracks between the menu and the levels and keeps the player's volume.
#include <gtest/gtest.h>

#include "frontend/BgScript.h"
#include "frontend/SfxManager.h"
#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/audio/scene/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Fixture for a world with sound and nothing else in it. The audio system is built on the world,
// so world is declared first and outlives it. BgScript and SfxManager each keep a static instance
// that would carry over from test to test, so both are reset before a test and again in TearDown,
// which runs while the world still exists.
class SoundSettings : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        BgScript::Bginstance.Reset();
        SfxManager::SfxInstane.Reset();
    }
    void TearDown() override {
        BgScript::Bginstance.Reset();
        SfxManager::SfxInstane.Reset();
    }
    // A steady tone of 22050 samples at 22050 Hz in one channel lasts one second, longer than the
    // few 1/60 s frames a test runs, so no clip ends by itself before isPlaying is checked.
    static AudioClipAsset Track(const char* name) {
        return {name, AudioClip::FromSamples(name, std::vector<std::int16_t>(22050, 1000), 1, 22050)};
    }
    AudioSourceComponent& Effects() {
        GameObject& o = GameObject::Create("SfxManager");
        auto& source = o.AddComponent<AudioSourceComponent>();
        auto& sfx = o.AddComponent<SfxManager>();
        sfx.Audio = &source;
        return source;
    }
    World world;
    AudioSystem audio{world, TB_SOURCE_DIR "/assets/audio", true};
};

TEST_F(SoundSettings, TheSoundVolumeReachesTheGameSoundsInTheSameFrame) {
    EXPECT_FLOAT_EQ(AudioSystem::EffectsVolume(), 1.0f) << "no settings yet: full volume";
    AudioSourceComponent& source = Effects();
    // Zero sits between two other values on purpose: silence must be passed on like any volume,
    // and the sound must come back from it. One frame after each change is all the audio system
    // gets to pick it up.
    for (float volume : {0.3f, 0.0f, 1.0f}) {
        // However it is set: the slider's setSound or the menu's start, both on the source.
        source.SetVolume(volume);
        world.Frame(1.0 / 60);
        EXPECT_FLOAT_EQ(AudioSystem::EffectsVolume(), volume);
    }
}

TEST_F(SoundSettings, APickupChimeGoesThroughTheEffectsSourceAndIsQuietWithoutIt) {
    const AudioClipAsset chime = Track("coin.wav");
    // No SfxManager has been created at this point and the static instance was reset, so the shot
    // has nothing to play through.
    EXPECT_NO_THROW(SfxManager::PlayShot(chime)) << "a level without the menu's sound object goes on";
    AudioSourceComponent& source = Effects();
    world.Frame(1.0 / 60);
    SfxManager::PlayShot(chime);
    EXPECT_EQ(source.isPlaying(), false) << "a one-shot leaves the source's own clip alone";
    EXPECT_EQ(source.playingOneShots(), 1);
}

TEST_F(SoundSettings, EachSceneSwitchesThePersistentMusicToItsTrackAtTheSameVolume) {
    GameObject& music = GameObject::Create("BgMusic");
    auto& source = music.AddComponent<AudioSourceComponent>();
    const AudioClipAsset menu = Track("menu.wav");
    const AudioClipAsset drive = Track("drive.wav");
    source.clip = menu;
    source.loop = true;
    music.AddComponent<BgScript>();
    source.Play();
    world.Frame(1.0 / 60);
    // Set once the music is running and never again below, so the 0.4 checked after each step has
    // survived every track switch.
    source.SetVolume(0.4f);
    ASSERT_TRUE(source.isPlaying());

    struct Step {
        const AudioClipAsset* track;
        const char* what;
    };
    // The steps share one source and the loop leaves the earlier Track objects in place, so the
    // newest one has to decide. The middle step repeats the clip that is already set, which must
    // leave the music playing.
    for (const Step& step :
         {Step{&drive, "a level starts"}, Step{&drive, "the same track again"}, Step{&menu, "back in the menu"}}) {
        SCOPED_TRACE(step.what);
        GameObject::Create("Track").AddComponent<MusicTrack>().clip = *step.track;
        world.Frame(1.0 / 60);
        EXPECT_EQ(source.clip.clip, step.track->clip);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_TRUE(source.loop);
        EXPECT_FLOAT_EQ(source.volume(), 0.4f);
    }
}

TEST_F(SoundSettings, ATrackWithoutTheMusicObjectPlaysNothing) {
    GameObject::Create("Track").AddComponent<MusicTrack>().clip = Track("drive.wav");
    world.Frame(1.0 / 60);
    EXPECT_EQ(Log::CountContaining("missing reference"), 0u);
}

}  // namespace
}  // namespace tb
