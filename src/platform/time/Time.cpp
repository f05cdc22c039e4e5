#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {
// A long stall must not trigger a burst of catch-up steps that stalls the next frame too.
constexpr int kMaxFixedStepsPerFrame = 17;
}  // namespace

void Time::SetTimeScale(float scale) {
    s.scale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
}

int Time::BeginFrame(double unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
    ++s.frame;
    s.unscaledDelta = unscaledDelta;
    s.delta = s.suspended ? 0.0 : unscaledDelta * s.scale;
    s.unscaledTime += unscaledDelta;
    s.gameTime += s.delta;
    s.accumulator += s.delta;
    // A small epsilon keeps 50 frames of exactly 0.02 s from losing a step to rounding.
    int steps = static_cast<int>(std::floor((s.accumulator + 1e-9) / kFixedDeltaTime));
    if (steps > kMaxFixedStepsPerFrame) {
        steps = kMaxFixedStepsPerFrame;
        s.accumulator = steps * kFixedDeltaTime;
    }
    s.accumulator -= steps * kFixedDeltaTime;
    if (s.accumulator < 0) s.accumulator = 0;
    return steps;
}

void Time::BeginFixedStep() {
    s.inFixedStep = true;
    s.fixedTime += kFixedDeltaTime;
}

void Time::EndFixedStep() {
    s.inFixedStep = false;
}

void Time::Reset() {
    s = TimeState{};
}

}  // namespace tb
