#include "drag/drag_clamp_rolling_pin.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "drag/drag_behaviours.h"
#include "runtime/anim/animation.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/physics/collider.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/tween/tween_engine.h"
#include "shell/scene_messages.h"

namespace drag {

namespace {
/// The shaping controller (finish/) runs the rolling clip while the pin is held.
void rollDough(engine::Component& pin, bool held) {
    if (shell::tellScene(pin.engine(), "DoughAnimationWorking", held) == 0)
        pin.logError("no shaping controller with a dough to roll");
}
}  // namespace

void Drag_Clamp_RollingPin::bind(engine::Binder<Drag_Clamp_RollingPin>& b) {
    b.name("Drag_Clamp_RollingPin");
    b.field("min_x", &Drag_Clamp_RollingPin::min_x);
    b.field("max_x", &Drag_Clamp_RollingPin::max_x);
    b.field("min_y", &Drag_Clamp_RollingPin::min_y);
    b.field("max_y", &Drag_Clamp_RollingPin::max_y);
    b.field("canFlip", &Drag_Clamp_RollingPin::canFlip);
    b.field("flippingSpeed", &Drag_Clamp_RollingPin::flippingSpeed);
    b.field("tempSpeed", &Drag_Clamp_RollingPin::tempSpeed);
    b.field("screenPoint", &Drag_Clamp_RollingPin::screenPoint);
    b.field("offset", &Drag_Clamp_RollingPin::offset);
}

void Drag_Clamp_RollingPin::start() { tempSpeed = flippingSpeed; }

void Drag_Clamp_RollingPin::onPointerDown() {
    offset = object().position() - pointerWorld(engine(), screenPoint.z);
    engine().tweens().kill(object());
    rollDough(*this, true);
    if (auto* hint = object().getComponent<engine::Animation>()) {
        hint->stop();
        if (engine::SceneObject* hand = object().child(0)) hand->setActive(false);
    }
    audio::AudioManager::play(engine(), "Creaming");
}

void Drag_Clamp_RollingPin::onPointerDrag() {
    const engine::Vec3 p = pointerWorld(engine(), screenPoint.z) + offset;
    // Not std::clamp: that needs an ordered range; a reversed one settles on the minimum.
    object().setPosition({std::max(min_x, std::min(p.x, max_x)), std::max(min_y, std::min(p.y, max_y)), p.z});
    if (!canFlip) return;
    if (tempSpeed <= 0) {
        flip();
        tempSpeed = flippingSpeed;
    }
    tempSpeed -= engine().time().deltaTime;
}

void Drag_Clamp_RollingPin::onPointerUp() {
    rollDough(*this, false);
    // Once the dough is rolled, the controller turns this pin off and moves on.
    shell::tellScene(engine(), "RollingPinLetGo");
    audio::AudioManager::stop(engine(), "Creaming");
}

void Drag_Clamp_RollingPin::flip() {
    if (auto* sprite = object().getComponent<engine::SpriteRenderer>()) {
        sprite->flipY = !sprite->flipY;
        return;
    }
    engine::Vec3 s = object().localScale();
    object().setLocalScale({s.x, -s.y, s.z});
}

}  // namespace drag
