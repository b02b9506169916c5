// What the opaque middle of a picture hides. A sprite that is opaque in its
// middle (a badge, a button, a cupcake) replaces whatever lies under it there,
// so where the window is drawn again in part, what was drawn before it need not
// be drawn inside that rectangle: a software rasteriser fills every pixel it is
// asked to, hidden or not. Pixels are left out only where the picture is opaque
// for certain, with linear filtering and the rasteriser's rounding allowed for,
// so the window shows exactly what drawing everything would.
#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <span>
#include <vector>

#include "platform/render/sdl/picture_file.h"

struct SDL_Surface;

namespace engine::sdl {

/// The largest upright rectangle of a 32-bit surface with alpha, in its pixels,
/// whose every pixel is opaque, found on a grid of cells of a few pixels (a cell
/// counts only when all its pixels are opaque). Empty for small pictures, for
/// surfaces of another kind, and when no such rectangle is worth the look.
PixelRect opaqueInside(const SDL_Surface* surface);

/// The output pixels that a quad drawn with a picture of `textureW` × `textureH`
/// texels certainly covers with the opaque `inside` of that picture: an upright
/// rectangle of those pixels. The quad shows an upright part of the picture under
/// one affine map (moved, scaled, flipped, turned by less than an eighth), its
/// corners opaque, drawn as two triangles over its diagonal; the pixels whose
/// centres sample only texels of `inside` even when filtered, less one on each
/// side. {0,0,0,0} when the quad is not such a quad or nothing is left.
SDL_Rect hiddenBy(std::span<const SDL_Vertex> quad, std::span<const int> indices, PixelRect inside, int textureW,
                  int textureH);

/// `r` without the part of it inside `hole`: up to four rectangles, into `out`
/// (replacing what it held); all of `r` when they do not meet.
void cutOut(const SDL_Rect& r, const SDL_Rect& hole, std::vector<SDL_Rect>& out);

}  // namespace engine::sdl
