/*
 * Builds a scene from JSON text, switches a world with an audio system to it, and checks that clip
 * names, volumes and the active state reach each object's audio component.
 */
#include <gtest/gtest.h>

#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/audio/scene/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"

namespace tb {
namespace {

TEST(AudioSourceComponent, SceneValuesApplyAndVolumeReadsBackClamped) {
    Log::SetEcho(false);
    World world;
    AudioSystem audio(world, TB_SOURCE_DIR "/assets/audio", true);
    BuiltScene built = BuildSceneFromText(R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_loop.wav", "loop": true, "volume": 0.25}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "missing.wav", "volume": 3}]},
        {"name": "Bad", "components": [{"type": "AudioSource", "clip": "../../etc/passwd", "playOnAwake": false}]}]})",
                                          "a.json", "A", {});
    ASSERT_TRUE(built.ok()) << built.error;
    // Linking needs the scene still in `built`; the next line moves it out.
    ASSERT_TRUE(built.Link(world));
    world.SwitchScene(std::move(built.scene));
    auto* music = world.Find("/Music")->GetComponent<AudioSourceComponent>();
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    // The scene leaves playOnAwake out for this object, so playing right after the switch shows
    // that it defaults to on.
    EXPECT_TRUE(music->isPlaying());
    music->SetVolume(-1);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    auto* quiet = world.Find("/Quiet")->GetComponent<AudioSourceComponent>();
    // The volume of 3 is clamped to 1 even though the clip is missing.
    EXPECT_FLOAT_EQ(quiet->volume(), 1.0f);
    EXPECT_FALSE(quiet->isPlaying());  // a missing clip is silent, not an error
    // Only the path that climbs out of the folder logs this; missing.wav is a proper file name.
    EXPECT_EQ(Log::CountContaining("is not a file name in the audio folder"), 1u);
    // The same clip is loaded once and shared.
    EXPECT_EQ(audio.Clip("music_loop.wav"), music->clip.clip);
    world.Find("/Music")->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
}

}  // namespace
}  // namespace tb
