#include "driving/VehicleSoundMix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tb {
namespace {

float Ramp(float value, float from, float to) {
    if (!(to > from)) return value >= to ? 1.0f : 0.0f;
    return std::clamp((value - from) / (to - from), 0.0f, 1.0f);
}

// Towards `target` at `rise` or `fall` units a second.
float Glide(float current, float target, float rise, float fall, float dt) {
    if (target > current) return std::min(target, current + rise * dt);
    return std::max(target, current - fall * dt);
}

}  // namespace

EngineLayers MixEngine(const EngineSoundSettings& s, EngineVoice& voice, const EngineInputs& in, float dt) {
    dt = std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
    const float throttle = std::isfinite(in.throttle) ? std::min(std::abs(in.throttle), 1.0f) : 0.0f;
    const float wheelRpm = std::isfinite(in.wheelRpm) ? std::abs(in.wheelRpm) : 0.0f;
    const float fromWheels = s.rpmAtMaxPitch > 0.0f ? std::min(wheelRpm / s.rpmAtMaxPitch, 1.0f) : 0.0f;
    // The throttle lifts the note over what the wheels turn the engine at: all of freeRevs at
    // rest (held against a wall, or spinning in the air), none at the top.
    const float revsWanted = in.running ? fromWheels + throttle * s.freeRevs * (1.0f - fromWheels) : 0.0f;
    const float loadWanted = in.running ? throttle : 0.0f;
    // The note climbs quickly on the throttle and sinks more slowly off it, as revs do.
    voice.revs = Glide(voice.revs, revsWanted, 3.0f, 1.5f, dt);
    voice.load = Glide(voice.load, loadWanted, 6.0f, 4.0f, dt);

    EngineLayers out;
    out.pitch = s.idlePitch + (s.maxPitch - s.idlePitch) * voice.revs;
    // Equal-power crossfade, so the sum neither dips nor swells halfway; higher revs are louder.
    const float angle = voice.load * std::numbers::pi_v<float> / 2.0f;
    const float level = in.running ? in.effectsVolume * (0.7f + 0.3f * voice.revs) : 0.0f;
    out.idleGain = std::clamp(s.idleVolume * std::cos(angle) * level, 0.0f, 1.0f);
    out.loadGain = std::clamp(s.loadVolume * std::sin(angle) * level, 0.0f, 1.0f);
    const float skid = std::isfinite(in.skidSpeed) ? Ramp(in.skidSpeed, s.skidFrom, s.skidFull) : 0.0f;
    out.skidGain = std::clamp(s.skidVolume * skid * in.effectsVolume, 0.0f, 1.0f);
    out.skidPitch = 0.9f + 0.2f * skid;
    return out;
}

float ImpactVolume(const ImpactSettings& s, float speedChange) {
    if (!std::isfinite(speedChange) || speedChange < s.minSpeedChange) return 0.0f;
    return s.quietest + (1.0f - s.quietest) * Ramp(speedChange, s.minSpeedChange, s.fullSpeedChange);
}

}  // namespace tb
