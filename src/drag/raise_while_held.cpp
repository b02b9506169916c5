#include "drag/raise_while_held.h"

#include "runtime/engine.h"
#include "runtime/input.h"
#include "runtime/physics/collider.h"
#include "runtime/render/sprite_renderer.h"

namespace drag {

void RaiseWhileHeld::bind(engine::Binder<RaiseWhileHeld>& b) {
    b.name("RaiseWhileHeld");
    b.field("lift", &RaiseWhileHeld::lift);
}

bool RaiseWhileHeld::held() const {
    const engine::Input& input = engine().input();
    if (!input.pointerHeld() || input.pressedObject() != &object()) return false;
    for (engine::Collider* c : object().getComponents<engine::Collider>())
        if (c->enabled()) return true;
    return false;
}

void RaiseWhileHeld::update() {
    const bool isHeld = held();
    if (isHeld == raised()) return;
    if (isHeld)
        raise();
    else
        lower();
}

void RaiseWhileHeld::raise() {
    std::vector<engine::SceneObject*> todo{&object()};
    while (!todo.empty()) {
        engine::SceneObject* o = todo.back();
        todo.pop_back();
        o->forEachComponent<engine::SpriteRenderer>([&](engine::SpriteRenderer& s) {
            raised_.emplace_back(engine::ComponentRef<engine::SpriteRenderer>(&s), s.sortingOrder);
            s.sortingOrder += lift;
        });
        todo.insert(todo.end(), o->children().begin(), o->children().end());
    }
    if (raised_.empty()) logError("holds no picture to raise");
}

void RaiseWhileHeld::lower() {
    for (auto& [sprite, order] : raised_)
        if (engine::SpriteRenderer* s = sprite.get()) s->sortingOrder = order;
    raised_.clear();
}

}  // namespace drag
