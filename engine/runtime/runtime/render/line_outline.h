// A polyline in output pixels turned into triangles one point at a time: a
// strip for each segment, the outer side of each turn filled with an arc (as if
// every point were a disc) and round ends. What the points so far have made
// (the body) stays as it is when more points follow; only the round end at the
// last point moves, so it is kept apart. A piped line of cream that grows by a
// point is outlined, and drawn, only where it grew.
#pragma once

#include <algorithm>
#include <vector>

#include "runtime/render/render_device.h"

namespace engine {

/// A box in output pixels; empty until something is added.
struct PixelBounds {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool empty() const { return x1 < x0 || y1 < y0; }
    void add(Vec2 p) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    void add(const PixelBounds& b) {
        if (!b.empty()) add(Vec2{b.x0, b.y0}), add(Vec2{b.x1, b.y1});
    }
};

class LineOutline {
public:
    /// Starts a new line, every triangle in `color`; `roundJoins` off: plain butt segments.
    void reset(Color color, bool roundJoins);
    /// The line's next point and its width there (output pixels).
    void add(Vec2 point, float width);
    int points() const { return points_; }

    /// The body: every segment, turn and the round start, in the order made.
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    /// The round end at the last point; empty for a line of one place (its one
    /// disc is the body) or without round ends.
    const std::vector<Vertex>& endVertices() const { return endVertices_; }
    const std::vector<int>& endIndices() const { return endIndices_; }
    /// What the body and the end cover.
    PixelBounds bounds() const;

private:
    int vertex(std::vector<Vertex>& vs, Vec2 at);
    /// A fan round `centre` of radius r from direction `from`, turning by `sweep` radians.
    void arc(std::vector<Vertex>& vs, std::vector<int>& is, Vec2 centre, float r, Vec2 from, float sweep);

    Color color_{};
    bool round_ = true;
    int points_ = 0;
    bool anySegment_ = false;
    Vec2 last_{};  // the last point and its width
    float lastWidth_ = 0;
    Vec2 lastDir_{};  // of the last segment of some length
    std::vector<Vertex> vertices_, endVertices_;
    std::vector<int> indices_, endIndices_;
    PixelBounds bodyBounds_, endBounds_;
};

}  // namespace engine
