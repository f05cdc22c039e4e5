// The vehicle's sound as arithmetic: the engine note's pitch and its idle and on-load layers
// from the wheels and the throttle, the tyres' squeal from their sliding, a blow's thud.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "driving/VehicleSoundMix.h"

namespace tb {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// `seconds` of frames with the same inputs; the last frame's layers.
EngineLayers Hold(const EngineSoundSettings& s, EngineVoice& voice, const EngineInputs& in, float seconds) {
    EngineLayers out;
    for (float t = 0; t < seconds; t += kFrame) out = MixEngine(s, voice, in, kFrame);
    return out;
}

TEST(EngineMix, SettledLayersFollowTheWheelsAndTheThrottle) {
    const EngineSoundSettings s;  // idle 0.7, max 2.0 at 700 rpm, free revs 0.35
    struct Case {
        const char* what;
        float wheelRpm, throttle;
        float pitch, idleGain, loadGain;
    };
    const float idleLevel = s.idleVolume * 0.7f;
    const Case cases[] = {
        {"standing, idling", 0, 0, 0.7f, idleLevel, 0},
        {"coasting at top revs", 700, 0, 2.0f, s.idleVolume, 0},
        {"flat out at top revs", 700, 1, 2.0f, 0, s.loadVolume},
        {"flat out in reverse", -700, -1, 2.0f, 0, s.loadVolume},
        {"wheels faster than the note goes", 5000, 1, 2.0f, 0, s.loadVolume},
        // Pushing against a wall: no wheel speed, yet the throttle revs the engine.
        {"held against a wall", 0, 1, 0.7f + 1.3f * 0.35f, 0, s.loadVolume * (0.7f + 0.3f * 0.35f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineVoice voice;
        EngineInputs in;
        in.wheelRpm = c.wheelRpm;
        in.throttle = c.throttle;
        const EngineLayers out = Hold(s, voice, in, 3.0f);
        EXPECT_NEAR(out.pitch, c.pitch, 1e-4f);
        EXPECT_NEAR(out.idleGain, c.idleGain, 1e-4f);
        EXPECT_NEAR(out.loadGain, c.loadGain, 1e-4f);
        EXPECT_EQ(out.skidGain, 0.0f);
    }
}

TEST(EngineMix, TheNoteGlidesAndTheLayersCrossfadeAtEqualPower) {
    const EngineSoundSettings s;
    EngineVoice voice;
    EngineInputs in;
    in.wheelRpm = 700;
    in.throttle = 1;
    // One frame of full throttle from rest: the revs climb, they do not jump.
    const EngineLayers first = MixEngine(s, voice, in, kFrame);
    EXPECT_GT(first.pitch, s.idlePitch);
    EXPECT_LT(first.pitch, s.idlePitch + 0.1f * (s.maxPitch - s.idlePitch));
    // On the way up the two layers' powers, each over its full volume, add up to the level.
    float lastLoad = 0.0f;
    for (int i = 0; i < 20; ++i) {
        const EngineLayers out = MixEngine(s, voice, in, kFrame);
        const float level = 0.7f + 0.3f * voice.revs;
        const float power = std::pow(out.idleGain / s.idleVolume, 2.0f) + std::pow(out.loadGain / s.loadVolume, 2.0f);
        EXPECT_NEAR(power, level * level, 1e-4f) << "frame " << i;
        EXPECT_GE(out.loadGain, lastLoad);
        lastLoad = out.loadGain;
    }
    // Off the throttle the note sinks, more slowly than it rose.
    const float top = Hold(s, voice, in, 2.0f).pitch;
    in.wheelRpm = 0;
    in.throttle = 0;
    const EngineLayers falling = MixEngine(s, voice, in, kFrame);
    EXPECT_LT(falling.pitch, top);
    EXPECT_GT(falling.pitch, top - (first.pitch - s.idlePitch));
}

TEST(EngineMix, TyresSquealOnceTheySlideAndLouderTheFaster) {
    const EngineSoundSettings s;  // heard from 1.5 m/s, full at 6 m/s
    struct Case {
        float skidSpeed, gain;
    };
    for (const Case& c : {Case{0, 0}, Case{1.0f, 0}, Case{2.5f, 0.5f * s.skidVolume}, Case{4, s.skidVolume},
                          Case{40, s.skidVolume}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.skidSpeed);
        EngineVoice voice;
        EngineInputs in;
        in.skidSpeed = c.skidSpeed;
        const EngineLayers out = MixEngine(s, voice, in, kFrame);
        EXPECT_NEAR(out.skidGain, c.gain, 1e-5f);
        EXPECT_GE(out.skidPitch, 0.9f);
        EXPECT_LE(out.skidPitch, 1.1f);
    }
}

TEST(EngineMix, TheSoundVolumeScalesEveryLayerAndAnEngineWithoutADriverFallsSilent) {
    const EngineSoundSettings s;
    EngineInputs in;
    in.wheelRpm = 350;
    in.throttle = 0.5f;
    in.skidSpeed = 10;
    EngineVoice full;
    const EngineLayers loud = Hold(s, full, in, 3.0f);
    in.effectsVolume = 0.25f;
    EngineVoice quarter;
    const EngineLayers quiet = Hold(s, quarter, in, 3.0f);
    EXPECT_NEAR(quiet.idleGain, 0.25f * loud.idleGain, 1e-5f);
    EXPECT_NEAR(quiet.loadGain, 0.25f * loud.loadGain, 1e-5f);
    EXPECT_NEAR(quiet.skidGain, 0.25f * loud.skidGain, 1e-5f);
    EXPECT_FLOAT_EQ(quiet.pitch, loud.pitch) << "the volume is not the revs";

    in.effectsVolume = 1.0f;
    in.running = false;
    const EngineLayers off = MixEngine(s, full, in, kFrame);
    EXPECT_EQ(off.idleGain, 0.0f);
    EXPECT_EQ(off.loadGain, 0.0f);
    // The revs run down to nothing rather than stop dead.
    EXPECT_GT(full.revs, 0.0f);
    Hold(s, full, in, 3.0f);
    EXPECT_EQ(full.revs, 0.0f);
}

TEST(EngineMix, NonsenseInputsGiveQuietFiniteLayers) {
    const EngineSoundSettings s;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf}) {
        EngineVoice voice;
        EngineInputs in{bad, bad, bad, true, 1.0f};
        for (float dt : {kFrame, bad, -1.0f}) {
            const EngineLayers out = MixEngine(s, voice, in, dt);
            for (float v : {out.pitch, out.idleGain, out.loadGain, out.skidGain, out.skidPitch})
                EXPECT_TRUE(std::isfinite(v)) << bad << " " << dt;
            EXPECT_LE(out.loadGain, 1.0f);
        }
    }
}

TEST(ImpactMix, ABlowIsHeardAboveTheThresholdAndLouderTheHarder) {
    const ImpactSettings s;  // from 1.5 m/s, full at 8 m/s, 0.25 at the threshold
    struct Case {
        float speedChange, volume;
    };
    for (const Case& c : {Case{0, 0}, Case{1.49f, 0}, Case{1.5f, 0.25f}, Case{4.75f, 0.625f}, Case{8, 1}, Case{80, 1},
                          Case{-5, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.speedChange);
        EXPECT_NEAR(ImpactVolume(s, c.speedChange), c.volume, 1e-5f);
    }
}

}  // namespace
}  // namespace tb
