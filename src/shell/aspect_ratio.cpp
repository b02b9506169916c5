#include "shell/aspect_ratio.h"

#include <cmath>
#include <string>

#include "core/log.h"

namespace shell {

namespace {

// Halves go to even in both roundings (the default floating-point rounding mode).
double roundedToTwoDecimals(float v) { return std::nearbyint(static_cast<double>(v) * 100.0) / 100.0; }

// Far beyond any real screen; it only stops a nonsense input from spinning for ever.
constexpr int kLargestHeightPart = 100000;

engine::Vec2 search(float x, float y, bool debug, const std::string& resolution) {
    if (!(x > 0 && y > 0)) {
        engine::Log::errorf("aspect ratio of a {} screen: width and height must be positive", resolution);
        return {1, 1};
    }
    const float q = x / y;
    float v = q;
    int a = 1;
    for (; a <= kLargestHeightPart; ++a) {
        v = q * static_cast<float>(a);
        if (roundedToTwoDecimals(v) == std::nearbyint(static_cast<double>(v))) break;
    }
    if (debug) engine::Log::infof("Aspect ratio is {}:{} (Resolution: {})", v, a, resolution);
    return {static_cast<float>(roundedToTwoDecimals(v)), static_cast<float>(a)};
}

}  // namespace

engine::Vec2 AspectRatio::GetAspectRatio(int x, int y, bool debug) {
    return search(static_cast<float>(x), static_cast<float>(y), debug, std::to_string(x) + "x" + std::to_string(y));
}

engine::Vec2 AspectRatio::GetAspectRatio(engine::Vec2 xy, bool debug) {
    return search(xy.x, xy.y, debug, fmt::format("{}x{}", xy.x, xy.y));
}

}  // namespace shell
