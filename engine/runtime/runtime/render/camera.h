// The main camera: orthographic, looking down -z at the scene. Its view is
// 2 × orthographicSize world units tall and aspect × that wide, except on a
// screen narrower than the scene's reference shape (a tall phone), where it
// grows taller instead of losing its sides: the reference area stays in sight
// on every screen, and the extra room above and below (or beside, on a tablet)
// shows more of the scene's background. Screen points are in pixels with the
// origin at the top left, y growing downwards.
#pragma once

#include "core/component.h"
#include "runtime/screen.h"

namespace engine {

template <class T>
class Binder;

class Camera : public Component {
public:
    float orthographicSize = 5;
    /// Width / height of the view; 0 follows the screen's shape.
    float aspect = 0;
    /// The narrowest shape (width / height) the scene is laid out for, 9:16 by
    /// default; a narrower view keeps this width and grows taller. 0: the view
    /// is always 2 × orthographicSize tall.
    float referenceAspect = Screen::referenceAspect();
    Color background{0.98f, 0.93f, 0.86f, 1};
    /// Depth of the nearest plane the camera sees; with an orthographic camera a
    /// pointer converted at this depth differs from depth 0 only in z.
    float nearClipPlane = 0.3f;

    float effectiveAspect(const Screen& screen) const;
    /// The world size of the view on this screen.
    Vec2 viewSize(const Screen& screen) const;
    /// The world point under a screen pixel, `depth` in front of the camera plane.
    Vec3 screenToWorld(Vec2 screenPixel, float depth, const Screen& screen) const;
    Vec2 worldToScreen(Vec3 world, const Screen& screen) const;

    /// The scene's main camera: the first enabled camera of an active object.
    static Camera* main(Engine& engine);

    static void bind(Binder<Camera>& b);
};

/// Screen to world through the main camera, or through a default size-5 camera
/// at the origin when the scene has none.
Vec3 screenToWorld(Engine& engine, Vec2 screenPixel, float depth = 0);
Vec2 worldToScreen(Engine& engine, Vec3 world);

/// The world size of an orthographic view of half-height `orthographicSize` and
/// shape `aspect` that keeps at least `referenceAspect` × its height in width.
Vec2 orthographicViewSize(float orthographicSize, float aspect, float referenceAspect);

}  // namespace engine
