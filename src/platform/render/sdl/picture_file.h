// Loading pictures from files with SDL_image: PNG at their own size, SVG
// rasterised at the size asked for. No window or renderer is needed.
#pragma once

#include <string>

#include "platform/core/math.h"

struct SDL_Surface;

namespace engine::sdl {

bool isSvg(const std::string& path);
/// The picture's own size in pixels; {0,0} and `error` set when it cannot be read.
Vec2 pictureSize(const std::string& file, std::string& error);
/// Pixels of a picture's raster: x and y from its top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

/// The size of the raster an SVG of `natural` size is made at to fit within
/// `pixels`, keeping its shape (as loadPicture makes it whole).
Vec2 svgRasterSize(Vec2 natural, Vec2 pixels);

/// The picture as a surface; SVGs rasterised to fit within `pixels` (keeping
/// their shape), others at their own size. nullptr and `error` set on failure.
/// With `part`, an SVG is cut to that part of its raster (a background larger
/// than the window), the pixels the same as the whole raster's there; `part`
/// then holds what the surface is: the whole raster for a PNG or for an SVG that
/// sets an aspect of its own (preserveAspectRatio, a view box of another shape).
SDL_Surface* loadPicture(const std::string& file, Vec2 pixels, std::string& error, PixelRect* part = nullptr);

}  // namespace engine::sdl
