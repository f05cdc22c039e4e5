// Writes the game's sound assets into one folder, and says how bright each one is.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Clips.h"
#include "FrequencyBands.h"
#include "WavWriter.h"

namespace {

// Writes one clip, then reports it on stdout; a failure goes to stderr and returns false before
// the spectrum is measured.
bool Write(const std::filesystem::path& dir, const char* name, const tb::audiogen::Clip& clip) {
    std::string error;
    if (!tb::audiogen::WriteWav(dir / name, clip.samples, clip.rate, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    const double seconds = static_cast<double>(clip.samples.size()) / clip.rate;
    // The byte count is worked out from the 44-byte header plus two bytes a sample, not read back
    // from disk.
    std::printf("%s: %.2f s at %d Hz, %zu bytes; energy above 2.5 kHz %.2f%%, above 8 kHz %.2f%%\n",
                (dir / name).string().c_str(), seconds, clip.rate, 44 + 2 * clip.samples.size(),
                100.0 * tb::audiogen::EnergyShareAbove(clip.samples, clip.rate, 2500.0),
                100.0 * tb::audiogen::EnergyShareAbove(clip.samples, clip.rate, 8000.0));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound assets"};
    std::filesystem::path out = "assets/audio";
    app.add_option("--out", out, "folder to write the WAV files into");
    // This macro returns from main itself on a bad argument or a help request, before any folder
    // is created.
    CLI11_PARSE(app, argc, argv);

    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is
    // not an error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    using namespace tb::audiogen;
    // Holds functions, not finished clips, so each sound is rendered only when its turn comes and
    // released before the next.
    const struct {
        const char* name;
        Clip (*make)();
    } clips[] = {
        {"click.wav", MakeClick},
        {"music_loop.wav", MakeMenuMusic},
        {"music_drive.wav", MakeDriveMusic},
        {"engine.wav", MakeEngine},
        {"engine_load.wav", MakeEngineLoad},
        {"skid.wav", MakeSkid},
        {"impact.wav", MakeImpact},
        {"coin.wav", MakeCoin},
        {"time_bonus.wav", MakeTimeBonus},
    };
    // The first failed write ends the run with status 1; files written before it stay in the
    // folder.
    for (const auto& c : clips)
        if (!Write(out, c.name, c.make())) return 1;
    return 0;
}
