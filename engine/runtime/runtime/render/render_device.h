// What the renderer asks of a graphics backend: pictures by asset path, text,
// coloured triangles, and two offscreen layers for sprite masks. The SDL
// backend (render/sdl/) implements it; the scene walking, the geometry and the
// mask rules above it know nothing of SDL.
//
// Coordinates are output pixels (origin top left, y down). Colours travel in
// the vertices; textures hold straight (not premultiplied) alpha, except the
// layers, which hold premultiplied colour.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "core/math.h"
#include "runtime/render/pixel_picture.h"
#include "runtime/render/text_layout.h"

namespace engine {

struct Vertex {
    Vec2 position;  ///< output pixels
    Color color;
    Vec2 uv;  ///< 0..1 across the texture
};

/// A rectangle of a picture in its own coordinates: 0..1 across from its left
/// and down from its top.
struct UvRect {
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    bool whole() const { return x0 <= 0 && y0 <= 0 && x1 >= 1 && y1 >= 1; }
    bool contains(const UvRect& r) const { return r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1; }
    bool operator==(const UvRect&) const = default;
};

/// A picture the device can draw. `size` is the picture's own size in pixels
/// (an SVG's declared size, a PNG's pixels), whatever the pixels it is drawn from.
struct Picture {
    void* texture = nullptr;  ///< backend handle; null draws plain colour
    Vec2 size{0, 0};
    bool placeholder = false;  ///< the asset could not be loaded; this is the checker
    /// The part of the picture the texture holds (a background cut to what the
    /// window shows): a vertex's uv across the picture maps into it.
    UvRect part{};
};

enum class Blend {
    Normal,         ///< straight alpha over what is there
    Premultiplied,  ///< a layer's premultiplied colour over what is there
    Erase,          ///< removes coverage where the source is opaque (outside a mask)
    Keep,           ///< keeps coverage only where the source is opaque (inside a mask)
};

/// The offscreen layers the mask pass uses.
enum class Layer { Screen, Content, Mask };

enum class TextAlign { Left, Center, Right };

/// A rectangle of whole output pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// The output's size in pixels.
    virtual Vec2 outputSize() const = 0;

    /// The picture of a sprite asset (path relative to the assets folder), ready
    /// to be drawn `neededPixels` wide and high on the output (the SDL device
    /// draws from the atlas page of the step the output needs, whatever the
    /// size). A missing or broken asset is logged once and answered with a
    /// checker placeholder. `shown`: the part of it that the output shows, when
    /// that is less than the whole (a picture larger than the window); a device
    /// may then make only that part (Picture::part).
    virtual Picture sprite(const std::string& path, Vec2 neededPixels, const UvRect& shown = {}) = 0;
    /// Gets the sprite ready to be drawn at `neededPixels` without waiting for
    /// it (a scene's pictures are prepared when it loads); a later sprite() uses it.
    virtual void prepare(const std::string& /*path*/, Vec2 /*neededPixels*/, const UvRect& /*shown*/ = {}) {}
    /// The pictures of a scene that is to come (by its file's name, "sponge_cake")
    /// are got ready meanwhile, so that its loading waits for none of them: at
    /// once when nothing is on show (`now`), else once the scene on show has let
    /// go of the pictures of the one before (releaseUnused), so that the three
    /// scenes' pictures are never held at once.
    virtual void expect(const std::string& /*scene*/, bool /*now*/) {}
    /// Gets the device ready to draw in every way the renderer draws (each kind
    /// of picture with each blend, into the output and into a layer), so that
    /// none of it is first done in the middle of play. Called when a scene
    /// loads, after its pictures were sent to be prepared; cheap once done.
    virtual void warmUp() {}
    /// Makes the offscreen layers of the mask pass now, when a scene with sprite
    /// masks loads, rather than in the frame of the first mask.
    virtual void prepareLayers() {}
    /// A new scene is being prepared: the pictures it asks for from now on (by
    /// prepare(), sprite() or keep()) are its own.
    virtual void beginScene() {}
    /// The sprite stays ready for the scene being prepared, whatever size it is
    /// drawn at (a particle's picture), without being prepared now.
    virtual void keep(const std::string& /*path*/) {}
    /// Frees the pictures of earlier scenes that the scene begun last has not
    /// asked for: a scene holds the pictures it uses, not those of every scene
    /// before it. One asked for again later is made again then.
    virtual void releaseUnused() {}
    /// The picture's own size, for sizing before it is drawn (or {0,0} if unreadable).
    virtual Vec2 spriteSize(const std::string& path) = 0;
    /// A picture made from bytes, drawn at its own pixels; its texture is freed
    /// after the last handle to it has gone.
    virtual Picture pixels(const PictureRef& picture) = 0;
    /// A soft round dot, white, for particles without a sprite.
    virtual Picture softDot() = 0;
    /// A line of text in white (tint it with the vertex colour), `pixelHeight`
    /// high on the output. size is in output pixels.
    virtual Picture text(const std::string& text, float pixelHeight) = 0;
    /// The measurements of the font text() draws with, for fitting texts into
    /// their boxes; null when this device cannot measure (texts then stay on one
    /// line at their own size).
    virtual TextMeasure* textMeasure() { return nullptr; }

    /// Where the next draws go. Switching to Content or Mask clears that layer
    /// to transparent.
    virtual void target(Layer layer) = 0;
    /// Fills the whole current target (or a rectangle of it) with a colour.
    virtual void clear(Color color) = 0;
    virtual void fillRect(Vec2 topLeft, Vec2 size, Color color) = 0;
    virtual void draw(const Picture& picture, std::span<const Vertex> vertices, std::span<const int> indices,
                      Blend blend) = 0;
    /// Draws a whole layer over the current target with the given blend.
    virtual void drawLayer(Layer layer, Blend blend) = 0;
};

}  // namespace engine
