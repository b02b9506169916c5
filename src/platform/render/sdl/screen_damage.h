// Which parts of the window need drawing again, when the window keeps its
// picture from one present to the next: a frame is compared, piece by piece
// (each quad of a batch, or a whole draw), with what the window shows, and only
// the rectangles round the pieces that moved, changed colour or picture, came
// or went are drawn again. A software rasteriser fills every pixel it is asked
// to, so a menu whose title bobs costs a few rectangles a frame instead of the
// whole window.
//
// Gentle motion is let add up: a piece that moved less than a pixel, or changed
// its colour by less than a few steps of 255, since it was last drawn keeps its
// old pixels until it has moved a pixel (or after a few frames, so that a piece
// that comes to rest is drawn where it rests). What is on show is thus never
// further than that tolerance from the frame asked for; with no tolerance it is
// the frame itself.
//
// Idle animations are drawn at most every other frame: right after a frame that
// drew something, a frame whose changes are all gentle (under half as much again
// as the tolerance moves them, under twice its colour change, the same pictures)
// is not drawn, and they are drawn with the next (a spark that comes or goes
// all but see-through is gentle too). A bobbing title is then shown
// at most a frame late, and a software rasteriser presents half as often: each
// present costs it a wake-up of all its threads. A change that is not gentle (a
// tap, a drag, something that comes or goes) is drawn in the frame it is asked for.
#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <cstdint>
#include <span>
#include <vector>

namespace engine::sdl {

/// One draw of a frame, as the device recorded it.
struct DrawnPiece {
    const void* texture = nullptr;
    std::span<const SDL_Vertex> vertices;
    std::span<const int> indices;
};

/// How far a piece on show may lag behind the frame asked for.
struct DamageTolerance {
    float pixels = 1.0f;      ///< motion of any corner, in output pixels
    int colour = 4;           ///< change of any colour channel, of 255
    int frames = 8;           ///< frames a change below those may wait
    float largest = 0.6f;     ///< share of the window above which it is all drawn again
    bool everyOtherFrame = true;  ///< gentle changes right after a frame drawn wait for the next
};

class ScreenDamage {
public:
    void setTolerance(DamageTolerance t) { tolerance_ = t; }
    const DamageTolerance& tolerance() const { return tolerance_; }

    /// The whole window was drawn from `draws`: that is what it shows now.
    void drewAll(std::span<const DrawnPiece> draws);
    /// Nothing is known of what the window shows (lost, resized, drawn through layers).
    void forget() { known_ = false; }
    bool known() const { return known_; }
    /// Some piece on show differs, within the tolerance, from the last frame planned.
    bool lagging() const { return lagging_; }

    /// The rectangles to draw again so that what the window shows follows
    /// `draws` within the tolerance, in `out` (empty: nothing to draw, or only
    /// gentle changes that wait a frame), and notes them as drawn. False when the whole window should be drawn again
    /// instead (nothing known, another number of draws, or the rectangles
    /// would cover most of it); then call drewAll() once it is.
    bool plan(std::span<const DrawnPiece> draws, int outputWidth, int outputHeight, std::vector<SDL_Rect>& out);

private:
    struct Shown {
        const void* texture = nullptr;
        uint32_t firstVertex = 0, vertices = 0;
        uint32_t waiting = 0;  // frames it has differed from the frame asked for
    };
    /// Appends the pieces of one draw (its quads, or itself) as now asked for.
    static void piecesOf(const DrawnPiece& d, std::vector<std::pair<uint32_t, uint32_t>>& ranges);

    DamageTolerance tolerance_;
    bool known_ = false;
    bool lagging_ = false;
    bool drewLast_ = false;  // the last frame planned or drawn whole drew something
    std::vector<uint32_t> drawStarts_;  // per draw, its first piece in shown_
    std::vector<Shown> shown_;
    std::vector<SDL_Vertex> shownVertices_;
    // Scratch kept for its memory.
    std::vector<uint32_t> nextStarts_;
    std::vector<Shown> next_;
    std::vector<SDL_Vertex> nextVertices_;
    std::vector<std::pair<uint32_t, uint32_t>> ranges_;
    std::vector<SDL_Rect> rects_;
};

/// Merges rectangles that overlap or lie so close that one rectangle round
/// both costs little more than the two, a rectangle of its own costing as
/// much as `rectangleCost` pixels; `rects` is replaced by the result.
void mergeRects(std::vector<SDL_Rect>& rects, double rectangleCost = 1024);

}  // namespace engine::sdl
