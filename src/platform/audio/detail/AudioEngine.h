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

    // Null-mode playback time: moves only when the game says a frame has passed, and not while
    // the engine is paused.
    double Clock() const { return m_clock; }
    void Advance(double seconds);

    // Every sound holds where it is, and sounds started meanwhile wait; resuming carries on.
    // On a real device the whole device stops mixing (ALC_SOFT_pause_device), so sources keep
    // reporting the state the game gave them.
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }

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
    bool m_paused = false;
    std::uint64_t m_lastSourceId = 0;
};

}  // namespace tb::detail
