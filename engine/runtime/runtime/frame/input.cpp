/*
 * Queues pointer and back-key events as they arrive and delivers them once a frame in dispatch().
 * An overlay is asked first and can keep a whole press from the queue. The pressed object is
 * remembered from down to up, and drags go to it wherever the pointer moves.
 */
#include "runtime/input.h"

#include <algorithm>

#include "core/component.h"
#include "runtime/engine.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/physics.h"
#include "runtime/render/camera.h"
#include "runtime/render/draw_order.h"
#include "runtime/render/ui.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {
    // Needs the physics to exist already; Engine builds physics_ before input_.
    engine.physics().setDrawOrder([&engine] { return objectsInDrawOrder(engine); });
}

void Input::pointerDown(Vec2 screen) {
    if (auto o = overlay_.lock(); o && o->pointerDown(screen)) {
        overlayPress_ = true;
        return;
    }
    overlayPress_ = false;
    queue_.push_back({Kind::Down, screen});
}
void Input::pointerMove(Vec2 screen) {
    if (!overlayPress_) queue_.push_back({Kind::Move, screen});
}
void Input::pointerUp(Vec2 screen) {
    if (overlayPress_) {
        overlayPress_ = false;
        return;
    }
    queue_.push_back({Kind::Up, screen});
}
void Input::backKey() {
    if (auto o = overlay_.lock(); o && o->backKey()) return;
    queue_.push_back({Kind::Back, {}});
}

SceneObject* Input::pressedObject() const { return engine_.resolve(pressed_); }

SceneObject* pressTargetAt(Engine& engine, Vec2 screen) {
    if (SceneObject* ui = uiPressReceiver(pickUi(engine, screen))) return ui;
    const Vec3 world = screenToWorld(engine, screen, 0);
    Collider* hit = engine.physics().pick(world.xy());
    return hit ? &hit->object() : nullptr;
}

void Input::deliverDown(Vec2 p) {
    position_ = p;
    held_ = true;
    downThisFrame_ = true;
    pressedNow_ = true;
    SceneObject* target = uiPressReceiver(pickUi(engine_, p));
    pressOnUi_ = target != nullptr;
    if (!target) {
        const Vec3 world = screenToWorld(engine_, p, 0);
        if (Collider* hit = engine_.physics().pick(world.xy())) target = &hit->object();
    }
    // Kept as a handle, not a pointer, because the object may be destroyed while the press is
    // held.
    pressed_ = target ? target->handle() : Handle{};
    if (target) forEachActiveComponent(target, [](Component& c) { c.onPointerDown(); });
}

void Input::deliverUp() {
    held_ = false;
    upThisFrame_ = true;
    SceneObject* o = pressedObject();
    // Cleared before the components hear of the release, so pressedObject() is already null inside
    // onPointerUp().
    pressed_ = {};
    pressOnUi_ = false;
    forEachActiveComponent(o, [](Component& c) { c.onPointerUp(); });
}

void Input::deliverDrag() {
    forEachActiveComponent(pressedObject(), [](Component& c) { c.onPointerDrag(); });
}

void Input::dispatch() {
    downThisFrame_ = upThisFrame_ = backThisFrame_ = false;
    pressedNow_ = false;
    std::vector<Event> events;
    // Swapped out first, so events fed in by a component during delivery wait for the next frame
    // and do not disturb this loop.
    events.swap(queue_);
    for (const Event& e : events) {
        switch (e.kind) {
            case Kind::Down:
                if (held_) deliverUp();  // a second press without a release ends the first
                deliverDown(e.position);
                break;
            // Moves only update the position; however many arrive in a frame, the pressed object
            // gets one drag after the loop.
            case Kind::Move: position_ = e.position; break;
            case Kind::Up:
                position_ = e.position;
                if (held_) deliverUp();
                break;
            case Kind::Back: backThisFrame_ = true; break;
        }
    }
    // A press held from an earlier frame drags; the frame of the press itself does not.
    if (held_ && !pressedNow_) deliverDrag();
}

void Input::dropWhilePaused() {
    // The first release is the one that ends the held press; later ones belong to presses made
    // during the pause. With a press held, a queue of Move, Up, Down, Up shrinks to the first Up,
    // which is found again and kept on each further paused frame.
    const auto up = std::find_if(queue_.begin(), queue_.end(), [](const Event& e) { return e.kind == Kind::Up; });
    const bool endsHeldPress = held_ && up != queue_.end();
    const Event release = endsHeldPress ? *up : Event{};
    queue_.clear();
    if (endsHeldPress) queue_.push_back(release);
}

}  // namespace engine
