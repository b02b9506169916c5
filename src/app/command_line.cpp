#include "app/command_line.h"

#include <charconv>

namespace app {

const char* usage() {
    return "usage: sprinkle [--scene N|NAME|FILE] [--headless] [--seconds S] [--frames N]\n"
           "                [--play FILE] [--until-scene N] [--screenshot FILE [--at S]]\n"
           "                [--size WxH] [--data-dir DIR] [--assets DIR] [--seed N] [--dump]\n"
           "                [--ads test|none] [--ads-init-fails] [--ads-fill 0..1] [--ads-load-seconds S]\n";
}

namespace {
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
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
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene" || a == "--play" || a == "--screenshot" || a == "--data-dir" || a == "--assets") {
            if (!value(v)) return a + " needs a value";
            if (a == "--scene") o.scene = v;
            if (a == "--play") o.playScript = v;
            if (a == "--screenshot") o.screenshot = v;
            if (a == "--data-dir") o.dataDir = v;
            if (a == "--assets") o.assetsDir = v;
        } else if (a == "--seconds" || a == "--at") {
            double d = 0;
            if (!value(v) || !parseNumber(v, d) || d < 0) return a + " needs a number of seconds";
            if (a == "--seconds") o.seconds = d;
            else o.screenshotAt = d;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 0) return a + " needs a whole number of frames";
            o.frames = n;
        } else if (a == "--until-scene") {
            int n = 0;
            if (!value(v) || !parseNumber(v, n)) return a + " needs a build index";
            o.untilScene = n;
        } else if (a == "--size") {
            if (!value(v) || !parseSize(v, o.width, o.height))
                return a + " needs a picture size WxH in pixels, each side 16 to 16384 (e.g. 1080x2400)";
        } else if (a == "--ads") {
            if (!value(v) || (v != "test" && v != "none")) return a + " needs 'test' or 'none'";
            o.ads = v;
        } else if (a == "--ads-init-fails") {
            o.adsInitFails = true;
        } else if (a == "--ads-fill") {
            double d = 0;
            if (!value(v) || !parseNumber(v, d) || !(d >= 0 && d <= 1)) return a + " needs a share between 0 and 1";
            o.adsFillRate = d;
        } else if (a == "--ads-load-seconds") {
            double d = 0;
            if (!value(v) || !parseNumber(v, d) || !(d >= 0 && d <= 600)) return a + " needs a number of seconds (0 to 600)";
            o.adsLoadSeconds = d;
        } else if (a == "--seed") {
            unsigned n = 0;
            if (!value(v) || !parseNumber(v, n)) return a + " needs a whole number";
            o.seed = n;
        } else {
            return "unknown option '" + a + "'";
        }
    }
    return std::nullopt;
}

}  // namespace app
