/*
 * Holds decoded samples and uploads them to OpenAL the first time an engine asks for them. The
 * factories let only one or two channels and a positive rate through, so the divisions for frame
 * count and length cannot meet a zero. The buffer id is stored with a weak reference to its
 * engine, and both the reuse check and the destructor consult that pair before trusting the id.
 */
#include "platform/audio/AudioClip.h"

#include <fmt/format.h>

#include "platform/audio/detail/Al.h"
#include "platform/audio/detail/AudioEngine.h"
#include "platform/log/Log.h"

namespace tb {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_channels(channels), m_sampleRate(sampleRate) {}

AudioClip::~AudioClip() {
    // Once the engine is gone its device has freed the buffer, and the old id could name something
    // else on a newer device.
    const auto engine = m_bufferEngine.lock();
    if (m_buffer != 0 && engine && engine->MakeCurrent()) alDeleteBuffers(1, &m_buffer);
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name) {
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), {}, 1, 22050));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int channels, int sampleRate) {
    // Three samples in stereo are refused (3 % 2 = 1); an empty list passes and is simply silent.
    if ((channels != 1 && channels != 2) || sampleRate <= 0 ||
        samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Write(
            fmt::format("Audio clip '{}': {} channel(s) at {} Hz cannot be played; it plays "
                        "as silence",
                        name, channels, sampleRate));
        return Silent(std::move(name));
    }
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::size_t AudioClip::FrameCount() const {
    return m_samples.size() / static_cast<std::size_t>(m_channels);
}

double AudioClip::Length() const {
    return static_cast<double>(FrameCount()) / static_cast<double>(m_sampleRate);
}

unsigned AudioClip::BufferOn(const std::shared_ptr<detail::AudioEngine>& engine) const {
    if (IsSilent() || !engine || !engine->MakeCurrent()) return 0;
    if (m_buffer != 0 && m_bufferEngine.lock() == engine) return m_buffer;
    // Any older buffer went with its device.
    m_buffer = 0;
    // AL holds an error until it is read, so an older one would be blamed on this upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, m_samples.data(),
                 static_cast<ALsizei>(m_samples.size() * sizeof(std::int16_t)), m_sampleRate);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        Log::Write(
            fmt::format("Audio clip '{}': the device refused its data (AL error 0x{:x}); it "
                        "plays as silence",
                        m_name, static_cast<unsigned>(error)));
        if (alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
        return 0;
    }
    // Stored only on success: after a failure m_buffer stays 0 and the next call tries the upload
    // again.
    m_buffer = buffer;
    m_bufferEngine = engine;
    return m_buffer;
}

}  // namespace tb
