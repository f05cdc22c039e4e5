#pragma once
// Decoded sound data, shared by every source that plays it. A clip is always usable: a file that
// is missing or bad gives a silent clip and one log line, never an error the caller must handle.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tb {

namespace detail {
class AudioEngine;
}

class AudioClip {
public:
    // Any WAV SDL can read, converted to 16-bit mono (mono input) or stereo (anything else).
    static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file);
    // Interleaved 16-bit samples; `channels` is 1 or 2, anything else gives a silent clip.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int channels, int sampleRate);
    static std::shared_ptr<const AudioClip> Silent(std::string name);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& Name() const { return m_name; }
    bool IsSilent() const { return m_samples.empty(); }
    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    std::size_t FrameCount() const;
    // Seconds at pitch 1.
    double Length() const;
    const std::vector<std::int16_t>& Samples() const { return m_samples; }

    // The AL buffer holding this clip on `engine`, made on first use (0 for a silent clip or when
    // the upload fails).
    unsigned BufferOn(const std::shared_ptr<detail::AudioEngine>& engine) const;

private:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);

    std::string m_name;
    std::vector<std::int16_t> m_samples;
    int m_channels = 1;
    int m_sampleRate = 22050;
    // Uploading is lazy so a clip does not care which device, if any, is open.
    mutable std::weak_ptr<detail::AudioEngine> m_bufferEngine;
    mutable unsigned m_buffer = 0;
};

}  // namespace tb
