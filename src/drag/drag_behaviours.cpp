#include "drag/drag_behaviours.h"

#include <string_view>

#include "audio/audio_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/physics.h"
#include "runtime/render/camera.h"
#include "runtime/render/image.h"
#include "tasks/indication_handler.h"

namespace drag {

using engine::Vec3;

Vec3 pointerWorld(engine::Engine& engine, float depth) {
    return engine::screenToWorld(engine, engine.input().pointerPosition(), depth);
}

void showChildNamed(engine::SceneObject& o, std::string_view name, bool shown) {
    for (size_t i = 0; i < o.childCount(); ++i)
        if (engine::SceneObject* c = o.child(i); c && c->name() == name) c->setActive(shown);
}

bool isReturningHome(const engine::SceneObject& o) {
    const ReturningDrag* d = o.getComponent<ReturningDrag>();
    return d && d->returningHome();
}

// ------------------------------------------------------------------ Notification

Notification::Id Notification::subscribe(std::function<void()> handler) {
    handlers_.emplace_back(++next_, std::move(handler));
    return next_;
}

void Notification::unsubscribe(Id id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Notification::raise() const {
    // A copy: a handler may change the list while it runs.
    const auto handlers = handlers_;
    for (const auto& [id, handler] : handlers)
        if (handler) handler();
}

// ------------------------------------------------------------------ Drag

void Drag::bind(engine::Binder<Drag>& b) {
    b.name("Drag");
    b.field("screenPoint", &Drag::screenPoint);
    b.field("offset", &Drag::offset);
}

void Drag::onPointerDown() { offset = object().position() - pointerWorld(engine(), screenPoint.z); }

void Drag::onPointerDrag() { object().setPosition(pointerWorld(engine(), screenPoint.z) + offset); }

// ------------------------------------------------------------------ Drag_Generic

void Drag_Generic::bind(engine::Binder<Drag_Generic>& b) {
    b.name("Drag_Generic");
    b.field("max_x", &Drag_Generic::max_x);
    b.field("min_x", &Drag_Generic::min_x);
    b.field("max_y", &Drag_Generic::max_y);
    b.field("min_y", &Drag_Generic::min_y);
    b.field("screenPoint", &Drag_Generic::screenPoint);
    b.field("offset", &Drag_Generic::offset);
}

void Drag_Generic::onPointerDown() {
    offset = object().position() - pointerWorld(engine(), screenPoint.z);
    ActionDownEvent.raise();
}

void Drag_Generic::onPointerDrag() {
    object().setPosition(pointerWorld(engine(), screenPoint.z) + offset);
    ActionMoveEvent.raise();
    clamp();
}

void Drag_Generic::onPointerUp() {
    ActionUpEvent.raise();
    clamp();
}

void Drag_Generic::clamp() {
    engine::SceneObject& o = object();
    if (Vec3 p = o.position(); p.y > max_y) o.setPosition({p.x, max_y, 0});
    if (Vec3 p = o.position(); p.y < min_y) o.setPosition({p.x, min_y, 0});
    if (Vec3 p = o.position(); p.x > max_x) o.setPosition({max_x, p.y, 0});
    if (Vec3 p = o.position(); p.x < min_x) o.setPosition({min_x, p.y, 0});
}

// ------------------------------------------------------------------ returning drags

void ReturningDrag::onPointerDown() {
    offset = object().position() - pointerWorld(engine(), screenPoint.z);
    if (!isPosSet) {
        startPos = object().position().xy();
        isPosSet = true;
    }
    if (isCornerPieceAvailable) {
        isCornerPieceAvailable = false;
        if (engine::SceneObject* piece = cutPiece.get())
            piece->setActive(false);
        else
            logError("no cutPiece to hide");
    }
    // A return still under way stops where it is, without its completion.
    engine().tweens().kill(object());
    if (returningHome_) {
        returningHome_ = false;
        // A target it crossed on the way home was left alone; held over it
        // now, the object must be able to touch it (the next contacts step
        // finds the overlap anew).
        for (engine::Collider* c : object().getComponents<engine::Collider>()) engine().physics().forget(*c);
    }
    ShadowStaus(false);
    showOwnHint(object(), false);
    afterGrab();
}

void ReturningDrag::onPointerDrag() { object().setPosition(pointerWorld(engine(), screenPoint.z) + offset); }

void ReturningDrag::onPointerUp() {
    returningHome_ = true;
    engine::ComponentRef<ReturningDrag> self(this);
    return_ = engine().tweens().moveTo(object(), {startPos.x, startPos.y, 0}, kReturnSeconds).onComplete([self] {
        if (ReturningDrag* d = self.get()) {
            d->returningHome_ = false;
            d->ShadowStaus(true);
            showOwnHint(d->object(), true);
        }
    });
    audio::AudioManager::play(engine(), "ItemBack");
}

void ReturningDrag::onDestroy() {
    // A target that takes the object over removes this component: a return
    // still in flight must not pull the object away from its new owner.
    if (return_.active()) return_.kill();
}

namespace {
bool contains(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }
}  // namespace

void ReturningDrag::ShadowStaus(bool status) {
    engine::SceneObject* first = object().child(0);
    if (!first || !contains(first->name(), "Shadow")) return;
    if (engine::Image* image = first->getComponent<engine::Image>())
        image->setEnabled(status);
    else
        logErrorf("shadow '{}' has no Image", first->name());
}

void Drag_Sponge::bind(engine::Binder<Drag_Sponge>& b) {
    b.name("Drag_Sponge");
    bindShared(b);
}

void Drag_Bed::bind(engine::Binder<Drag_Bed>& b) {
    b.name("Drag_Bed");
    bindShared(b);
}

void Drag_Bed::ShadowStaus(bool status) {
    ReturningDrag::ShadowStaus(status);
    engine::SceneObject* first = object().child(0);
    if (first && contains(first->name(), "DragActive")) first->setActive(!status);
}

void Drag_Bed::afterGrab() {
    // Not every scene with this drag has hints; without a handler there is nothing to hide.
    if (tasks::IndicationHandler* hints = tasks::IndicationHandler::instance(engine()).get()) hints->HideIndication();
}

}  // namespace drag
