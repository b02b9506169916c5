/*
 * Owns the scene's objects and drives their life from creation through first frames and updates to
 * destruction and scene changes. New objects are built staged, outside the root list, and take
 * part in the scene once joinScene attaches and refreshes them. Removal runs in two stages:
 * callbacks and unlinking come first, while the memory is queued and freed in compactComponents.
 * Destroy requests and scene loads are likewise queued until runDestruction. Edits to the tree or
 * to the component lists go through sceneChanged, so lists built from an earlier walk can tell
 * that they are stale.
 */
#include "core/world.h"

#include <algorithm>

#include "core/component.h"
#include "core/log.h"
#include "core/scene_file.h"
#include "core/type_registry.h"

namespace engine {

World::World(Engine& owner) : owner_(owner), scheduler_(*this) {}

// Defined here, where component.h is included: the header only forward-declares Component, and
// destroying the unique_ptr members needs the complete type.
World::~World() = default;

// ------------------------------------------------------------------ objects

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    // Staged without the parent on purpose: joinScene does the attaching, and passing the parent
    // here too would list the object twice among its children.
    SceneObject* o = createStaged(std::move(name), nullptr);
    joinScene({o}, parent);
    return o;
}

// The object table takes ownership and the returned pointer is only borrowed. Without a parent the
// object is reachable through its handle alone, since it is not entered in roots_, until joinScene
// or discardStaged deals with it.
SceneObject* World::createStaged(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* o = owned.get();
    o->handle_ = objects_.insert(std::move(owned));
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        sceneChanged();
    }
    return o;
}

// Frees a staged subtree at once, children before their parent, without onDisable or onDestroy
// calls. The child list is copied because each nested call erases its object from root->children_.
void World::discardStaged(SceneObject* root) {
    for (SceneObject* child : std::vector<SceneObject*>(root->children_)) discardStaged(child);
    for (auto& c : root->components_) c->removed_ = true;
    root->componentLost();
    componentsDirty_ = true;
    if (root->parent_) {
        auto& sib = root->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    }
    // Must come before the erase: the component lists hold raw pointers, and the components marked
    // removed_ above have to leave those lists while they can still be read.
    compactComponents();
    objects_.erase(root->handle_);
}

void World::markInScene(SceneObject* o) {
    o->inScene_ = true;
    for (SceneObject* c : o->children_) markInScene(c);
}

// Works in two passes. All roots are attached and marked first and only then refreshed, so code
// that runs during the refresh finds the whole batch in place. A root without a parent is
// refreshed as if under an active one.
void World::joinScene(const std::vector<SceneObject*>& roots, SceneObject* parent) {
    sceneChanged();
    for (SceneObject* r : roots) {
        markInScene(r);
        if (parent) {
            r->parent_ = parent;
            parent->children_.push_back(r);
        } else {
            addRoot(r);
        }
        r->transformChanged();
    }
    for (SceneObject* r : roots)
        if (resolve(r->handle_)) r->refreshActiveInHierarchy(r->parent_ ? r->parent_->activeInHierarchy_ : true);
}

SceneObject* World::resolve(Handle h) const { return objects_.get(h); }

namespace {
void walkObjects(SceneObject* o, FunctionRef<void(SceneObject&)> visit, bool includeInactive) {
    if (!includeInactive && !o->activeInHierarchy()) return;
    visit(*o);
    // The size is read again on each step, so children that the visitor appends to this object are
    // visited in the same walk.
    for (size_t i = 0; i < o->children().size(); ++i) walkObjects(o->children()[i], visit, includeInactive);
}
}  // namespace

void World::forEachObject(FunctionRef<void(SceneObject&)> visit, bool includeInactive) const {
    for (size_t i = 0; i < roots_.size(); ++i) walkObjects(roots_[i], visit, includeInactive);
}

SceneObject* World::findActive(SceneObject* o, std::string_view name) {
    // An inactive object or one about to be destroyed hides its whole subtree from the search, so
    // a matching child below it is not found either.
    if (!o->activeInHierarchy_ || o->destroyPending_) return nullptr;
    if (o->name_ == name) return o;
    for (SceneObject* c : o->children_)
        if (SceneObject* found = findActive(c, name)) return found;
    return nullptr;
}

SceneObject* World::find(std::string_view name) const {
    for (SceneObject* r : roots_)
        if (SceneObject* found = findActive(r, name)) return found;
    return nullptr;
}

std::vector<SceneObject*> World::findAll(std::string_view name) const {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.name() == name && !o.destroyed()) out.push_back(&o);
    });
    return out;
}

// Copies by saving the original to an in-memory scene document and building staged objects from
// it, the same route a scene file takes. If the build is refused, the error is logged and the
// result is null, so callers must check it.
SceneObject* World::instantiate(const SceneObject& original, SceneObject* parent) {
    SaveContext save;
    int next = 0;
    assignCopyIds(original, save, next);
    const nlohmann::json doc = {{"objects", nlohmann::json::array({saveObject(original, save)})}};
    LoadContext load("copy of '" + original.name() + "'", this);
    std::vector<SceneObject*> roots;
    try {
        roots = buildObjects(*this, doc, load);
    } catch (const SceneError& e) {
        Log::errorf("{}", e.what());
        return nullptr;
    }
    SceneObject* copy = roots.front();
    // With a parent, the copy keeps the saved local transform and so sits relative to the new
    // parent. Without one, it takes the original's position(), rotationZ() and lossyScale(),
    // because the parents that shaped those are not above the copy.
    if (!parent) {
        copy->localPosition_ = original.position();
        copy->localRotation_ = {original.localRotation_.x, original.localRotation_.y, original.rotationZ()};
        copy->localScale_ = original.lossyScale();
        copy->transformChanged();
    }
    joinScene(roots, parent);
    return copy;
}

void World::addRoot(SceneObject* o) {
    // Adding a root that is already listed keeps its place in the order, though the scene version
    // still moves on.
    if (std::find(roots_.begin(), roots_.end(), o) == roots_.end()) roots_.push_back(o);
    sceneChanged();
}

void World::removeRoot(SceneObject* o) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    sceneChanged();
}

// ------------------------------------------------------------------ scenes

bool World::loadScene(int buildIndex) {
    const SceneEntry* e = buildTable_.byIndex(buildIndex);
    if (!e) {
        Log::errorf("Scene with build index {} couldn't be loaded because it is not in the build table", buildIndex);
        return false;
    }
    // There is one slot for a pending load, so a later request in the same frame replaces this
    // one. The scene itself changes in runDestruction.
    pendingLoad_ = PendingLoad{e->path, e->index, e->name};
    return true;
}

bool World::loadScene(std::string_view name) {
    const SceneEntry* e = buildTable_.byName(name);
    if (!e) {
        Log::errorf("Scene '{}' couldn't be loaded because it is not in the build table", name);
        return false;
    }
    pendingLoad_ = PendingLoad{e->path, e->index, e->name};
    return true;
}

// Accepts a path outside the build table, which then gets index -1 and the path as its name. The
// file is not opened here, so true means only that the request was stored; a bad file shows up in
// runDestruction.
bool World::loadSceneFile(const std::string& path) {
    const SceneEntry* e = buildTable_.byPath(path);
    pendingLoad_ = PendingLoad{path, e ? e->index : -1, e ? e->name : path};
    return true;
}

void World::loadSceneNow(const std::string& path, int buildIndex, std::string name) {
    if (buildIndex < 0) {
        if (const SceneEntry* e = buildTable_.byPath(path)) {
            buildIndex = e->index;
            if (name.empty()) name = e->name;
        }
    }
    const nlohmann::json doc = readJsonFile(path);
    LoadContext ctx(path, this);
    std::vector<SceneObject*> roots = buildObjects(*this, doc, ctx);  // throws before anything changes
    // The new objects are already built but still staged, so they are not in roots_ and the unload
    // passes over them. Joining them only afterwards keeps the two scenes from mixing.
    unloadScene();
    sceneIndex_ = buildIndex;
    sceneName_ = name.empty() ? path : name;
    scenePath_ = path;
    joinScene(roots);
    Log::infof("Scene opened: {} (build index {})", sceneName_, sceneIndex_);
    // Iterates over a copy, so a listener may register another one; the newcomer is first called
    // at the next load.
    for (auto& listener : std::vector<std::function<void(Engine&)>>(sceneListeners_)) listener(owner_);
}

void World::unloadScene() {
    // The moment before the scene goes, while everything in it still stands;
    // persistent objects hear it as well.
    std::vector<Component*> leaving;
    forEachObject([&](SceneObject& o) {
        for (auto& c : o.components_)
            if (c->awoken_ && !c->removed_) leaving.push_back(c.get());
    });
    // The components were gathered beforehand because a callback may change the tree. The second
    // removed_ test skips those that an earlier callback took away.
    for (Component* c : leaving)
        if (!c->removed_) c->onSceneUnload();
    // Borrowed children go home before the loop below, which would otherwise destroy them along
    // with the scene objects they sit under.
    returnLoans([](const SceneObject& lent) { return !inPersistentTree(&lent); });
    // Copied because destroyNow erases each root from roots_ as it goes.
    for (SceneObject* r : std::vector<SceneObject*>(roots_))
        if (!r->persistent_) destroyNow(r);
    // These are raw pointers, so they are dropped before compactComponents frees the objects
    // behind them.
    pendingDestroy_.clear();
    compactComponents();
}

// ------------------------------------------------------------------ borrowed children

bool World::inPersistentTree(const SceneObject* o) {
    if (!o) return false;
    while (o->parent_) o = o->parent_;
    // Only the flag on the topmost object decides; a persistent_ flag lower in the tree has no
    // effect here.
    return o->persistent_;
}

// Must run before the move is carried out, since the loan records the parent, sibling index and
// local transform that o still has at this point.
void World::noteParentChange(SceneObject* o, SceneObject* newParent) {
    if (newParent && inPersistentTree(newParent)) {
        forgetLoan(o);  // home again, or into another persistent object
        return;
    }
    const bool leavesPersistentParent = o->parent_ && inPersistentTree(o->parent_);
    if (!leavesPersistentParent || !o->inScene_) return;
    // Moved on from one borrower to another, it still belongs to its first home.
    for (const Loan& l : loans_)
        if (l.object.handle() == o->handle_) return;
    loans_.push_back(
        {ObjectRef(o), ObjectRef(o->parent_), o->siblingIndex(), o->localPosition_, o->localRotation_, o->localScale_});
}

void World::forgetLoan(const SceneObject* o) {
    std::erase_if(loans_, [o](const Loan& l) { return l.object.handle() == o->handle_; });
}

// Settled and due loans leave loans_ first, and the moves then run from a separate list, so
// changes that a move makes to loans_ can't disturb the loop.
void World::returnLoans(FunctionRef<bool(const SceneObject& lent)> isDue) {
    if (loans_.empty()) return;
    std::vector<Loan> due;
    std::erase_if(loans_, [&](const Loan& l) {
        SceneObject* lent = resolve(l.object.handle());
        SceneObject* home = resolve(l.home.handle());
        if (!lent || !home || lent->released_ || home->released_) return true;  // nothing left to return
        if (!isDue(*lent)) return false;
        // Destroyed on purpose (or its home is going too): it goes with the scene.
        if (!lent->destroyPending_ && !home->destroyPending_) due.push_back(l);
        return true;
    });
    // Latest loan first, so that each goes back to the sibling index it left.
    for (auto it = due.rbegin(); it != due.rend(); ++it) {
        const Loan& l = *it;
        SceneObject* lent = resolve(l.object.handle());
        SceneObject* home = resolve(l.home.handle());
        lent->setParent(home, false);
        auto& sib = home->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), lent), sib.end());
        // Say A, B, C lose B (index 1) and then C (now also index 1). Returning C first gives A,
        // C, and B at 1 then gives A, B, C; the other order would end as A, C, B. The index is
        // clamped, so 5 among 3 siblings means the end.
        sib.insert(sib.begin() + std::min<std::ptrdiff_t>(std::max(l.siblingIndex, 0), std::ssize(sib)), lent);
        sceneChanged();
        // Written after setParent, so the recorded values stand whatever the move did to the local
        // transform.
        lent->localPosition_ = l.localPosition;
        lent->localRotation_ = l.localRotation;
        lent->localScale_ = l.localScale;
        lent->transformChanged();
    }
}

// ------------------------------------------------------------------ the frame

void World::setApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    Log::info(paused ? "application paused" : "application resumed");
    std::vector<Component*> hearing;
    for (Component* c : components_)
        if (c->awoken_ && c->isActiveAndEnabled()) hearing.push_back(c);
    // Checked again for each component, because one that hears the change earlier may disable or
    // remove a later one.
    for (Component* c : hearing)
        if (!c->removed_ && c->isActiveAndEnabled()) c->onApplicationPause(paused);
    for (auto& listener : std::vector<std::function<void(bool)>>(pauseListeners_)) listener(paused);
}

// Splits pendingStart_ into components that can start now and those that must keep waiting, then
// starts the first group. Components attached during a start() go into the new pendingStart_ and
// are left for a later call.
void World::runFirstFrames() {
    // Those waiting are on hidden objects or disabled (a panel not shown yet):
    // none of them can have become due unless something was enabled or shown.
    if (!startsMayBeDue_) return;
    // Cleared before any start() runs, so a component attached or enabled by one sets it again and
    // the next call walks the list.
    startsMayBeDue_ = false;
    std::vector<Component*>& due = due_;
    due.clear();
    waiting_.clear();
    for (Component* c : pendingStart_) {
        if (c->removed_) continue;
        if (c->isActiveAndEnabled())
            due.push_back(c);
        else
            waiting_.push_back(c);
    }
    // Swapping instead of copying lets both vectors keep their storage for the next call.
    std::swap(pendingStart_, waiting_);
    if (due.empty()) return;
    // A first frame may open first frames of its own (runFirstFrames again): this list is then ours alone.
    std::vector<Component*> mine;
    mine.swap(due);
    for (Component* c : mine) {
        if (c->removed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            // Hidden or disabled by a first frame before its own: it starts when shown.
            pendingStart_.push_back(c);
            continue;
        }
        c->started_ = true;
        c->start();
    }
}

void World::runUpdates() {
    // Components added meanwhile join the list's end and have their first step next frame.
    const size_t n = updaters_.size();
    // Goes by index because an update that attaches a component can make updaters_ grow and move
    // its storage, which would break iterators.
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->removed_ || !c->started_ || !c->isActiveAndEnabled()) continue;
        c->update();
    }
}

void World::runSystems(Phase phase, float dt) {
    for (auto& s : systems_)
        if (s.phase == phase) s.system->step(dt);
}

void World::addSystem(Phase phase, std::shared_ptr<System> system) { systems_.push_back({phase, std::move(system)}); }

void World::registerComponent(Component* c) {
    sceneChanged();
    components_.push_back(c);
    // Only types that declare an update enter this list, so runUpdates spends no time on the rest.
    if (c->type().updates) updaters_.push_back(c);
    pendingStart_.push_back(c);
    startsMayBeDue();
}

// The same object may be queued more than once; runDestruction skips it after the first time.
void World::requestDestroy(SceneObject* o) { pendingDestroy_.push_back(o); }

void World::requestRemove(Component* c) {
    sceneChanged();
    pendingRemove_.push_back(c);
    componentsDirty_ = true;
}

// Sends borrowed descendants home, runs the callbacks, unlinks the object and queues its memory,
// in that order. Callbacks thus still see the tree intact, and returned loans are spared both the
// callbacks and the release.
void World::destroyNow(SceneObject* o) {
    returnLoans([o](const SceneObject& lent) { return lent.isDescendantOf(o); });
    // Moments first, for the whole tree, then the memory.
    farewell(o);
    componentsDirty_ = true;
    sceneChanged();
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        o->parent_ = nullptr;
        o->transformChanged();
    } else {
        removeRoot(o);
    }
    release(o);
}

// Runs parent before children, and for each component onDisable before onDestroy. A component that
// was not enabled skips the first, and one that has not woken skips the second.
void World::farewell(SceneObject* x) {
    x->destroyPending_ = true;
    for (auto& c : x->components_) {
        if (c->removed_) continue;
        if (c->enabledCalled_) {
            // Cleared before the call, so code that checks the flag during onDisable doesn't see
            // the component as still enabled.
            c->enabledCalled_ = false;
            c->onDisable();
        }
        if (c->awoken_) c->onDestroy();
        c->removed_ = true;
        x->componentLost();
    }
    scheduler_.stopRoutinesOf(x->handle_);
    for (SceneObject* child : std::vector<SceneObject*>(x->children_)) farewell(child);
}

// Frees nothing itself: it marks the subtree and queues the handles, so pointers to these objects
// can still be read until compactComponents erases them.
void World::release(SceneObject* x) {
    for (SceneObject* child : x->children_) release(child);
    x->children_.clear();
    x->released_ = true;
    pendingRemovedObjects_.push_back(x->handle_);
}

// The order matters. Raw pointers leave the lists first, then detached components leave their
// objects, and only then is memory freed. The loop over pendingRemove_ reads c->object_, so it has
// to finish before objects_ is erased from.
void World::compactComponents() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    sceneChanged();  // memory goes: lists of the scene let go of it
    std::erase_if(components_, [](Component* c) { return c->removed_; });
    std::erase_if(updaters_, [](Component* c) { return c->removed_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->removed_; });
    // Detached components leave their objects now.
    for (Component* c : pendingRemove_) {
        auto& list = c->object_->components_;
        auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        if (it != list.end()) {
            c->object_->componentLost();
            // Ownership is parked here so that the component outlives its list entry; it is
            // destroyed at the clear below, when the lists no longer refer to it.
            removedComponents_.push_back(std::move(*it));
            list.erase(it);
        }
    }
    pendingRemove_.clear();
    for (Handle h : pendingRemovedObjects_) objects_.erase(h);
    pendingRemovedObjects_.clear();
    removedComponents_.clear();
}

bool World::isBeingReleased(const SceneObject* o) { return o->released_; }

// Repeats until no destroy request is left, frees the memory, then opens a requested scene.
// Returns true only if that scene opened; a refused file is logged and gives false.
bool World::runDestruction() {
    // Destroying may destroy more (a moment may destroy other objects).
    while (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(pendingDestroy_);
        // An object queued twice, or destroyed along with its parent earlier in the batch, is
        // already marked released and is skipped.
        for (SceneObject* o : batch)
            if (SceneObject* live = resolve(o->handle_); live && !isBeingReleased(live)) destroyNow(live);
    }
    compactComponents();

    if (!pendingLoad_) return false;
    PendingLoad load = std::move(*pendingLoad_);
    // Emptied before the load, so a scene change requested while the new scene opens stays queued
    // for the next call.
    pendingLoad_.reset();
    try {
        loadSceneNow(load.path, load.index, load.name);
        return true;
    } catch (const SceneError& e) {
        Log::errorf("Scene could not be loaded: {}", e.what());
        return false;
    }
}

}  // namespace engine
