// The app's command line (see the README for the table of flags).
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"

namespace app {

/// The longest run a command line may ask for: a day of game time, in seconds or frames.
constexpr double kLongestRunSeconds = 86400;
constexpr long kMostFrames = 86400L * 60;

struct Options {
    std::optional<std::string> scene;  // build index, build-table name or scene file
    bool headless = false;
    // Headless frames paced to the clock, 60 a second, so that a sound driver that
    // writes what it plays (SDL_AUDIODRIVER=disk) hears the run as a player would.
    bool realtime = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::optional<std::string> playScript;
    std::optional<int> untilScene;
    std::optional<std::string> screenshot;
    double screenshotAt = 0;
    std::optional<unsigned> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    int width = 720;  // --size WxH: the window, or the offscreen picture of a headless run
    int height = 1280;
    bool sizeGiven = false;  // without --size a window is as tall as the desktop allows
    bool fullscreen = false;
    /// SDL's render driver, opengl or opengles2 (default: OpenGL where there is
    /// one, else OpenGL ES 2; SDL_RENDER_DRIVER names one too).
    std::optional<std::string> renderer;
    /// The least level the terminal shows (--log): default warnings in a window,
    /// info headless (what the tests and the scripts read).
    std::optional<engine::LogLevel> logLevel;
    bool dump = false;
    // The ad network behind the ad layer: "test" or "none" (default: app.json's
    // choice in a window, none headless), and the test network's knobs.
    std::optional<std::string> ads;
    bool adsInitFails = false;
    std::optional<double> adsFillRate;
    std::optional<double> adsLoadSeconds;
    // The house-ad feed: the main document's address ("none": no feed; default:
    // app.json's in a window, none headless, so that test runs never meet a
    // feed someone is serving), the games that count as installed, and the
    // feed team's tools.
    std::optional<std::string> feed;
    std::vector<std::string> installed;
    std::optional<std::string> checkFeed;
    std::optional<std::string> parseFeed;
    // The language of the words shown (engine::supportedLanguages()); default:
    // the system's preferred one in a window, English headless.
    std::optional<std::string> lang;
    bool help = false;
    bool version = false;
};

/// Parses argv; returns an error message for a bad command line.
std::optional<std::string> parseCommandLine(const std::vector<std::string>& args, Options& out);
/// A line per flag with its default.
const char* usage();
/// "sprinkle VERSION (build DESCRIPTION)", the build from git when the build was configured.
std::string versionLine();

}  // namespace app
