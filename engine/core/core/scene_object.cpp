/*
 * Keeps one node of the scene tree consistent: its place among parent and siblings, its cached
 * world matrix, its components and whether it is active. Activity reaches components as awake(),
 * onEnable() and onDisable(), paired by awoken_ and enabledCalled_. Those callbacks may change the
 * object or the tree, so the loops that make them run over copies. Destroying and removing only
 * mark and queue here; the world does the rest.
 */
#include "core/scene_object.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/component.h"
#include "core/world.h"
#include "core/log.h"
#include "core/type_registry.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : home_(world), engine_(world.engine()), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

// ---------------------------------------------------------------- activity

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (inScene_) refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Applies a change of flag, parent or scene membership downwards. If the result is unchanged the
// subtree needs nothing, because children look only at this result and their own state.
void SceneObject::refreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && inScene_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Moments may change the component list or the hierarchy: walk copies.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    if (now) {
        for (Component* c : comps) {
            // An awake() or onEnable() earlier in the loop may have removed this component, hidden
            // the object or destroyed it, so the state is read afresh for each one and again after
            // its own awake().
            if (c->removed_ || destroyPending_ || !activeInHierarchy_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            if (c->enabled_ && !c->enabledCalled_ && !c->removed_ && !destroyPending_ && activeInHierarchy_) {
                c->enabledCalled_ = true;
                home_.startsMayBeDue();
                c->onEnable();
            }
        }
    } else {
        // No test of removed_ is needed: removeComponent() has already cleared enabledCalled_.
        for (Component* c : comps) {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
        home_.scheduler().stopRoutinesOf(handle_);
    }
    // The children get the current flag, not now, because a callback may have flipped it; a child
    // that was moved elsewhere meanwhile is left to its new parent.
    const std::vector<SceneObject*> kids = children_;
    for (SceneObject* child : kids)
        if (child->parent_ == this) child->refreshActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::markPersistent() {
    // Only a root can be persistent; setParent() clears the mark when an object gets a parent.
    if (parent_) setParent(nullptr, true);
    persistent_ = true;
    home_.forgetLoan(this);  // its own home now
}

void SceneObject::destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    home_.requestDestroy(this);
}

// ---------------------------------------------------------------- hierarchy

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->isDescendantOf(this))) {
        Log::errorf("cannot make '{}' a child of its own descendant '{}'", name_, newParent->name_);
        return;
    }
    home_.noteParentChange(this, newParent);
    // Both are taken while the old parent is still linked. The matrix is a copy, since the cached
    // one is remade after the move.
    const Affine2D world = worldMatrix();
    const float wz = worldZ();

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (inScene_) {
        home_.removeRoot(this);
    }
    parent_ = newParent;
    home_.sceneChanged();
    if (parent_) {
        parent_->children_.push_back(this);
        persistent_ = false;
    } else if (inScene_) {
        home_.addRoot(this);
    }

    if (keepWorld) {
        const Affine2D parentWorld = parent_ ? parent_->worldMatrix() : Affine2D{};
        // Solves world = parentWorld * local, then splits local: the lengths of (a, b) and (c, d)
        // give the scale, the direction of (a, b) the rotation. A mirror is put on y: a = -1, d =
        // 1 has det -1 and becomes rotation 180 with scale (1, -1), the same matrix. z merely
        // adds, so world z 5 under a parent at 2 gives 3.
        const Affine2D local = parentWorld.inverse() * world;
        const float det = local.a * local.d - local.b * local.c;
        const float sx = std::sqrt(local.a * local.a + local.b * local.b);
        float sy = std::sqrt(local.c * local.c + local.d * local.d);
        if (det < 0) sy = -sy;
        const float rot = std::atan2(local.b, local.a) / kDegToRad;
        localPosition_ = {local.tx, local.ty, wz - (parent_ ? parent_->worldZ() : 0.0f)};
        localRotation_.z = rot;
        localScale_.x = sx;
        localScale_.y = sy;
    }
    transformChanged();
    if (inScene_) refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::setAsFirstSibling() {
    auto& sib = parent_ ? parent_->children_ : home_.roots_;
    auto it = std::find(sib.begin(), sib.end(), this);
    // Moves the object to the front and keeps the others in order: C in A, B, C gives C, A, B. A
    // parentless object outside the scene is not in roots_, so nothing is rotated.
    if (it != sib.end()) std::rotate(sib.begin(), it, it + 1);
    home_.sceneChanged();
}

void SceneObject::setAsLastSibling() {
    auto& sib = parent_ ? parent_->children_ : home_.roots_;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it != sib.end()) std::rotate(it, it + 1, sib.end());
    home_.sceneChanged();
}

int SceneObject::siblingIndex() const {
    const auto& sib = parent_ ? parent_->children_ : home_.roots_;
    auto it = std::find(sib.begin(), sib.end(), this);
    return it == sib.end() ? -1 : static_cast<int>(it - sib.begin());
}

// Depth first: a match below the first child wins over a direct child further on. The object
// itself is not tested.
SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->name_ == name) return c;
        if (SceneObject* d = c->findChild(name)) return d;
    }
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

// ---------------------------------------------------------------- transform

const Affine2D& SceneObject::worldMatrix() const {
    if (!worldValid_) {
        const Affine2D local = Affine2D::trs(localPosition_.xy(), localRotation_.z, localScale_.xy());
        world_ = parent_ ? parent_->worldMatrix() * local : local;
        worldValid_ = true;
        worldStamp_ = nextStamp();
    }
    return world_;
}

void SceneObject::transformChanged() {
    // An invalid matrix has no valid one below it, because a child's is made only through its
    // parent's; so the walk can stop here.
    if (!worldValid_) return;
    worldValid_ = false;
    for (SceneObject* c : children_) c->transformChanged();
}

float SceneObject::worldZ() const { return localPosition_.z + (parent_ ? parent_->worldZ() : 0.0f); }

Vec3 SceneObject::position() const {
    const Vec2 p = parent_ ? parent_->worldMatrix().apply(localPosition_.xy()) : localPosition_.xy();
    return {p, worldZ()};
}

void SceneObject::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    const Vec2 local = parent_->worldMatrix().inverse().apply(world.xy());
    setLocalPosition({local, world.z - parent_->worldZ()});
}

float SceneObject::rotationZ() const {
    const Affine2D m = worldMatrix();
    return std::atan2(m.b, m.a) / kDegToRad;
}

Vec3 SceneObject::lossyScale() const {
    const Affine2D m = worldMatrix();
    // The same split as in setParent(): a scale of (-2, 3) reads back as (2, -3), with the half
    // turn in rotationZ().
    const float det = m.a * m.d - m.b * m.c;
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    if (det < 0) sy = -sy;
    float sz = localScale_.z;
    for (const SceneObject* p = parent_; p; p = p->parent_) sz *= p->localScale_.z;
    return {std::sqrt(m.a * m.a + m.b * m.b), sy, sz};
}

// ---------------------------------------------------------------- components

Component* SceneObject::addComponentOfType(std::type_index type) {
    return addComponent(TypeRegistry::global().requireType(type));
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    // Set before attaching, since awake() may run inside attachComponent() and ask for the type.
    c->type_ = &type;
    c->kinds_ = &type.kinds;
    Component* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

void SceneObject::attachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->serial_ = home_.nextComponentSerial();
    components_.push_back(std::move(c));
    home_.registerComponent(raw);
    // On an active object the component wakes before addComponent() returns; otherwise
    // refreshActiveInHierarchy() wakes it when the object becomes active.
    if (activeInHierarchy_ && !destroyPending_) {
        raw->awoken_ = true;
        raw->awake();
        if (raw->enabled_ && !raw->removed_ && activeInHierarchy_) {
            raw->enabledCalled_ = true;
            raw->onEnable();
        }
    }
}

void SceneObject::removeComponent(Component* component) {
    if (!component || component->removed_ || component->object_ != this) return;
    if (component->enabledCalled_) {
        component->enabledCalled_ = false;
        component->onDisable();
    }
    component->onDestroy();
    component->removed_ = true;
    componentLost();
    home_.scheduler().stopRoutines(*component);
    // The component stays in components_ until the world carries out the request, which is why the
    // loops over components test removed_.
    home_.requestRemove(component);
}

// ---------------------------------------------------------------- messages

int SceneObject::sendMessage(std::string_view op, const Arg& arg) {
    std::vector<Component*> comps;
    for (auto& c : components_)
        if (!c->removed_ && c->type().hasOperation(op)) comps.push_back(c.get());
    if (comps.empty()) {
        Log::errorf("SendMessage {} has no receiver! (object '{}')", op, name_);
        return 0;
    }
    int reached = 0;
    for (Component* c : comps)
        if (!c->removed_ && c->call(op, arg)) ++reached;
    return reached;
}

// ---------------------------------------------------------------- references

uint64_t SceneObject::nextStamp() {
    // Across engines too: an object of a later engine never reads as one of an earlier one.
    // The same count serves the world matrices' stamps.
    static std::atomic<uint64_t> next{0};
    // Starts at 1, so 0 is no stamp. Relaxed order is enough, because the numbers need only be
    // distinct.
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

ObjectRef::ObjectRef(const SceneObject* object)
    : world_(object ? &object->world() : nullptr), handle_(object ? object->handle() : Handle{}) {}

SceneObject* ObjectRef::get() const { return world_ ? world_->resolve(handle_) : nullptr; }

}  // namespace engine
