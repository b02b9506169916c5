#include "finish/finish_hints.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/anim/animation.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/input.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/physics.h"
#include "runtime/render/camera.h"
#include "runtime/render/image.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"

namespace finish {

using engine::SceneObject;
using engine::Vec2;

namespace {

/// Half a pixel: closer than that between two frames counts as standing still.
constexpr float kStillPixels = 0.5f;

const engine::Collider* enabledCollider(const SceneObject& o) {
    const auto* c = o.getComponent<engine::Collider>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

bool onScreen(const engine::Screen& s, Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(s.width) && p.y < static_cast<float>(s.height);
}

void restartClips(SceneObject& o) {
    for (engine::Animation* a : o.getComponents<engine::Animation>())
        if (a->enabled()) a->play();
    for (SceneObject* child : o.children()) restartClips(*child);
}

}  // namespace

void FinishHint::bind(engine::Binder<FinishHint>& b) {
    b.field("hint", &FinishHint::hint);
    b.field("touch", &FinishHint::touch);
    b.field("needs", &FinishHint::needs);
    b.field("whileEmpty", &FinishHint::whileEmpty);
    b.field("showing", &FinishHint::showing);
    b.field("sprite", &FinishHint::sprite);
}

void FinishHints::bind(engine::Binder<FinishHints>& b) {
    b.name("FinishHints");
    b.field("hints", &FinishHints::hints);
    b.field("waitSeconds", &FinishHints::waitSeconds);
    b.field("choiceSeconds", &FinishHints::choiceSeconds);
}

std::optional<Vec2> FinishHints::pressPoint(engine::Engine& engine, const SceneObject& o) {
    if (const engine::Collider* c = enabledCollider(o))
        return engine::worldToScreen(engine, {o.worldMatrix().apply(c->offset), 0});
    const engine::Canvas* canvas = engine::canvasOf(o);
    if (!canvas || !canvas->isActiveAndEnabled() || !engine::uiBoxSize(o)) return std::nullopt;
    return engine::uiToScreen(o, *canvas, engine.screen()).apply({0, 0});
}

bool FinishHints::takesPressNow(engine::Engine& engine, const SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    const std::optional<Vec2> p = pressPoint(engine, o);
    if (!p || !onScreen(engine.screen(), *p)) return false;
    // Whatever the input would hand this press to must be the object itself.
    SceneObject* receiver = engine::uiPressReceiver(engine::pickUi(engine, *p));
    if (!receiver)
        if (engine::Collider* hit = engine.physics().pick(engine::screenToWorld(engine, *p, 0).xy()))
            receiver = &hit->object();
    if (receiver != &o) return false;
    if (const auto* button = o.getComponent<engine::Button>())
        return button->interactable && button->isActiveAndEnabled();
    return true;
}

bool FinishHints::conditionsHold(const FinishHint& h) const {
    if (const SceneObject* empty = h.whileEmpty.get()) {
        const auto& kids = empty->children();
        if (std::any_of(kids.begin(), kids.end(), [](const SceneObject* c) { return c->activeSelf(); })) return false;
    }
    if (h.showing || !h.sprite.empty()) {
        const SceneObject* o = h.showing.get();
        if (!o) return false;
        const engine::AssetRef* shows = nullptr;
        if (const auto* i = o->getComponent<engine::Image>())
            shows = &i->sprite;
        else if (const auto* s = o->getComponent<engine::SpriteRenderer>())
            shows = &s->sprite;
        if (!shows || *shows != h.sprite) return false;
    }
    return true;
}

std::vector<SceneObject*> FinishHints::readyTouches(const FinishHint& h, std::vector<Vec2>& points) const {
    std::vector<SceneObject*> ready;
    points.clear();
    if (!h.hint || !conditionsHold(h)) return ready;
    for (const engine::ObjectRef& need : h.needs) {
        const SceneObject* n = need.get();
        if (!n || !n->activeInHierarchy()) return ready;
        if (const auto* c = n->getComponent<engine::Collider>(); c && !c->isActiveAndEnabled()) return ready;
        // Where the drag goes must be in sight (a cut piece slid away still has its collider on).
        const std::optional<Vec2> p = pressPoint(engine(), *n);
        const Vec2 at = p ? *p : engine::worldToScreen(engine(), n->position());
        if (!onScreen(engine().screen(), at)) return ready;
        points.push_back(at);
    }
    for (const engine::ObjectRef& t : h.touch)
        if (SceneObject* o = t.get(); o && takesPressNow(engine(), *o)) {
            ready.push_back(o);
            points.push_back(*pressPoint(engine(), *o));
        }
    return ready;
}

void FinishHints::update() {
    const FinishHint* ready = nullptr;
    std::vector<SceneObject*> touches;
    std::vector<Vec2> points;
    if (!engine().input().pointerHeld())
        for (const FinishHint& h : hints) {
            touches = readyTouches(h, points);
            if (!touches.empty()) {
                ready = &h;
                break;
            }
        }
    // The wait counts while the same entry stands ready and nothing of it moves.
    bool still = ready && ready == candidate_ && points.size() == lastPoints_.size();
    for (size_t i = 0; still && i < points.size(); ++i) still = (points[i] - lastPoints_[i]).length() <= kStillPixels;
    readyFor_ = still ? readyFor_ + engine().time().deltaTime : 0;
    candidate_ = ready;
    lastPoints_ = std::move(points);

    const FinishHint* showing = ready && readyFor_ >= waitSeconds ? ready : nullptr;
    SceneObject* hand = showing ? showing->hint.get() : nullptr;
    SceneObject* at = nullptr;
    if (showing) {
        const float shownFor = readyFor_ - waitSeconds;
        const auto turn = static_cast<size_t>(std::max(0.0f, choiceSeconds > 0 ? shownFor / choiceSeconds : 0));
        at = touches[turn % touches.size()];
    }
    // Hide every other hand first: entries may share one.
    for (const FinishHint& h : hints)
        if (SceneObject* o = h.hint.get(); o && o != hand && o->activeSelf()) o->setActive(false);
    if (hand) {
        if (!hand->activeSelf() || showing != shown_ || at != pointed_) {
            if (showing != shown_) engine::Log::infof("Hint {} on {}", hand->name(), at->name());
            hand->setActive(true);
            restartClips(*hand);
        }
        place(*hand, *at);
    }
    shown_ = showing;
    pointed_ = at;
}

void FinishHints::place(SceneObject& hand, const SceneObject& at) const {
    const std::optional<Vec2> screen = pressPoint(engine(), at);
    if (!screen) return;
    Vec2 local;
    const SceneObject* parent = hand.parent();
    if (const engine::Canvas* canvas = parent ? engine::canvasOf(*parent) : nullptr) {
        local = engine::uiToScreen(*parent, *canvas, engine().screen()).inverse().apply(*screen);
    } else {
        const Vec2 world = engine::screenToWorld(engine(), *screen, 0).xy();
        local = parent ? parent->worldMatrix().inverse().apply(world) : world;
    }
    const float z = hand.localPosition().z;
    hand.setLocalPosition({local.x, local.y, z});
}

}  // namespace finish
