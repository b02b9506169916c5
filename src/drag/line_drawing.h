// Drawing lines with the pointer: piping cream with a bag, and free drawing.
//
// Both build each line as a copy of the `line` template (an object with a
// LineRenderer) under `lineParent`, and extend it with the points a moving
// position passes: a point is added only when that position is more than
// `threshold` from the last point added. Only the points added since the last
// update are written to the line. `lastPos` and `lineCount` carry over from one
// line to the next, so a new line's first point is added only if it lies more
// than `threshold` from the previous line's last point; the new line's point 0
// is placed when the line is made. Lines stay until the scene unloads.
//
//   DragDrop2D  the piping bag (it has a collider): follows the pointer, keeping
//               its depth. While its local position lies strictly inside the draw
//               area (the local positions of the area's children "BL" and "TR",
//               compared without conversion: the scene lines the spaces up), a
//               line follows the nozzle `startingPoint` and "Creaming" plays.
//               Leaving the area ends the line and stops the sound; coming back
//               starts a new line. Letting go ends the line, stops the sound and
//               snaps the bag to GameManager's old_pos in its bowl at once.
//   DrawLine    every press anywhere starts a new line that follows the pointer
//               until release; each point added is written to the log.
//
// Scene data:
//   { "type": "DragDrop2D", "line": "cream-line", "lineParent": "cream-lines",
//     "startingPoint": "nozzle", "startWidth": 0.34, "endWidth": 0.3, "threshold": 0.04,
//     "lineDrawArea": "draw-area" }
//   { "type": "DrawLine", "line": "pen-line", "lineParent": "drawing" }
#pragma once

#include <limits>
#include <vector>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/camera.h"
#include "runtime/render/line_renderer.h"

namespace drag {

/// What both line tools share: the template, the points and the line being drawn.
class LineTool : public engine::Component {
public:
    engine::ObjectRef line;        ///< the line template
    engine::ObjectRef lineParent;  ///< parent of the lines made
    float startWidth = 1;
    float endWidth = 1;
    float threshold = 0.001f;              ///< world units between the last point and a new one
    std::vector<engine::Vec3> linePoints;  ///< points of the line being drawn
    engine::ComponentRef<engine::LineRenderer> lineRenderer;
    engine::ComponentRef<engine::Camera> thisCamera;
    int lineCount = 0;  ///< points already written to a line
    engine::Vec3 lastPos{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::max()};
    engine::ObjectRef currLine;
    bool isDrawLine = false;  ///< new points are written to currLine

    /// Writes the widths, the point count and the points added since the last update.
    void UpdateLine();
    /// Forgets the points and stops writing to the line (the line stays).
    void ResetLine();

protected:
    /// Adds `q` when it lies more than `threshold` from the last point; true when added.
    bool addPoint(engine::Vec3 q);
    /// A new copy of the template under lineParent, its point 0 at `first`.
    void startLine(engine::Vec3 first);

    template <class T>
    static void bindShared(engine::Binder<T>& b) {
        b.field("line", &LineTool::line);
        b.field("lineParent", &LineTool::lineParent);
        b.field("startWidth", &LineTool::startWidth);
        b.field("endWidth", &LineTool::endWidth);
        b.field("threshold", &LineTool::threshold);
        b.op("UpdateLine", &LineTool::UpdateLine);
        b.op("ResetLine", &LineTool::ResetLine);
    }
};

class DragDrop2D : public LineTool {
public:
    engine::ObjectRef startingPoint;  ///< the nozzle: the line follows its world position
    engine::ObjectRef lineDrawArea;   ///< has children "BL" and "TR"
    engine::Vec3 offset{};            ///< bag − pointer point, taken at pointer down
    engine::Vec3 BL{}, TR{};          ///< the area's corners, read on the first frame
    bool initLine = false;            ///< inside the area, with its line made

    /// The bag's drag converts the pointer this far in front of the camera; the
    /// offset cancels the depth, so the bag keeps its own.
    static constexpr float kDragDepth = 10;

    void awake() override;
    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    void InitLine();
    void DrawLine();
    static void bind(engine::Binder<DragDrop2D>& b);
};

class DrawLine : public LineTool {
public:
    void awake() override;
    void update() override;
    static void bind(engine::Binder<DrawLine>& b);
};

}  // namespace drag
