#pragma once
// The state an open device shares with its sources and clips. Sources and clips hold it weakly:
// once the device closes they stop making AL calls and only keep their own state.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/detail/Al.h"
#include "platform/audio/detail/VoicePool.h"

namespace tb::detail {

class AudioEngine {
public:
    // Never fails: a real device that cannot be opened gives a null engine and one log line.
    static std::shared_ptr<AudioEngine> Create(const AudioDeviceOptions& options);

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    ~AudioEngine();

    AudioMode Mode() const { return m_context ? AudioMode::Real : AudioMode::Null; }
    // Makes this engine's context current (another device may have been opened since) and says
    // whether AL calls may be made.
    bool MakeCurrent();

    // Null-mode playback time: moves only when the game says a frame has passed.
    double Clock() const { return m_clock; }
    void Advance(double seconds);

    std::uint64_t NewSourceId() { return ++m_lastSourceId; }
    std::size_t VoiceLimit() const { return m_voiceLimit; }
    // Real mode only; null otherwise.
    VoicePool* Voices() { return m_voices.get(); }
    const std::string& DeviceName() const { return m_deviceName; }

private:
    explicit AudioEngine(std::size_t voiceLimit) : m_voiceLimit(voiceLimit) {}
    bool OpenReal(const std::string& name);

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::unique_ptr<VoicePool> m_voices;
    std::string m_deviceName;
    std::size_t m_voiceLimit;
    double m_clock = 0.0;
    std::uint64_t m_lastSourceId = 0;
};

}  // namespace tb::detail
