/*
 * Moves an element by the room its screen has beyond the reference area. Waking stores the scene
 * position, and every later placement adds the current shift to that stored value, so shifts never
 * accumulate. The scale comes from canvasScaleFactor, and the canvas lookup is kept until the
 * engine's scene or enabled version changes.
 */
#include "runtime/render/screen_anchor.h"

#include <algorithm>

#include "core/type_registry.h"
#include "runtime/engine.h"
#include "runtime/screen.h"
#include "runtime/render/ui.h"

namespace engine {

void ScreenAnchor::bind(Binder<ScreenAnchor>& b) {
    b.name("ScreenAnchor");
    b.field("anchor", &ScreenAnchor::anchor);
}

Vec2 ScreenAnchor::shift(Vec2 anchor, const CanvasScaler* scaler, const Screen& screen) {
    const Vec2 reference =
        scaler ? scaler->referenceResolution
               : Vec2{static_cast<float>(Screen::kReferenceWidth), static_cast<float>(Screen::kReferenceHeight)};
    const float s = canvasScaleFactor(scaler, screen);
    if (s <= 0) return {0, 0};
    const Vec2 seen{static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s};
    const Vec2 side{std::clamp(anchor.x, -1.0f, 1.0f), std::clamp(anchor.y, -1.0f, 1.0f)};
    // Half the extra room, since positions count from the centre: a 720x1280 reference matched by
    // width on a 720x1600 screen gives scale 1 and 320 more height, so anchor y 1 moves up 160.
    return {side.x * (seen.x - reference.x) * 0.5f, side.y * (seen.y - reference.y) * 0.5f};
}

void ScreenAnchor::awake() {
    // Must be read before place(), which moves the object away from it.
    referencePlace_ = object().localPosition();
    place();
}

void ScreenAnchor::place() {
    Engine& e = engine();
    if (!found_ || foundAtScene_ != e.sceneVersion() || foundAtEnabled_ != e.enabledVersion()) {
        canvas_ = canvasOf(object());
        scaler_ = canvas_ ? canvas_->object().getComponent<CanvasScaler>() : nullptr;
        foundAtScene_ = e.sceneVersion();
        foundAtEnabled_ = e.enabledVersion();
        found_ = true;
    }
    if (!canvas_) {
        logError("is not under a canvas: it stays where it is");
        setEnabled(false);
        return;
    }
    const Vec2 d = shift(anchor, scaler_, e.screen());
    const Vec3 want{referencePlace_.x + d.x, referencePlace_.y + d.y, referencePlace_.z};
    if (!(object().localPosition() == want)) object().setLocalPosition(want);
}

}  // namespace engine
