/*
 * Converts between screen pixels and world points for an orthographic camera, and finds the camera
 * in use. The view size in world units comes from the orthographic size and the aspect, and both
 * directions of the conversion are built on it. The engine-wide functions use the first active
 * camera and fall back to a fixed default view when the scene has none.
 */
#include "runtime/render/camera.h"

#include "runtime/engine.h"
#include "runtime/screen.h"
#include "core/type_registry.h"

namespace engine {

void Camera::bind(Binder<Camera>& b) {
    b.name("Camera");
    b.field("orthographicSize", &Camera::orthographicSize);
    b.field("aspect", &Camera::aspect);
    b.field("referenceAspect", &Camera::referenceAspect);
    b.field("background", &Camera::background);
    b.field("nearClipPlane", &Camera::nearClipPlane);
}

float Camera::effectiveAspect(const Screen& screen) const { return aspect > 0 ? aspect : screen.aspect(); }

Vec2 orthographicViewSize(float orthographicSize, float aspect, float referenceAspect) {
    float h = 2 * orthographicSize;
    // On a screen narrower than the reference the height grows so that the width holds: size 5,
    // aspect 0.5 and reference 0.5625 give height 11.25 and width 5.625, the same width as 10 *
    // 0.5625.
    if (referenceAspect > 0 && aspect > 0 && aspect < referenceAspect) h *= referenceAspect / aspect;
    return {h * aspect, h};
}

Vec2 Camera::viewSize(const Screen& screen) const {
    return orthographicViewSize(orthographicSize, effectiveAspect(screen), referenceAspect);
}

namespace {
// The middle pixel maps to the camera's own x and y; the y term is turned round because pixels
// count downwards. toScreen undoes this for x and y, so the two must change together.
Vec3 toWorld(Vec3 camPos, Vec2 view, Vec2 px, float depth, const Screen& s) {
    return {camPos.x + (px.x / static_cast<float>(s.width) - 0.5f) * view.x,
            camPos.y + (0.5f - px.y / static_cast<float>(s.height)) * view.y, camPos.z + depth};
}
Vec2 toScreen(Vec3 camPos, Vec2 view, Vec3 world, const Screen& s) {
    return {((world.x - camPos.x) / view.x + 0.5f) * static_cast<float>(s.width),
            (0.5f - (world.y - camPos.y) / view.y) * static_cast<float>(s.height)};
}
constexpr Vec3 kDefaultCameraPosition{0, 0, -10};
Vec2 defaultView(const Screen& s) { return orthographicViewSize(5, s.aspect(), Screen::referenceAspect()); }
}  // namespace

Vec3 Camera::screenToWorld(Vec2 px, float depth, const Screen& screen) const {
    return toWorld(object().position(), viewSize(screen), px, depth, screen);
}

Vec2 Camera::worldToScreen(Vec3 world, const Screen& screen) const {
    return toScreen(object().position(), viewSize(screen), world, screen);
}

Camera* Camera::main(Engine& engine) {
    Camera* found = nullptr;
    engine.forEachObject(
        [&](SceneObject& o) {
            // The walk goes on after a match, so this keeps the first camera from being replaced
            // by a later one.
            if (found) return;
            if (Camera* c = o.getComponent<Camera>(); c && c->isActiveAndEnabled()) found = c;
        },
        false);
    return found;
}

Vec3 screenToWorld(Engine& engine, Vec2 px, float depth) {
    if (Camera* c = Camera::main(engine)) return c->screenToWorld(px, depth, engine.screen());
    return toWorld(kDefaultCameraPosition, defaultView(engine.screen()), px, depth, engine.screen());
}

Vec2 worldToScreen(Engine& engine, Vec3 world) {
    if (Camera* c = Camera::main(engine)) return c->worldToScreen(world, engine.screen());
    return toScreen(kDefaultCameraPosition, defaultView(engine.screen()), world, engine.screen());
}

}  // namespace engine
