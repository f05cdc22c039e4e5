// AudioClip::Load: WAV decoding and conversion are SDL's; OpenAL only takes 8/16-bit mono or
// stereo, so everything is brought to 16-bit with at most two channels.
#include <fmt/format.h>

#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/Sdl.h"
#include "platform/log/Log.h"

namespace tb {
namespace {

std::shared_ptr<const AudioClip> Fail(const std::filesystem::path& file, std::string_view why) {
    Log::Write(fmt::format("Audio clip '{}': cannot load ({}); it plays as silence", file.string(), why));
    return AudioClip::Silent(file.string());
}

struct Wav {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 size = 0;
    ~Wav() { SDL_FreeWAV(data); }
};

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    Wav wav;
    if (!SDL_LoadWAV(file.c_str(), &wav.spec, &wav.data, &wav.size)) return Fail(file, SDL_GetError());
    if (wav.spec.channels == 0 || wav.spec.freq <= 0) return Fail(file, "no channels or no rate");
    const Uint8 channels = wav.spec.channels == 1 ? 1 : 2;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.spec.format, wav.spec.channels, wav.spec.freq, AUDIO_S16SYS, channels,
                          wav.spec.freq) < 0)
        return Fail(file, SDL_GetError());
    std::vector<Uint8> bytes(std::size_t{wav.size} * static_cast<std::size_t>(cvt.len_mult));
    if (!bytes.empty()) std::memcpy(bytes.data(), wav.data, wav.size);
    cvt.len = static_cast<int>(wav.size);
    cvt.buf = bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return Fail(file, SDL_GetError());
    const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : wav.size;
    std::vector<std::int16_t> samples(converted / sizeof(std::int16_t));
    // A trailing partial frame would make the sample count odd for a stereo clip.
    samples.resize(samples.size() - samples.size() % channels);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return FromSamples(file.string(), std::move(samples), channels, wav.spec.freq);
}

}  // namespace tb
