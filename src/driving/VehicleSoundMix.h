#pragma once
// How a vehicle sounds, as arithmetic on what the physics reports, apart from any audio source
// so it can be checked on its own. The engine is two loops of one firing note, an idle and an
// on-load one, crossfaded by the throttle and pitched by the revs; the tyres squeal as they
// slide; a blow thuds louder the harder it was.
namespace tb {

struct EngineSoundSettings {
    float idlePitch = 0.7f;
    float maxPitch = 2.0f;
    float rpmAtMaxPitch = 700.0f;  // driven-wheel rpm at which the note tops out
    // How far the throttle revs the engine over the wheels' pace, 0..1: all of it at rest, none
    // at the top.
    float freeRevs = 0.35f;
    float idleVolume = 0.5f;
    float loadVolume = 0.75f;
    float skidVolume = 0.6f;
    float skidFrom = 1.0f;  // m/s of sliding before the tyres are heard
    float skidFull = 4.0f;  // m/s at which they squeal at full volume
};

// The engine's memory between frames: revs and load (each 0..1) glide rather than jump.
struct EngineVoice {
    float revs = 0.0f;
    float load = 0.0f;
};

struct EngineInputs {
    float wheelRpm = 0.0f;   // the driven wheels', either sign
    float throttle = 0.0f;   // the drive command, -1..1 (reverse loads the engine too)
    float skidSpeed = 0.0f;  // m/s, the fastest sliding wheel
    bool running = true;     // off when nobody drives the vehicle
    float effectsVolume = 1.0f;
};

struct EngineLayers {
    float pitch = 1.0f;  // of both engine loops
    float idleGain = 0.0f;
    float loadGain = 0.0f;
    float skidGain = 0.0f;
    float skidPitch = 1.0f;
};

// Moves `voice` on by `dt` seconds towards what `in` asks for, and gives the layers' settings.
EngineLayers MixEngine(const EngineSoundSettings& settings, EngineVoice& voice, const EngineInputs& in, float dt);

struct ImpactSettings {
    float minSpeedChange = 1.5f;   // m/s the body loses in the blow before it is heard
    float fullSpeedChange = 8.0f;  // m/s at which it is at full volume
    float quietest = 0.25f;        // volume of a blow just over the threshold
};

// Volume (0..1) of the thud for a blow that changed the body's speed by `speedChange` m/s; 0
// below the threshold.
float ImpactVolume(const ImpactSettings& settings, float speedChange);

}  // namespace tb
