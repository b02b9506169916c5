// A polyline drawn as a thick strip, its width going from startWidth at the
// first point to endWidth at the last, with round joins and ends. Points are in
// world space (piping cream follows the pointer, wherever the line's object is).
//
// Scene data (a line template; the code adds the points):
//   { "type": "LineRenderer", "startWidth": 0.3, "endWidth": 0.3, "color": "#fff4e0",
//     "sortingOrder": 3, "maskInteraction": "VisibleOutsideMask", "positions": [[0, 0], [1, 0.5]] }
#pragma once

#include <memory>
#include <vector>

#include "core/component.h"
#include "runtime/render/line_outline.h"
#include "runtime/render/render_device.h"
#include "runtime/render/sprite_renderer.h"

namespace engine {

template <class T>
class Binder;

class LineRenderer : public Component {
public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color color = Color::white();
    int sortingOrder = 0;
    bool roundJoins = true;  ///< round joins and ends; off: plain butt segments
    /// Sprite masks act on a line as on a sprite (render/sprite_renderer.h): piped
    /// cream that shows outside masks is bitten with the cake under it.
    MaskInteraction maskInteraction = MaskInteraction::None;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Grows (new points at the origin) or cuts the line to `count` points.
    void setPositionCount(int count);
    /// Sets point i; an index outside 0..positionCount-1 is logged and ignored.
    void setPosition(int index, Vec3 world);
    Vec3 getPosition(int index) const;
    const std::vector<Vec3>& positions() const { return positions_; }
    void setPositions(std::vector<Vec3> points) { positions_ = std::move(points); }

    static void bind(Binder<LineRenderer>& b);

    /// The triangles the renderer last made of the line, with what they were
    /// made from: kept while the widths, colour, joins and view stay the same
    /// (a finished stroke of cream is not outlined anew every frame), and only
    /// added to when the line grows by points at its end.
    struct Mesh {
        std::vector<Vec3> positions;
        float startWidth = 0, endWidth = 0;
        Color color{0, 0, 0, 0};
        bool roundJoins = false;
        Affine2D toOutput{0, 0, 0, 0, 0, 0};
        float pixelsPerUnit = 0;
        LineOutline outline;
    };
    Mesh& drawnMesh() const { return mesh_; }

private:
    std::vector<Vec3> positions_;
    mutable Mesh mesh_;
};

}  // namespace engine
