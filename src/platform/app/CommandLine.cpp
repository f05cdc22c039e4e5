/*
 * Registers the options with CLI11, parses argv into a local AppOptions, then checks by hand what
 * the library's own checks do not cover. The window size and safe area arrive as plain strings and
 * are split into numbers only after parsing. The options are handed over in the last step, so each
 * early return leaves them empty and the caller exits with exitCode: 0 after --help, 2 after a bad
 * argument.
 */
#include "platform/app/CommandLine.h"

#include <cmath>
#include <regex>

#include <CLI/CLI.hpp>

namespace tb {

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Trailbreak: off-road driving", "trailbreak"};
    AppOptions o;
    std::string window, safeArea;
    cli.add_flag("--headless", o.headless, "Run without a window, GL or audio device");
    cli.add_option("--data-dir", o.dataDir, "Keep preferences, analytics and logs in DIR");
    cli.add_option("--script", o.script, "Run a scenario script and exit with its verdict")->check(CLI::ExistingFile);
    cli.add_option("--scene", o.scene, "Start in scene NAME instead of the boot scene");
    cli.add_option("--frame-dt", o.frameDt, "Fixed frame time of headless runs, in seconds");
    cli.add_option("--assets", o.assetsDir, "Folder holding assets/ and config/")->check(CLI::ExistingDirectory);
    cli.add_option("--window", window, "Window size, WxH");
    cli.add_option("--safe-area", safeArea, "Screen edges a notch covers, LEFT,TOP,RIGHT,BOTTOM pixels");
    cli.add_flag("--fullscreen", o.fullscreen, "Start full screen");
    cli.add_flag("--gles", o.gles, "Render with OpenGL ES 3.0");
    cli.add_flag("--listen", o.listen,
                 "Open the audio device even headless and run a script's frames in real time, to hear or record "
                 "its sound");
    cli.add_flag("--boot-timing", o.bootTiming,
                 "Print how long the window took to open, to show a frame and to show a menu that takes a tap, "
                 "then quit");
    ParsedCommandLine out;
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError in CLI11, so it has to be caught first; otherwise
        // --help would end as an error with status 2.
        out.message = cli.help();
        return out;
    } catch (const CLI::ParseError& e) {
        out.exitCode = 2;
        out.message = std::string("trailbreak: ") + e.what() + "\nRun with --help for more information.";
        return out;
    }
    // NaN fails both range comparisons, so it would slip through without the isfinite test.
    if (!std::isfinite(o.frameDt) || o.frameDt <= 0 || o.frameDt > 1) {
        out.exitCode = 2;
        out.message = "trailbreak: --frame-dt must be a number of seconds above 0 and at most 1";
        return out;
    }
    if (o.bootTiming && (o.headless || !o.script.empty())) {
        out.exitCode = 2;
        out.message = "trailbreak: --boot-timing times a windowed start, not with --headless or --script";
        return out;
    }
    if (!window.empty()) {
        std::smatch m;
        // The whole string must match: 1280x720 gives 1280 and 720, while 1280x720x2 or 5x5 is
        // refused. The limit of five digits keeps stoi within an int.
        if (!std::regex_match(window, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
            out.exitCode = 2;
            out.message = "trailbreak: --window takes WIDTHxHEIGHT, for example 1280x720";
            return out;
        }
        o.windowWidth = std::stoi(m[1]);
        o.windowHeight = std::stoi(m[2]);
    }
    if (!safeArea.empty()) {
        std::smatch m;
        // Four whole numbers of one to four digits, with no signs or spaces, so stoi cannot
        // overflow here either.
        if (!std::regex_match(safeArea, m, std::regex(R"((\d{1,4}),(\d{1,4}),(\d{1,4}),(\d{1,4}))"))) {
            out.exitCode = 2;
            out.message = "trailbreak: --safe-area takes LEFT,TOP,RIGHT,BOTTOM pixels, for example 88,0,88,0";
            return out;
        }
        o.safeLeft = std::stoi(m[1]);
        o.safeTop = std::stoi(m[2]);
        o.safeRight = std::stoi(m[3]);
        o.safeBottom = std::stoi(m[4]);
    }
    out.options = o;
    return out;
}

}  // namespace tb
