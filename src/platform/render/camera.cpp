#include "platform/render/camera.h"

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/core/type_registry.h"

namespace engine {

void Camera::bind(Binder<Camera>& b) {
    b.name("Camera");
    b.field("orthographicSize", &Camera::orthographicSize);
    b.field("aspect", &Camera::aspect);
    b.field("background", &Camera::background);
}

float Camera::effectiveAspect(const Screen& screen) const { return aspect > 0 ? aspect : screen.aspect(); }

namespace {
Vec3 toWorld(Vec3 camPos, float size, float aspect, Vec2 px, float depth, const Screen& s) {
    const float h = 2 * size, w = h * aspect;
    return {camPos.x + (px.x / static_cast<float>(s.width) - 0.5f) * w,
            camPos.y + (0.5f - px.y / static_cast<float>(s.height)) * h, camPos.z + depth};
}
Vec2 toScreen(Vec3 camPos, float size, float aspect, Vec3 world, const Screen& s) {
    const float h = 2 * size, w = h * aspect;
    return {((world.x - camPos.x) / w + 0.5f) * static_cast<float>(s.width),
            (0.5f - (world.y - camPos.y) / h) * static_cast<float>(s.height)};
}
constexpr Vec3 kDefaultCameraPosition{0, 0, -10};
}  // namespace

Vec3 Camera::screenToWorld(Vec2 px, float depth, const Screen& screen) const {
    return toWorld(object().position(), orthographicSize, effectiveAspect(screen), px, depth, screen);
}

Vec2 Camera::worldToScreen(Vec3 world, const Screen& screen) const {
    return toScreen(object().position(), orthographicSize, effectiveAspect(screen), world, screen);
}

Camera* Camera::main(Engine& engine) {
    Camera* found = nullptr;
    engine.forEachObject(
        [&](SceneObject& o) {
            if (found) return;
            if (Camera* c = o.getComponent<Camera>(); c && c->isActiveAndEnabled()) found = c;
        },
        false);
    return found;
}

Vec3 screenToWorld(Engine& engine, Vec2 px, float depth) {
    if (Camera* c = Camera::main(engine)) return c->screenToWorld(px, depth, engine.screen());
    return toWorld(kDefaultCameraPosition, 5, engine.screen().aspect(), px, depth, engine.screen());
}

Vec2 worldToScreen(Engine& engine, Vec3 world) {
    if (Camera* c = Camera::main(engine)) return c->worldToScreen(world, engine.screen());
    return toScreen(kDefaultCameraPosition, 5, engine.screen().aspect(), world, engine.screen());
}

}  // namespace engine
