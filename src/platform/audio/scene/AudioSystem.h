#pragma once
// Sound for the running game: the output device (a null one headless), the clip cache over
// assets/audio, and the per-frame update.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/scene/World.h"

namespace tb {

class AudioSystem : public EngineSystem {
public:
    AudioSystem(World& world, std::filesystem::path clipDir, bool nullDevice);
    ~AudioSystem() override;
    static AudioSystem* Current();

    AudioDevice& device() { return m_device; }
    // Loaded once and shared; a missing file gives a silent clip and one log line. Safe from
    // the scene loader's worker thread.
    std::shared_ptr<const AudioClip> Clip(const std::string& name);

    // The player's sound-effect volume (0..1, NaN reads as 0), by which every game sound other
    // than the music and the interface click scales itself. The game's settings keep it; 1 until
    // they first do, and 1 with no audio system at all.
    static float EffectsVolume();
    static void SetEffectsVolume(float volume);

    void BeginFrame() override;

private:
    World& m_world;
    std::filesystem::path m_clipDir;
    AudioDevice m_device;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const AudioClip>> m_clips;
    AudioSystem* m_previous = nullptr;
    float m_effectsVolume = 1.0f;
};

}  // namespace tb
