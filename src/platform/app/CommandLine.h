#pragma once
// The command line. Bad arguments give a clear message and exit status 2.
#include <optional>
#include <string>
#include <vector>

namespace tb {

struct AppOptions {
    bool headless = false;
    std::string dataDir;          // empty: the user's data directory
    std::string script;           // a scenario to run
    std::string scene;            // a scene to start in, instead of the boot scene
    double frameDt = 1.0 / 60.0;  // headless frame time
    std::string assetsDir;        // empty: found beside the binary or in the source tree
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
    bool gles = false;
    bool bootTiming = false;  // print how long the start took, then quit (see BootTiming.h)
    // Sound on and a script's frames at the clock's pace, headless too: what the game plays can
    // be heard, or written to a file through OpenAL's wave-file output.
    bool listen = false;
    // Pixels at the left, top, right and bottom edges a notched phone covers; the UI keeps
    // edge-anchored widgets clear of them (SDL 2 reports no safe area of its own).
    int safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
};

struct ParsedCommandLine {
    std::optional<AppOptions> options;  // empty: exit with `exitCode`
    int exitCode = 0;
    std::string message;  // help text or the error
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace tb
