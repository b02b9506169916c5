// The base of every component. A component overrides only the moments it needs;
// the engine calls them in the frame order written in engine.cpp.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/component_kinds.h"
#include "core/operation.h"
#include "core/routine.h"
#include "core/scene_object.h"

namespace engine {

class Collider;
struct TypeInfo;

class Component {
public:
    virtual ~Component() = default;

    SceneObject& object() const { return *object_; }
    Engine& engine() const { return object_->engine(); }
    const TypeInfo& type() const { return *type_; }
    const std::string& typeName() const;
    /// A process-wide serial number; with the object handle it names the component.
    uint64_t serial() const { return serial_; }
    /// Whether this component is a T or derived from T (without a dynamic_cast).
    template <class T>
    bool is() const {
        return kinds_->is<T>(*this);
    }

    bool enabled() const { return enabled_; }
    /// Disabled components get no moments (a disabled collider neither collides
    /// nor takes the pointer; a disabled image draws nothing).
    void setEnabled(bool enabled);
    /// Enabled, attached, and its object active in the scene.
    bool isActiveAndEnabled() const {
        return enabled_ && !removed_ && object_->activeInHierarchy() && !object_->destroyed();
    }
    bool removed() const { return removed_; }

    // --- moments
    virtual void awake() {}                    ///< once, the first time the object is active in the scene
    virtual void onEnable() {}                 ///< each time it becomes active and enabled
    virtual void onDisable() {}                ///< each time it stops being active and enabled
    virtual void start() {}                    ///< once, before its first frame step
    virtual void update() {}                   ///< every frame
    virtual void onPointerDown() {}            ///< the pointer went down on this object's collider
    virtual void onPointerDrag() {}            ///< every frame while that press is held
    virtual void onPointerUp() {}              ///< the press that began on this object ended
    virtual void onTriggerEnter(Collider&) {}  ///< another trigger began to overlap ours
    virtual void onDestroy() {}                ///< the object or the component is going away
    /// The application went to the background or something (an ad) covers the
    /// game (true), and back (false). Active, enabled components hear it; while
    /// paused no frame steps, timers or tweens run (see Engine::setApplicationPaused).
    virtual void onApplicationPause(bool /*paused*/) {}
    /// The component's scene is about to unload: every component of the scene
    /// that has woken hears this before any of them is disabled or destroyed.
    /// Components of persistent objects hear it too, as the scene around them
    /// goes (they stay): the moment to stop what must not run on into the next.
    virtual void onSceneUnload() {}

    // --- operations by name
    /// Calls a bound operation of this component. Logs and returns false when the
    /// name is unknown or the argument does not fit.
    bool call(std::string_view op, const Arg& arg = {});
    bool hasOperation(std::string_view op) const;
    /// Calls operation `op` after `seconds` of game time (while the object lives).
    void invoke(std::string op, float seconds, Arg arg = {});
    /// Cancels pending delayed calls of `op` (all of them when op is empty).
    void cancelInvoke(std::string_view op = {});
    /// Starts a timed routine owned by this component's object.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    // --- run-time errors
    /// Writes an error line that names this component: "<Type> on '<object>': <what>".
    /// Components report their own faults (missing fields, refused requests) this way.
    void logError(std::string_view what) const;
    template <class... Args>
    void logErrorf(fmt::format_string<Args...> f, Args&&... args) const {
        logError(fmt::format(f, std::forward<Args>(args)...));
    }

private:
    friend class SceneObject;
    friend class World;
    friend class TypeRegistry;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const ComponentKinds* kinds_ = nullptr;  // type_'s, at hand for the inline lookups
    uint64_t serial_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool removed_ = false;
};

/// A generation-checked reference to a component of type T.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(const T* c) {  // NOLINT: implicit on purpose
        if (c) {
            object_ = ObjectRef(&c->object());
            serial_ = c->serial();
        }
    }
    T* get() const {
        SceneObject* o = object_.get();
        if (!o) return nullptr;
        // The component found last stays valid until one leaves the object: a
        // clip or a player asks every frame, without walking the list.
        if (found_ && foundAt_ == o->componentsStamp()) return found_;
        found_ = nullptr;
        for (const auto& c : o->components()) {
            if (c->serial() != serial_ || c->removed()) continue;
            if (!c->is<T>()) return nullptr;
            found_ = static_cast<T*>(c.get());
            foundAt_ = o->componentsStamp();
            return found_;
        }
        return nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    SceneObject* object() const { return object_.get(); }

private:
    ObjectRef object_;
    uint64_t serial_ = 0;
    mutable T* found_ = nullptr;
    mutable uint64_t foundAt_ = 0;  // the object's componentsStamp() when found_ was found
};

}  // namespace engine

// --- SceneObject's component templates (they need Component complete)
namespace engine {

template <class T>
T* SceneObject::addComponent() {
    return static_cast<T*>(addComponentOfType(typeid(T)));
}

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->removed() && c->is<T>()) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->removed() && c->is<T>()) out.push_back(static_cast<T*>(c.get()));
    return out;
}

template <class T, class F>
void SceneObject::forEachComponent(F&& visit) const {
    for (const auto& c : components_)
        if (!c->removed() && c->is<T>()) visit(*static_cast<T*>(c.get()));
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (SceneObject* child : children_)
        if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

/// Calls `moment` on each component of `o` that is active and enabled at the
/// moment of its call: an earlier one may disable or remove a later one.
template <class F>
void forEachActiveComponent(SceneObject* o, F&& moment) {
    if (!o) return;
    std::vector<Component*> comps;
    comps.reserve(o->components().size());
    for (const auto& c : o->components()) comps.push_back(c.get());
    for (Component* c : comps)
        if (!c->removed() && c->isActiveAndEnabled()) moment(*c);
}

}  // namespace engine
