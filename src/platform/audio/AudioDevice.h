#pragma once
// The audio output: OpenAL Soft on a real device, or a null device that makes no AL call at all
// (headless runs, most tests). A real device that cannot be opened becomes a null one with one
// log line. Sources and clips may outlive the device; they go quiet and keep their state.
#include <memory>
#include <string>

#include "platform/audio/AudioTypes.h"

namespace tb {

namespace detail {
class AudioEngine;
}

class AudioDevice {
public:
    explicit AudioDevice(const AudioDeviceOptions& options = {});
    static AudioDevice Null();
    AudioDevice(AudioDevice&&) noexcept;
    AudioDevice& operator=(AudioDevice&&) noexcept;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    // Null once closed.
    AudioMode Mode() const;
    bool IsOpen() const { return m_engine != nullptr; }
    // The device OpenAL opened; empty for a null device.
    std::string DeviceName() const;

    // Once a frame: moves null-mode playback on by `seconds` and lets finished one-shots go.
    void Update(double seconds);
    // The app's pause (behind a full-screen ad, or out of focus): every sound holds where it
    // is and carries on when resumed; what starts meanwhile waits. Game state is untouched:
    // sources keep their clips, volumes and playing flags.
    void SetPaused(bool paused);
    bool Paused() const;
    void SetListener(const AudioVec3& position, const AudioVec3& forward, const AudioVec3& up);
    // Stops all sound and releases the device (a wave-file device finishes its file here).
    void Close();

private:
    friend class AudioSource;
    std::shared_ptr<detail::AudioEngine> m_engine;
};

}  // namespace tb
