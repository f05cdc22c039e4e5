#pragma once
// The AL sources that carry one-shots. They are shared by every audio source, so a burst of
// clicks on one source can overlap without each source owning a stack of AL sources. When all
// are busy the oldest one-shot is cut for the new one.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/detail/Al.h"
#include "platform/audio/detail/SourceParams.h"

namespace tb {
class AudioClip;
}

namespace tb::detail {

class VoicePool {
public:
    // May hold fewer voices than asked when the device runs out of sources.
    explicit VoicePool(std::size_t count);
    VoicePool(const VoicePool&) = delete;
    VoicePool& operator=(const VoicePool&) = delete;
    ~VoicePool();

    std::size_t Size() const { return m_voices.size(); }
    // False when the pool has no voice at all.
    bool Start(std::uint64_t owner, std::shared_ptr<const AudioClip> clip, ALuint buffer, const SourceParams& params,
               float volumeScale);

    // Re-applies the owner's volume, pitch and position to its playing one-shots.
    void Update(std::uint64_t owner, const SourceParams& params);
    void Stop(std::uint64_t owner);
    void Pause(std::uint64_t owner);
    void Resume(std::uint64_t owner);
    std::size_t Playing(std::uint64_t owner);
    // Lets clips of finished one-shots go.
    void Reclaim();

private:
    struct Voice {
        ALuint source = 0;
        std::uint64_t owner = 0;
        std::uint64_t started = 0;
        float volumeScale = 1.0f;
        std::shared_ptr<const AudioClip> clip;
    };
    Voice& Pick();
    static bool Busy(const Voice& voice);
    static void Release(Voice& voice);

    std::vector<Voice> m_voices;
    std::uint64_t m_lastStart = 0;
};

}  // namespace tb::detail
