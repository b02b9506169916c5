#include "platform/render/draw_order.h"

#include <algorithm>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui.h"

namespace engine {

namespace {

template <class T>
void collect(SceneObject& o, DrawKind kind, std::vector<WorldDrawItem>& out) {
    o.forEachComponent<T>([&](T& c) {
        if (c.isActiveAndEnabled()) out.push_back({kind, &c, c.sortingOrder});
    });
}

bool underCanvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const Canvas* c = p->getComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

std::optional<int> ownOrder(const SceneObject& o) {
    if (auto* s = o.getComponent<SpriteRenderer>()) return s->sortingOrder;
    if (auto* l = o.getComponent<LineRenderer>()) return l->sortingOrder;
    if (auto* p = o.getComponent<ParticleSystem>()) return p->sortingOrder;
    return std::nullopt;
}

std::optional<int> subtreeOrder(const SceneObject& o) {
    if (auto own = ownOrder(o)) return own;
    for (const SceneObject* child : o.children())
        if (child->activeInHierarchy())
            if (auto below = subtreeOrder(*child)) return below;
    return std::nullopt;
}

}  // namespace

void worldDrawOrder(Engine& engine, std::vector<WorldDrawItem>& out) {
    out.clear();
    engine.forEachObject(
        [&](SceneObject& o) {
            collect<SpriteRenderer>(o, DrawKind::Sprite, out);
            collect<LineRenderer>(o, DrawKind::Line, out);
            // Particles under a canvas or over the interface are drawn in those passes.
            o.forEachComponent<ParticleSystem>([&](ParticleSystem& p) {
                if (p.isActiveAndEnabled() && !p.drawOverInterface && !underCanvas(o))
                    out.push_back({DrawKind::Particles, &p, p.sortingOrder});
            });
        },
        false);
    stableSortInPlace(out, [](const WorldDrawItem& a) { return a.sortingOrder; });
}

std::vector<WorldDrawItem> worldDrawOrder(Engine& engine) {
    std::vector<WorldDrawItem> out;
    worldDrawOrder(engine, out);
    return out;
}

void particlesOverInterface(Engine& engine, std::vector<ParticleSystem*>& out) {
    out.clear();
    engine.forEachObject(
        [&](SceneObject& o) {
            o.forEachComponent<ParticleSystem>([&](ParticleSystem& p) {
                if (p.isActiveAndEnabled() && p.drawOverInterface) out.push_back(&p);
            });
        },
        false);
    stableSortInPlace(out, [](const ParticleSystem* p) { return p->sortingOrder; });
}

std::vector<ParticleSystem*> particlesOverInterface(Engine& engine) {
    std::vector<ParticleSystem*> out;
    particlesOverInterface(engine, out);
    return out;
}

std::vector<SceneObject*> objectsInDrawOrder(Engine& engine) {
    std::vector<std::pair<int, SceneObject*>> keyed;
    engine.forEachObject([&](SceneObject& o) { keyed.emplace_back(subtreeOrder(o).value_or(0), &o); }, false);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SceneObject*> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

}  // namespace engine
