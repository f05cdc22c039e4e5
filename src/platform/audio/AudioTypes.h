#pragma once
// Small value types shared by the audio classes; kept free of any maths library so the audio
// layer stands on its own.
#include <cstddef>
#include <string>

namespace tb {

// Real: OpenAL Soft on the default (or a named) device. Null: no AL call at all, every source
// only keeps its state, which is what headless runs and most tests want.
enum class AudioMode { Null, Real };

struct AudioVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct AudioDeviceOptions {
    AudioMode mode = AudioMode::Real;
    // Empty picks OpenAL's default device.
    std::string deviceName;
    // Extra voices shared by every source's one-shots.
    std::size_t oneShotVoices = 24;
};

}  // namespace tb
