// The main camera: orthographic, looking down -z at the scene. Its view is
// 2 × orthographicSize world units tall and aspect × that wide. Screen points
// are in pixels with the origin at the top left, y growing downwards.
#pragma once

#include "platform/core/component.h"

namespace engine {

template <class T>
class Binder;
class Screen;

class Camera : public Component {
public:
    float orthographicSize = 5;
    /// Width / height of the view; 0 follows the screen's shape.
    float aspect = 0;
    Color background{0.98f, 0.93f, 0.86f, 1};

    float effectiveAspect(const Screen& screen) const;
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

}  // namespace engine
