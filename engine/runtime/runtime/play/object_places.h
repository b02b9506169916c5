// Where objects lie on the screen, as a player's press would find them, and a
// description of the object tree: for play scripts, --dump and the tests.
#pragma once

#include <optional>
#include <string>

#include "core/math.h"

namespace engine {

class Engine;
class SceneObject;

/// Where a press on the object lands: its collider's centre, else its position.
Vec2 pressPointOf(const SceneObject& object);
/// The screen point at the centre of an interface element's box, when the
/// object is an Image or Text under an active canvas.
std::optional<Vec2> uiCentreOf(Engine& engine, const SceneObject& object);

/// A rectangle of screen pixels, y down.
struct ScreenRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
/// Where the object lies on the screen: its box collider's rectangle; else, for
/// an interface element under an active canvas, its box's. None for others.
std::optional<ScreenRect> screenRectOf(Engine& engine, const SceneObject& object);

/// The object tree: names, active flags (own / in scene), world positions and
/// the screen rectangles of colliders and interface elements, one line per object.
std::string dumpTree(Engine& engine);

}  // namespace engine
