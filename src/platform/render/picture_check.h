// What a picture file may cost before it is decoded: PNG and SVG only, within a
// file size, a natural size in pixels and, for SVG, a drawing budget. SVG cost
// grows much faster than its file (a path of a few thousand stroked segments takes
// seconds to rasterise), so the budget counts what drives it: every number (a
// coordinate, a radius) and every element, each element weighing 16 numbers.
// Our own art stays below half of each limit (a test keeps it so).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace engine {

constexpr size_t kPictureFileLimit = 16u << 20;  ///< PNG
constexpr size_t kSvgFileLimit = 256u << 10;
constexpr int kPictureSideLimit = 4096;          ///< natural width and height, pixels
constexpr int kSvgCostLimit = 16000;             ///< numbers + 16 x elements

struct PictureHeader {
    bool svg = false;
    Vec2 natural;  ///< the picture's own size in pixels
};

/// Checks `bytes` (the whole file) and reads the picture's natural size. On
/// refusal returns nothing, with `error` saying what is wrong.
std::optional<PictureHeader> checkPicture(std::string_view bytes, std::string& error);

/// The four numbers of an SVG `viewBox` value (min-x, min-y, width, height, apart
/// by spaces or commas); nothing unless it starts with four numbers.
std::optional<std::array<double, 4>> parseViewBox(std::string_view value);

/// The drawing cost of an SVG document, as counted above.
int svgCost(std::string_view text);

}  // namespace engine
