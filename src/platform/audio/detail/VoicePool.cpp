/*
 * Lends a fixed set of AL sources to one-shots, each tagged with its owner's id, where 0 means no
 * owner. Start picks a voice, clears it, then fills and plays it; the calls that take an owner
 * walk the pool and act on the voices with that id. Whether a voice is busy is asked of AL, so a
 * finished one-shot can be replaced at once, though its clip stays held until the voice is
 * released.
 */
#include "platform/audio/detail/VoicePool.h"

#include <algorithm>

namespace tb::detail {

VoicePool::VoicePool(std::size_t count) {
    m_voices.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Clears any older error, so the check below speaks only of this alGenSources call.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        m_voices.push_back(Voice{source, 0, 0, 1.0f, nullptr});
    }
}

VoicePool::~VoicePool() {
    for (Voice& voice : m_voices) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
}

bool VoicePool::Busy(const Voice& voice) {
    const ALint state = AlState(voice.source);
    // A paused one-shot counts as busy, so it is not taken while an idle voice exists.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void VoicePool::Release(Voice& voice) {
    alSourceStop(voice.source);
    // AL refuses to delete a buffer that is attached to a source, so it is detached before the
    // clip is let go.
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.owner = 0;
    voice.clip.reset();
}

VoicePool::Voice& VoicePool::Pick() {
    for (Voice& voice : m_voices)
        if (!Busy(voice)) return voice;
    // With start numbers 7, 4 and 9 the voice numbered 4 is cut. The pool must not be empty here,
    // which Start checks first.
    return *std::min_element(m_voices.begin(), m_voices.end(),
                             [](const Voice& a, const Voice& b) { return a.started < b.started; });
}

bool VoicePool::Start(std::uint64_t owner, std::shared_ptr<const AudioClip> clip, ALuint buffer,
                      const SourceParams& params, float volumeScale) {
    if (m_voices.empty()) return false;
    Voice& voice = Pick();
    Release(voice);
    voice.owner = owner;
    voice.started = ++m_lastStart;
    voice.volumeScale = volumeScale;
    voice.clip = std::move(clip);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.source, AL_LOOPING, AL_FALSE);
    ApplyParams(voice.source, params, volumeScale);
    alSourcePlay(voice.source);
    return true;
}

void VoicePool::Update(std::uint64_t owner, const SourceParams& params) {
    for (Voice& voice : m_voices)
        if (voice.owner == owner) ApplyParams(voice.source, params, voice.volumeScale);
}

void VoicePool::Stop(std::uint64_t owner) {
    for (Voice& voice : m_voices)
        if (voice.owner == owner) Release(voice);
}

void VoicePool::Pause(std::uint64_t owner) {
    for (Voice& voice : m_voices)
        if (voice.owner == owner && Busy(voice)) alSourcePause(voice.source);
}

void VoicePool::Resume(std::uint64_t owner) {
    for (Voice& voice : m_voices) {
        if (voice.owner != owner) continue;
        // Playing a stopped source would start it again from the beginning, so only paused ones
        // are touched.
        if (AlState(voice.source) == AL_PAUSED) alSourcePlay(voice.source);
    }
}

std::size_t VoicePool::Playing(std::uint64_t owner) {
    std::size_t playing = 0;
    for (const Voice& voice : m_voices)
        if (voice.owner == owner && Busy(voice)) ++playing;
    return playing;
}

void VoicePool::Reclaim() {
    for (Voice& voice : m_voices)
        if (voice.owner != 0 && !Busy(voice)) Release(voice);
}

}  // namespace tb::detail
