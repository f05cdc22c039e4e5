// AudioClip::Load without SDL: the file is read whole and decoded by our RIFF reader, to the
// 16-bit mono or stereo that OpenAL takes.
#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/RiffWav.h"
#include "platform/log/Log.h"

namespace tb {

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    std::string why;
    std::ifstream in(file, std::ios::binary);
    detail::WavSamples wav;
    if (!in) {
        why = "the file cannot be opened";
    } else {
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (detail::ReadWav(bytes, wav, why))
            return FromSamples(file.string(), std::move(wav.samples), wav.channels, wav.sampleRate);
    }
    Log::Write(fmt::format("Audio clip '{}': cannot load ({}); it plays as silence", file.string(), why));
    return Silent(file.string());
}

}  // namespace tb
