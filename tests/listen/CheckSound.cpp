// Looks at a recording of the game's output: prints its length, level and spectrum, as a
// whole and in half-second windows, and fails when it is too quiet or too dull.
//   check_sound FILE [--last S] [--min-rms R] [--min-share-above HZ:SHARE ...]
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FrequencyBands.h"
#include "platform/audio/AudioClip.h"

namespace {

// Covers the samples from `from` up to but not including `to`: 0.5 and -0.5 give 0.5. An empty
// range gives 0 instead of dividing by zero.
double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Measures a recording of the game's sound"};
    std::string file;
    double last = 0.0;
    double minRms = 0.0;
    std::vector<std::string> shares;
    app.add_option("file", file, "the WAV file")->required();
    app.add_option("--last", last, "measure only the last S seconds (0: all)");
    app.add_option("--min-rms", minRms, "fail below this RMS level (full scale 1)");
    app.add_option("--min-share-above", shares, "HZ:SHARE, fail when less of the energy lies above HZ");
    CLI11_PARSE(app, argc, argv);

    const auto clip = tb::AudioClip::Load(file);
    // A silent recording fails here even when no threshold was asked for.
    if (clip->IsSilent()) {
        std::printf("%s: no sound in it\n", file.c_str());
        return 1;
    }
    const int rate = clip->SampleRate();
    const auto channels = static_cast<std::size_t>(clip->Channels());
    std::vector<float> mono(clip->FrameCount());
    // Samples are interleaved, so frame i of a stereo clip is samples 2i and 2i + 1. Dividing by
    // 32768 brings them to the full scale of 1 that --min-rms uses: 16384 and 0 become 0.5 and 0,
    // averaged to 0.25.
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) sum += clip->Samples()[i * channels + c] / 32768.0f;
        mono[i] = sum / float(channels);
    }
    std::size_t first = 0;
    // With --last 2 on 5 seconds at 48000 Hz, first is 240000 - 96000 = 144000. A request at least
    // as long as the recording keeps first at 0 and measures all of it.
    if (last > 0.0 && last * rate < double(mono.size())) first = mono.size() - std::size_t(last * rate);
    const std::vector<float> part(mono.begin() + std::ptrdiff_t(first), mono.end());
    const double rms = Rms(part, 0, part.size());
    std::printf(
        "%s: %.2f s at %d Hz, measured %.2f s: rms %.4f, energy above 1 kHz %.2f%%, 2.5 kHz %.2f%%, "
        "8 kHz %.3f%%\n",
        file.c_str(), clip->Length(), rate, double(part.size()) / rate, rms,
        100 * tb::audiogen::EnergyShareAbove(part, rate, 1000.0),
        100 * tb::audiogen::EnergyShareAbove(part, rate, 2500.0),
        100 * tb::audiogen::EnergyShareAbove(part, rate, 8000.0));
    // Half a second of frames. A shorter remainder gets no line of its own, though it counts in
    // the totals: 1.3 seconds print two windows. These lines are for reading only and do not
    // affect the result.
    const auto window = static_cast<std::size_t>(rate / 2);
    for (std::size_t at = 0; at + window <= part.size(); at += window) {
        const std::span<const float> w(part.data() + at, window);
        std::printf("  %5.1f s  rms %.4f  above 1 kHz %5.1f%%  above 8 kHz %6.3f%%\n", double(at) / rate,
                    Rms(part, at, at + window), 100 * tb::audiogen::EnergyShareAbove(w, rate, 1000.0),
                    100 * tb::audiogen::EnergyShareAbove(w, rate, 8000.0));
    }
    // Failures are gathered rather than returned at once, so one run reports every shortfall.
    bool ok = true;
    if (rms < minRms) {
        std::printf("too quiet: rms %.4f < %.4f\n", rms, minRms);
        ok = false;
    }
    for (const std::string& s : shares) {
        const auto colon = s.find(':');
        if (colon == std::string::npos) {
            std::printf("--min-share-above takes HZ:SHARE, not %s\n", s.c_str());
            // A malformed option exits with 2, which keeps it apart from the 1 of a recording that
            // failed.
            return 2;
        }
        const double hz = std::stod(s.substr(0, colon));
        // A fraction, not a percentage: "2500:0.05" wants at least 5% of the energy above 2500 Hz.
        // Only the message multiplies by 100.
        const double want = std::stod(s.substr(colon + 1));
        const double got = tb::audiogen::EnergyShareAbove(part, rate, hz);
        if (got < want) {
            std::printf("too dull: %.4f%% of the energy above %.0f Hz, wanted %.4f%%\n", 100 * got, hz, 100 * want);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
