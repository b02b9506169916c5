// ScreenAnchor: keeps an interface element at its place relative to an edge or
// a corner of the screen rather than of the 720 × 1280 reference area.
//
// Canvases fit the reference area on every screen (render/ui.h), so on a
// taller phone there is interface room above and below it, on a tablet beside
// it. An element placed at the reference area's top-left corner would float
// inside the picture there; with an anchor of [-1, 1] it moves out by the extra
// room, to the same distance from the screen's own top-left corner. On a screen
// of the reference shape it stays exactly where the scene put it.
//
// `anchor` per axis: -1 the left / bottom edge, 0 the centre (unmoved), 1 the
// right / top edge. The object's own position in the scene data is its place on
// the reference screen; the anchor sets the object's local position from it in
// every frame (and when it first wakes), so anything that animates belongs
// under it, not on it. The shift is in reference pixels of the canvas, in the
// parent's space: meant for elements whose parent is the canvas itself or an
// unscaled, unrotated holder.
//
// Scene data (under a canvas):
//   { "name": "HomeBtn", "position": [-285, 565], "components": [
//       { "type": "ScreenAnchor", "anchor": [-1, 1] }, { "type": "Image", ... } ] }
#pragma once

#include <optional>

#include "core/component.h"

namespace engine {

template <class T>
class Binder;
class Screen;
class Canvas;
class CanvasScaler;

class ScreenAnchor : public Component {
public:
    Vec2 anchor{0, 0};

    /// How far an element anchored at `anchor` moves on this screen, in
    /// reference pixels: the room the screen has beyond the reference area
    /// on that side (negative where it has less).
    static Vec2 shift(Vec2 anchor, const CanvasScaler* scaler, const Screen& screen);

    void awake() override;
    void update() override { place(); }
    static void bind(Binder<ScreenAnchor>& b);

private:
    void place();
    Vec3 referencePlace_{};  // the scene's own position, taken at wake
    // The canvas it is under and that canvas's scaler, found again only when the
    // scene or a component's enabled flag has changed since.
    const Canvas* canvas_ = nullptr;
    const CanvasScaler* scaler_ = nullptr;
    uint64_t foundAtScene_ = 0, foundAtEnabled_ = 0;
    bool found_ = false;
};

}  // namespace engine
