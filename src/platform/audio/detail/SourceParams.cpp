#include "platform/audio/detail/SourceParams.h"

namespace tb::detail {

void ApplyParams(ALuint source, const SourceParams& params, float volumeScale) {
    alSourcef(source, AL_GAIN, params.volume * volumeScale);
    alSourcef(source, AL_PITCH, params.pitch);
    // A 2D source sits on the listener, so distance never changes its loudness.
    alSourcei(source, AL_SOURCE_RELATIVE, params.spatial ? AL_FALSE : AL_TRUE);
    const AudioVec3 at = params.spatial ? params.position : AudioVec3{};
    alSource3f(source, AL_POSITION, at.x, at.y, at.z);
}

ALint AlState(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace tb::detail
