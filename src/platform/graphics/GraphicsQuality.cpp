/*
 * Loads and saves the graphics settings and steps each one through its choices. Loading checks
 * what is stored against the same tables the stepping uses, so a choice added to a table is
 * accepted by both. A refused value is logged and leaves that setting at its default, without
 * touching the others.
 */
#include "platform/graphics/GraphicsQuality.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {

namespace {

constexpr float kScales[] = {1.0f, 0.75f, 0.5f};
constexpr int kSamples[] = {0, 2, 4};

// The choice after `value`, round to the first; an unknown value starts over too.
template <class T, std::size_t N>
T Cycle(const T (&choices)[N], T value) {
    // Exact comparison works for the scales because 1, 0.75 and 0.5 have exact binary forms.
    // NextScale(0.75) gives 0.5, and NextScale(0.5) wraps to 1.
    const T* it = std::find(choices, choices + N, value);
    return it == choices + N || it + 1 == choices + N ? choices[0] : *(it + 1);
}

void Refuse(const char* key, const std::string& value, const std::string& used) {
    Log::Write(fmt::format("preferences: \"{}\" holds {}, not one of the choices; using {}", key, value, used));
}

}  // namespace

GraphicsQuality LoadGraphicsQuality() {
    GraphicsQuality q;
    const int shadows = Prefs::GetInt(kShadowsKey, 1);
    if (shadows == 0 || shadows == 1)
        q.shadows = shadows == 1;
    else
        Refuse(kShadowsKey, std::to_string(shadows), "on");
    if (Prefs::HasKey(kScaleKey)) {
        const float scale = Prefs::GetFloat(kScaleKey, 1.0f);
        if (std::find(std::begin(kScales), std::end(kScales), scale) != std::end(kScales))
            q.resolutionScale = scale;
        else
            Refuse(kScaleKey, fmt::format("{}", scale), "1");
    }
    q.msaaSamples = kMsaaAuto;
    // Asking for the key first keeps "absent" apart from a stored 0, which means off; GetInt's
    // fallback alone would merge the two.
    if (Prefs::HasKey(kMsaaKey)) {
        const int samples = Prefs::GetInt(kMsaaKey, 0);
        if (std::find(std::begin(kSamples), std::end(kSamples), samples) != std::end(kSamples))
            q.msaaSamples = samples;
        else
            Refuse(kMsaaKey, std::to_string(samples), "the renderer's choice");
    }
    return q;
}

void StoreGraphicsQuality(const GraphicsQuality& q) {
    // Declared before the writes so that all three fall within its lifetime.
    Prefs::Transaction together;
    Prefs::SetInt(kShadowsKey, q.shadows ? 1 : 0);
    Prefs::SetFloat(kScaleKey, q.resolutionScale);
    Prefs::SetInt(kMsaaKey, q.msaaSamples);
}

float NextScale(float scale) {
    return Cycle(kScales, scale);
}

int NextMsaa(int samples) {
    return Cycle(kSamples, samples);
}

}  // namespace tb
