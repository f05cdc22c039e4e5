#pragma once
// The frame clock. Game time is unscaled time times the scale; fixed steps are fed by game
// time, so none run at scale 0. Inside FixedUpdate, deltaTime reads the fixed step.
//
// While the app is suspended (behind a full-screen ad, as a phone pauses an app) the game's
// clock stands still whatever the scale: no game time, no fixed step, and the world runs no
// game callback (World.h). Unscaled time is real time and runs on, for what serves the player
// meanwhile (the ad's countdown, the SDK).
#include <cstdint>

namespace tb {

struct TimeState {
    double delta = 0, unscaledDelta = 0, gameTime = 0, unscaledTime = 0;
    double fixedTime = 0, accumulator = 0;
    float scale = 1.0f;
    std::int64_t frame = 0;
    bool inFixedStep = false;
    bool suspended = false;
};

class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;

    static float deltaTime() { return static_cast<float>(s.inFixedStep ? kFixedDeltaTime : s.delta); }
    static float unscaledDeltaTime() { return static_cast<float>(s.unscaledDelta); }
    static float fixedDeltaTime() { return static_cast<float>(kFixedDeltaTime); }
    static double time() { return s.inFixedStep ? s.fixedTime : s.gameTime; }
    static double unscaledTime() { return s.unscaledTime; }
    static float timeScale() { return s.scale; }
    static void SetTimeScale(float scale);
    static std::int64_t frameCount() { return s.frame; }
    static bool inFixedStep() { return s.inFixedStep; }
    static bool suspended() { return s.suspended; }

    // Engine side: advance one frame and count the fixed steps it feeds.
    static int BeginFrame(double unscaledDelta);
    // Takes effect from the next BeginFrame; the scale is left as the game set it.
    static void SetSuspended(bool suspended) { s.suspended = suspended; }
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();

private:
    static inline TimeState s;
};

}  // namespace tb
