#include "demo/demo_components.h"

#include "demo/showcase_components.h"

#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/tween/tween_engine.h"

namespace demo {

using engine::Log;

void DemoSlideIn::bind(engine::Binder<DemoSlideIn>& b) {
    b.name("DemoSlideIn");
    b.field("targetX", &DemoSlideIn::targetX);
    b.field("duration", &DemoSlideIn::duration);
    b.field("delay", &DemoSlideIn::delay);
}

void DemoSlideIn::start() {
    Log::infof("{} slides in from x={:.1f}", object().name(), object().localPosition().x);
    engine::ObjectRef self(&object());
    engine().tweens().localMoveX(object(), targetX, duration).delay(delay).onComplete([self] {
        if (self) Log::infof("{} arrived at x={:.2f}", self->name(), self->localPosition().x);
    });
}

void DemoTimer::bind(engine::Binder<DemoTimer>& b) {
    b.name("DemoTimer");
    b.field("operation", &DemoTimer::operation);
    b.field("seconds", &DemoTimer::seconds);
    b.field("then", &DemoTimer::then);
    b.op("Ring", &DemoTimer::Ring);
}

void DemoTimer::start() {
    setAt_ = engine().time().time;
    invoke(operation, seconds);
}

void DemoTimer::Ring() {
    Log::infof("delayed call Ring fired on {} {:.2f} s after it was set", object().name(),
               engine().time().time - setAt_);
    then.send();
}

void DemoBroadcaster::bind(engine::Binder<DemoBroadcaster>& b) {
    b.name("DemoBroadcaster");
    b.field("target", &DemoBroadcaster::target);
    b.field("message", &DemoBroadcaster::message);
    b.field("value", &DemoBroadcaster::value);
    b.field("wait", &DemoBroadcaster::wait);
    b.field("strayMessage", &DemoBroadcaster::strayMessage);
}

void DemoBroadcaster::start() { startRoutine(broadcast()); }

engine::Routine DemoBroadcaster::broadcast() {
    co_await engine::WaitSeconds{wait};
    if (!target) {
        logError("no target");
        co_return;
    }
    const int reached = target->sendMessage(message, value);
    Log::infof("message {}({}) reached {} components of {}", message, value, reached, target->name());
    if (!strayMessage.empty()) target->sendMessage(strayMessage);
}

void DemoScoreKeeper::bind(engine::Binder<DemoScoreKeeper>& b) {
    b.name("DemoScoreKeeper");
    b.field("total", &DemoScoreKeeper::total);
    b.op("Score", &DemoScoreKeeper::Score);
}

void DemoScoreKeeper::Score(int points) {
    total += points;
    Log::infof("DemoScoreKeeper on {} got Score({}), total {}", object().name(), points, total);
}

void DemoScoreEcho::bind(engine::Binder<DemoScoreEcho>& b) {
    b.name("DemoScoreEcho");
    b.op("Score", &DemoScoreEcho::Score);
}

void DemoScoreEcho::Score(int points) { Log::infof("DemoScoreEcho on {} got Score({})", object().name(), points); }

void DemoContactLogger::bind(engine::Binder<DemoContactLogger>& b) { b.name("DemoContactLogger"); }

void DemoContactLogger::onTriggerEnter(engine::Collider& other) {
    const int n = ++contactsWith_[other.object().name()];
    Log::infof("contact: {} touched {} (contact {})", object().name(), other.object().name(), n);
}

void DemoDrag::bind(engine::Binder<DemoDrag>& b) { b.name("DemoDrag"); }

void DemoDrag::onPointerDown() {
    const engine::Vec3 p = engine::screenToWorld(engine(), engine().input().pointerPosition());
    offset_ = object().position() - p;
    engine().tweens().kill(object());
    Log::infof("picked up {}", object().name());
}

void DemoDrag::onPointerDrag() {
    const engine::Vec3 p = engine::screenToWorld(engine(), engine().input().pointerPosition());
    object().setPosition(p + offset_);
}

void DemoDrag::onPointerUp() {
    const engine::Vec3 p = object().position();
    Log::infof("dropped {} at ({:.2f}, {:.2f})", object().name(), p.x, p.y);
}

void registerDemoTypes() {
    auto& r = engine::TypeRegistry::global();
    r.add<DemoSlideIn>();
    r.add<DemoTimer>();
    r.add<DemoBroadcaster>();
    r.add<DemoScoreKeeper>();
    r.add<DemoScoreEcho>();
    r.add<DemoContactLogger>();
    r.add<DemoDrag>();
    registerShowcaseTypes();
}

}  // namespace demo
