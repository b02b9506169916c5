/*
 * Works out what the world draws and in which order: components are gathered in scene order, then
 * sorted stably by sortingOrder, so equal orders keep their scene order. The free functions walk
 * the active objects on every call. SceneDrawLists instead keeps lists of what the scene holds,
 * hidden objects included, and filters them at each call. Each of its public calls starts with
 * relist, which rebuilds the shared lists once the scene version has moved, so they may be called
 * in any order. The lists hold plain component pointers between calls, and only that version check
 * renews them.
 */
#include "runtime/render/draw_order.h"

#include <algorithm>
#include <optional>

#include "core/component.h"
#include "runtime/engine.h"
#include "runtime/render/camera.h"
#include "runtime/render/line_renderer.h"
#include "runtime/render/particle_system.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"

namespace engine {

namespace {

// Appends each T on the object, so two sprites on one object give two items. The sortingOrder is
// copied into the item, and the sort later reads that copy.
template <class T>
void collect(SceneObject& o, DrawKind kind, std::vector<WorldDrawItem>& out) {
    o.forEachComponent<T>([&](T& c) {
        if (c.isActiveAndEnabled()) out.push_back({kind, &c, c.sortingOrder});
    });
}

// The walk starts at the object itself. A disabled canvas does not end it: an enabled one further
// up still counts.
bool underCanvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const Canvas* c = p->getComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

// With several kinds on one object the sprite decides, then the line, then the particles: a sprite
// at 2 beside a line at 7 gives 2. The component's enabled flag is not asked.
std::optional<int> ownOrder(const SceneObject& o) {
    if (auto* s = o.getComponent<SpriteRenderer>()) return s->sortingOrder;
    if (auto* l = o.getComponent<LineRenderer>()) return l->sortingOrder;
    if (auto* p = o.getComponent<ParticleSystem>()) return p->sortingOrder;
    return std::nullopt;
}

// Depth first, and the first order found wins, not the lowest: children at 5 and 1 give 5. An
// inactive child is passed over with everything below it.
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
    // Items arrive object by object, and within one object as sprites, lines, particles; that is
    // also their order when sortingOrder is equal.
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
                // Canvases are not asked about: a system with drawOverInterface set is listed here
                // even when it sits under one.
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

namespace {

// Reads the component's present value, so a changed sortingOrder needs no new listing. The casts
// hold because relist stores each kind together with a component of that type.
int sortingOrderOf(DrawKind kind, const Component* c) {
    switch (kind) {
        case DrawKind::Sprite: return static_cast<const SpriteRenderer*>(c)->sortingOrder;
        case DrawKind::Line: return static_cast<const LineRenderer*>(c)->sortingOrder;
        case DrawKind::Particles: return static_cast<const ParticleSystem*>(c)->sortingOrder;
    }
    return 0;
}

}  // namespace

void SceneDrawLists::relist(const Engine& engine) {
    // version_ starts at 0, which could equal the engine's version before anything was listed;
    // listed_ makes the first call list in any case.
    if (listed_ && version_ == engine.sceneVersion()) return;
    drawables_.clear();
    particles_.clear();
    allCanvases_.clear();
    allMasks_.clear();
    cameras_.clear();
    // Hidden objects too: showing one does not move the version.
    engine.forEachObject([&](SceneObject& o) {
        auto list = [&](DrawKind kind, Component& c) {
            drawables_.push_back({kind, &c, static_cast<uint32_t>(drawables_.size())});
        };
        o.forEachComponent<SpriteRenderer>([&](SpriteRenderer& c) { list(DrawKind::Sprite, c); });
        o.forEachComponent<LineRenderer>([&](LineRenderer& c) { list(DrawKind::Line, c); });
        o.forEachComponent<ParticleSystem>([&](ParticleSystem& c) {
            list(DrawKind::Particles, c);
            particles_.push_back(&c);
        });
        if (Canvas* c = o.getComponent<Canvas>()) allCanvases_.push_back(c);
        o.forEachComponent<SpriteMask>([&](SpriteMask& m) { allMasks_.push_back(&m); });
        if (Camera* c = o.getComponent<Camera>()) cameras_.push_back(c);
    });
    // The kept orders are indices into the lists just rebuilt, so they start again from scene
    // order; indices from the old lists would point at other components or past the end.
    worldOrder_.resize(drawables_.size());
    for (uint32_t i = 0; i < worldOrder_.size(); ++i) worldOrder_[i] = i;
    canvasOrder_.resize(allCanvases_.size());
    for (uint32_t i = 0; i < canvasOrder_.size(); ++i) canvasOrder_[i] = i;
    version_ = engine.sceneVersion();
    listed_ = true;
    // underCanvas_ is indexed like drawables_, so a new listing makes it stale even when
    // enabledVersion() has not moved.
    underKnown_ = false;
}

const std::vector<WorldDrawItem>& SceneDrawLists::world(const Engine& engine) {
    relist(engine);
    // Which particle systems a canvas draws changes only with the tree or a canvas's enabled flag.
    if (!underKnown_ || underAtEnabled_ != engine.enabledVersion()) {
        underCanvas_.assign(drawables_.size(), 0);
        for (size_t i = 0; i < drawables_.size(); ++i)
            if (drawables_[i].kind == DrawKind::Particles)
                underCanvas_[i] = underCanvas(drawables_[i].component->object());
        underAtEnabled_ = engine.enabledVersion();
        underKnown_ = true;
    }
    // By sortingOrder, then scene order: the order a stable sort of the scene-ordered list gives.
    stableSortInPlace(worldOrder_, [&](uint32_t i) {
        const Listed& d = drawables_[i];
        // worldOrder_ starts from the last call's order, so a stable sort alone would keep old
        // ties. With A at 5 and B at 1 it holds B, A; when A drops to 1, the scene index brings
        // back A, B.
        return std::pair{sortingOrderOf(d.kind, d.component), d.sceneIndex};
    });
    world_.clear();
    for (uint32_t i : worldOrder_) {
        const Listed& d = drawables_[i];
        if (!d.component->isActiveAndEnabled()) continue;
        if (d.kind == DrawKind::Particles) {
            // Particles under a canvas or over the interface are drawn in those passes.
            const auto* p = static_cast<const ParticleSystem*>(d.component);
            if (p->drawOverInterface || underCanvas_[i]) continue;
        }
        world_.push_back({d.kind, d.component, sortingOrderOf(d.kind, d.component)});
    }
    return world_;
}

const std::vector<ParticleSystem*>& SceneDrawLists::overInterface(const Engine& engine) {
    relist(engine);
    overInterface_.clear();
    for (ParticleSystem* p : particles_)
        if (p->isActiveAndEnabled() && p->drawOverInterface) overInterface_.push_back(p);
    // This list is refilled in scene order at each call, so unlike worldOrder_ it needs no index
    // to settle ties.
    stableSortInPlace(overInterface_, [](const ParticleSystem* p) { return p->sortingOrder; });
    return overInterface_;
}

const std::vector<Canvas*>& SceneDrawLists::canvases(const Engine& engine) {
    relist(engine);
    // The index i is the canvas's scene place and settles ties, as sceneIndex does in world().
    stableSortInPlace(canvasOrder_, [&](uint32_t i) { return std::pair{allCanvases_[i]->sortingOrder, i}; });
    canvases_.clear();
    for (uint32_t i : canvasOrder_)
        if (allCanvases_[i]->isActiveAndEnabled()) canvases_.push_back(allCanvases_[i]);
    return canvases_;
}

const std::vector<SpriteMask*>& SceneDrawLists::masks(const Engine& engine) {
    relist(engine);
    masks_.clear();
    for (SpriteMask* m : allMasks_)
        if (m->isActiveAndEnabled()) masks_.push_back(m);
    return masks_;
}

Camera* SceneDrawLists::mainCamera(const Engine& engine) {
    relist(engine);
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<SceneObject*> objectsInDrawOrder(Engine& engine) {
    std::vector<std::pair<int, SceneObject*>> keyed;
    // An object without a drawable takes its key from below: an empty parent over a sprite at 3
    // gets 3 and, coming first in scene order, stays before that sprite.
    engine.forEachObject([&](SceneObject& o) { keyed.emplace_back(subtreeOrder(o).value_or(0), &o); }, false);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SceneObject*> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

}  // namespace engine
