#include "app/command_line.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/version.h"
#include "core/excerpt.h"

#include "runtime/services/installed_apps.h"
#include "runtime/services/strings.h"

namespace app {

const char* usage() {
    return "usage: sprinkle [OPTION]...\n"
           "       sprinkle --check-feed URL [--installed ID,ID] [--size WxH]\n"
           "       sprinkle --parse-feed FILE\n"
           "\n"
           "  --scene N|NAME|FILE      start at that scene: build index, build-table name or scene file\n"
           "                           (default: the first scene of the build table)\n"
           "  --headless               no window and no sound; fixed 1/60 s steps as fast as possible\n"
           "                           (default: a window)\n"
           "  --realtime               with --headless: steps paced to the sound device's clock, so that\n"
           "                           SDL's disk sound driver records the run as heard (default: off)\n"
           "  --fullscreen             start full screen; F11 switches in the window (default: a window)\n"
           "  --renderer NAME          SDL's render driver: opengl or opengles2 (default: $SDL_RENDER_DRIVER,\n"
           "                           else opengl where there is one, else opengles2)\n"
           "  --size WxH               the window's size in pixels, or a headless run's picture\n"
           "                           (default: a portrait window as tall as the desktop; 720x1280 headless)\n"
           "  --seconds S              stop after S seconds of game time (default: no limit in a window;\n"
           "                           headless, the play script's end, else 600)\n"
           "  --frames N               stop after N frames (default: no limit)\n"
           "  --play FILE              feed the input script FILE (default: none)\n"
           "  --until-scene N          stop with success when scene N opens, fail if the run ends first\n"
           "                           (default: none)\n"
           "  --screenshot FILE        save the frame at the time --at gives as PNG, then stop (default: none)\n"
           "  --at S                   the screenshot's game time in seconds (default 0)\n"
           "  --dump                   print the scene tree at the end (default: not)\n"
           "  --data-dir DIR           where the settings live (default: the platform's folder for the game,\n"
           "                           ~/.local/share/sprinkle-games/sprinkle or under $XDG_DATA_HOME)\n"
           "  --assets DIR             the assets folder (default: the first of assets/ beside the program,\n"
           "                           ./assets and the installed data folder)\n"
           "  --seed N                 seed of the random source (default 5489)\n"
           "  --lang LANG              the language: en, es, fr, de, pt-BR or ru (default: the system's\n"
           "                           preferred one in a window, else English; English headless)\n"
           "  --log LEVEL              the least log level shown: error, warning, info or debug\n"
           "                           (default: warning in a window, info headless)\n"
           "  --ads test|none          the ad network (default: app.json's in a window, none headless)\n"
           "  --ads-init-fails         the test network's initialisation fails (default: it succeeds)\n"
           "  --ads-fill F             the share 0..1 of ad requests the test network fills (default 1)\n"
           "  --ads-load-seconds S     how long a test ad takes to load (default 2)\n"
           "  --feed URL|none          the house-ad feed's main document (default: app.json's in a window,\n"
           "                           none headless)\n"
           "  --installed ID,ID        package identifiers that count as installed (default: none)\n"
           "  --check-feed URL         walk the feed as a first run does, print what it finds as JSON, stop\n"
           "  --parse-feed FILE        print one feed document as JSON, then stop\n"
           "  --version                print the version and build, then stop\n"
           "  --help, -h               print this, then stop\n";
}

std::string versionLine() { return fmt::format("sprinkle {} (build {})", kVersion, kBuild); }

namespace {
/// The whole of `s` as a number that fits T; for doubles, a finite one.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    if (ec != std::errc() || p != end) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

template <class T>
bool parseInRange(const std::string& s, T lowest, T highest, T& out) {
    T v{};
    if (!parseNumber(s, v) || v < lowest || v > highest) return false;
    out = v;
    return true;
}

/// "WxH" with both sides whole numbers of pixels in a sane range.
bool parseSize(const std::string& s, int& width, int& height) {
    constexpr int kSmallest = 16, kLargest = 16384;
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseNumber(s.substr(0, x), w) || !parseNumber(s.substr(x + 1), h)) return false;
    if (w < kSmallest || h < kSmallest || w > kLargest || h > kLargest) return false;
    width = w;
    height = h;
    return true;
}
}  // namespace

std::optional<std::string> parseCommandLine(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = false;
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            hasValue = true;
            return true;
        };
        std::string v;
        // What was given, for the message; nothing when the flag came last.
        auto given = [&] { return hasValue ? ", not '" + engine::excerpt(v) + "'" : std::string(); };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--log") {
            const auto level = value(v) ? engine::Log::levelNamed(v) : std::nullopt;
            if (!level) return a + " needs error, warning, info or debug" + given();
            o.logLevel = level;
        } else if (a == "--scene" || a == "--play" || a == "--screenshot" || a == "--data-dir" || a == "--assets") {
            if (!value(v)) return a + " needs a value";
            if (a == "--scene") o.scene = v;
            if (a == "--play") o.playScript = v;
            if (a == "--screenshot") o.screenshot = v;
            if (a == "--data-dir") o.dataDir = v;
            if (a == "--assets") o.assetsDir = v;
        } else if (a == "--seconds" || a == "--at") {
            double d = 0;
            if (!value(v) || !parseInRange(v, 0.0, kLongestRunSeconds, d))
                return fmt::format("{} needs a number of seconds from 0 to {}{}", a, kLongestRunSeconds, given());
            if (a == "--seconds")
                o.seconds = d;
            else
                o.screenshotAt = d;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !parseInRange(v, 0L, kMostFrames, n))
                return fmt::format("{} needs a whole number of frames from 0 to {}{}", a, kMostFrames, given());
            o.frames = n;
        } else if (a == "--until-scene") {
            int n = 0;
            if (!value(v) || !parseInRange(v, 0, std::numeric_limits<int>::max(), n))
                return a + " needs a build index" + given();
            o.untilScene = n;
        } else if (a == "--size") {
            if (!value(v) || !parseSize(v, o.width, o.height))
                return a + " needs a picture size WxH in pixels, each side 16 to 16384 (e.g. 1080x2400)" + given();
            o.sizeGiven = true;
        } else if (a == "--renderer") {
            if (!value(v) || (v != "opengl" && v != "opengles2")) return a + " needs 'opengl' or 'opengles2'" + given();
            o.renderer = v;
        } else if (a == "--ads") {
            if (!value(v) || (v != "test" && v != "none")) return a + " needs 'test' or 'none'" + given();
            o.ads = v;
        } else if (a == "--ads-init-fails") {
            o.adsInitFails = true;
        } else if (a == "--ads-fill") {
            double d = 0;
            if (!value(v) || !parseInRange(v, 0.0, 1.0, d)) return a + " needs a share between 0 and 1" + given();
            o.adsFillRate = d;
        } else if (a == "--ads-load-seconds") {
            double d = 0;
            if (!value(v) || !parseInRange(v, 0.0, 600.0, d))
                return a + " needs a number of seconds (0 to 600)" + given();
            o.adsLoadSeconds = d;
        } else if (a == "--feed" || a == "--check-feed" || a == "--parse-feed") {
            if (!value(v) || v.empty()) return a + (a == "--parse-feed" ? " needs a file" : " needs an address");
            if (a == "--feed") o.feed = v;
            if (a == "--check-feed") o.checkFeed = v;
            if (a == "--parse-feed") o.parseFeed = v;
        } else if (a == "--installed") {
            if (!value(v)) return a + " needs package identifiers separated by commas";
            for (std::string& id : engine::DesktopInstalledApps::parseList(v)) o.installed.push_back(std::move(id));
        } else if (a == "--lang") {
            const auto& all = engine::supportedLanguages();
            if (!value(v) || std::find(all.begin(), all.end(), v) == all.end())
                return a + " needs one of " + fmt::format("{}", fmt::join(all, ", ")) + given();
            o.lang = v;
        } else if (a == "--seed") {
            unsigned n = 0;
            if (!value(v) || !parseNumber(v, n)) return a + " needs a whole number from 0 to 4294967295" + given();
            o.seed = n;
        } else {
            return "unknown option '" + engine::excerpt(a) + "'";
        }
    }
    return std::nullopt;
}

}  // namespace app
