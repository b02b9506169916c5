/*
 * Finds where a scene object lies in the world or on the screen and prints the object tree with
 * those places. A collider is measured through the object's world matrix and the camera, an
 * interface element through its canvas, so the two take separate paths to screen pixels. The tree
 * dump walks down from the engine's roots and asks for each object's rectangle on the way.
 */
#include "runtime/play/object_places.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "core/component.h"
#include "runtime/engine.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/ui.h"

namespace engine {

Vec2 pressPointOf(const SceneObject& o) {
    if (const Collider* c = o.getComponent<Collider>(); c && c->isActiveAndEnabled())
        return o.worldMatrix().apply(c->offset);
    return o.position().xy();
}

std::optional<Vec2> uiCentreOf(Engine& engine, const SceneObject& o) {
    const Canvas* canvas = canvasOf(o);
    // The cheap tests on the canvas and the active flags come first; an object with no interface
    // box has no centre to give.
    if (!canvas || !canvas->isActiveAndEnabled() || !o.activeInHierarchy() || !uiBoxSize(o)) return std::nullopt;
    return uiToScreen(o, *canvas, engine.screen()).apply({0, 0});
}

std::optional<ScreenRect> screenRectOf(Engine& engine, const SceneObject& o) {
    if (const auto* box = o.getComponent<BoxCollider>()) {
        const Affine2D m = o.worldMatrix();
        const Vec2 a = m.apply(box->offset - box->size * 0.5f), b = m.apply(box->offset + box->size * 0.5f);
        const Vec2 sa = worldToScreen(engine, {a, 0}), sb = worldToScreen(engine, {b, 0});
        // World y runs up and screen y down, and a negative scale swaps sides, so the corners are
        // put in order again to keep x0 <= x1 and y0 <= y1.
        return ScreenRect{std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::max(sa.x, sb.x), std::max(sa.y, sb.y)};
    }
    if (const Canvas* canvas = canvasOf(o); canvas && o.activeInHierarchy() && uiBoxSize(o)) {
        const Affine2D m = uiToScreen(o, *canvas, engine.screen());
        const Vec2 half = *uiBoxSize(o) * 0.5f;
        const Vec2 a = m.apply({-half.x, -half.y}), b = m.apply({half.x, half.y});
        return ScreenRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    return std::nullopt;
}

std::string dumpTree(Engine& engine) {
    std::string out;
    std::function<void(SceneObject&, int)> walk = [&](SceneObject& o, int depth) {
        const Vec3 p = o.position();
        // The empty string padded to depth * 2 makes the indent: four spaces at depth 2. The
        // parent is blamed only when the object's own flag is on.
        out +=
            fmt::format("{:{}}{} [{}{}] pos ({:.2f}, {:.2f})", "", depth * 2, o.name(), o.activeSelf() ? "on" : "off",
                        o.activeInHierarchy() || !o.activeSelf() ? "" : ", hidden by parent", p.x, p.y);
        if (const std::optional<ScreenRect> r = screenRectOf(engine, o))
            out += fmt::format(" screen rect ({:.0f}, {:.0f})-({:.0f}, {:.0f})", r->x0, r->y0, r->x1, r->y1);
        std::string types;
        for (const auto& c : o.components())
            if (!c->removed())
                types += (types.empty() ? "" : ", ") + c->typeName() + (c->enabled() ? "" : " (disabled)");
        if (!types.empty()) out += " {" + types + "}";
        out += "\n";
        for (SceneObject* child : o.children()) walk(*child, depth + 1);
    };
    for (SceneObject* r : engine.roots()) walk(*r, 0);
    return out;
}

}  // namespace engine
