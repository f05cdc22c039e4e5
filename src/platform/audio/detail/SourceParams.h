#pragma once
// What a source and its one-shots have in common on the AL side.
#include "platform/audio/AudioTypes.h"
#include "platform/audio/detail/Al.h"

namespace tb::detail {

struct SourceParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool spatial = false;
    AudioVec3 position;
};

// Gain, pitch and placement of one AL source; `volumeScale` is a one-shot's own factor.
void ApplyParams(ALuint source, const SourceParams& params, float volumeScale);

// AL_PLAYING, AL_PAUSED, AL_STOPPED or AL_INITIAL.
ALint AlState(ALuint source);

}  // namespace tb::detail
