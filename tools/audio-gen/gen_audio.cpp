// Writes the game's sound assets: click.wav, music_loop.wav and engine.wav.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Clips.h"
#include "WavWriter.h"

namespace {

bool Write(const std::filesystem::path& dir, const char* name, const tb::audiogen::Clip& clip) {
    std::string error;
    if (!tb::audiogen::WriteWav(dir / name, clip.samples, clip.rate, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::printf("%s: %zu samples at %d Hz\n", (dir / name).string().c_str(), clip.samples.size(), clip.rate);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound assets"};
    std::filesystem::path out = "assets/audio";
    app.add_option("--out", out, "folder to write the WAV files into");
    CLI11_PARSE(app, argc, argv);

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    const bool ok = Write(out, "click.wav", tb::audiogen::MakeClick()) &&
                    Write(out, "music_loop.wav", tb::audiogen::MakeMusicLoop()) &&
                    Write(out, "engine.wav", tb::audiogen::MakeEngine());
    return ok ? 0 : 1;
}
