#include "tasks/step_hints.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine.h"
#include "runtime/input.h"
#include "runtime/physics/collider.h"
#include "runtime/render/ui.h"
#include "runtime/tween/tween_engine.h"
#include "tasks/indication_handler.h"

namespace tasks {

using engine::SceneObject;
using engine::Vec2;

namespace {

/// Where a finger presses the object: its collider's centre, else its origin.
Vec2 pressPoint(const SceneObject& o) {
    if (const auto* c = o.getComponent<engine::Collider>(); c && c->isActiveAndEnabled())
        return o.worldMatrix().apply(c->offset);
    return o.position().xy();
}

float smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

void StepHint::bind(engine::Binder<StepHint>& b) {
    b.field("step", &StepHint::step);
    b.field("path", &StepHint::path);
    b.field("hold", &StepHint::hold);
}

void StepHints::bind(engine::Binder<StepHints>& b) {
    b.name("StepHints");
    b.field("sequencer", &StepHints::sequencer);
    b.field("hand", &StepHints::hand);
    b.field("holdHand", &StepHints::holdHand);
    b.field("steps", &StepHints::steps);
    b.field("waitSeconds", &StepHints::waitSeconds);
}

bool StepHints::ready(const StepHint& h) const {
    if (h.path.empty()) return false;
    const SceneObject* o = h.path.front().get();
    if (!o || !o->activeInHierarchy() || engine().tweens().countOf(*o) > 0) return false;  // gone, or on its way
    for (const engine::ObjectRef& p : h.path)
        if (!p || !p->activeInHierarchy()) return false;
    if (const auto* b = o->getComponent<engine::Button>(); b && !h.hold)
        return b->interactable && b->isActiveAndEnabled();
    const auto* c = o->getComponent<engine::Collider>();
    return c && c->isActiveAndEnabled();
}

const StepHint* StepHints::readyEntry() const {
    SceneSequencer* s = sequencer.get();
    const SceneObject* current = s && !s->recipeFinished() ? s->currentSubTaskObject() : nullptr;
    if (!current) return nullptr;
    for (const StepHint& h : steps)
        if (h.step.get() == current && ready(h)) return &h;
    return nullptr;
}

bool StepHints::recipeHintShowing() const {
    const IndicationHandler* ih = IndicationHandler::instance(engine()).get();
    if (!ih) return false;
    return std::any_of(ih->indication.begin(), ih->indication.end(),
                       [](const engine::ObjectRef& r) { return r && r->activeSelf(); });
}

SceneObject* StepHints::handFor(const StepHint& h) const {
    if (h.hold)
        if (SceneObject* held = holdHand.get()) return held;
    return hand.get();
}

void StepHints::update() {
    const StepHint* e = readyEntry();
    if (!e || engine().input().pointerHeld() || recipeHintShowing()) e = nullptr;
    if (e != shown_) {
        shown_ = e;
        readyFor_ = 0;
    }
    if (e) readyFor_ += engine().time().deltaTime;
    SceneObject* showing = e && readyFor_ >= waitSeconds ? handFor(*e) : nullptr;
    for (SceneObject* h : {hand.get(), holdHand.get()})
        if (h && h->activeSelf() != (h == showing)) h->setActive(h == showing);
    if (showing) place(*showing, *e);
}

void StepHints::place(SceneObject& h, const StepHint& e) const {
    std::vector<Vec2> points;
    for (const engine::ObjectRef& p : e.path) points.push_back(pressPoint(*p.get()));
    Vec2 at = points.front();
    if (points.size() > 1 && !e.hold) {
        // Rest on the object, travel the path, rest on the target, start again.
        const float segments = static_cast<float>(points.size() - 1);
        const float cycle = 2 * kRestSeconds + segments * kSegmentSeconds;
        float t = std::fmod(readyFor_ - waitSeconds, cycle) - kRestSeconds;
        if (t > 0) {
            const float along = std::min(t / kSegmentSeconds, segments);
            const size_t i = std::min(static_cast<size_t>(along), points.size() - 2);
            const float f = smooth(std::min(along - static_cast<float>(i), 1.0f));
            at = points[i] + (points[i + 1] - points[i]) * f;
        }
    }
    const float z = h.position().z;
    h.setPosition({at.x, at.y, z});
}

}  // namespace tasks
