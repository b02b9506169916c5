// A scene object: a named node of the scene graph with an active flag, a
// transform (parent, ordered children, local position / rotation / scale and
// their world forms) and components.
//
// Index:
//   identity and activity   name(), setActive(), activeInHierarchy()
//   hierarchy               parent(), children(), setParent(), setAsFirstSibling()
//   transform               localPosition(), position(), localRotation(), localScale()
//   components              addComponent<T>(), getComponent<T>(), removeComponent()
//   messages                sendMessage()
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/handle.h"
#include "core/math.h"
#include "core/operation.h"

namespace engine {

class Component;
class Engine;
class World;
struct TypeInfo;

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return engine_; }
    /// The world the object lives in: the object half of its engine.
    World& world() const { return home_; }
    Handle handle() const { return handle_; }

    // --- identity and activity
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// The object's own flag.
    bool activeSelf() const { return activeSelf_; }
    /// Its own flag and every parent's.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object; components of objects that become active in the
    /// scene get their wake (first time) and becoming-active moments.
    void setActive(bool active);
    /// Survives scene changes (only meaningful on a root object; re-parents to root).
    void markPersistent();
    bool persistent() const { return persistent_; }
    /// Deferred destruction at the end of the frame (children too).
    void destroy();
    bool destroyed() const { return destroyPending_; }

    // --- hierarchy
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    size_t childCount() const { return children_.size(); }
    /// Re-parents (nullptr: to the scene root). keepWorld keeps the world transform.
    void setParent(SceneObject* parent, bool keepWorld = true);
    void setAsFirstSibling();
    void setAsLastSibling();
    int siblingIndex() const;
    /// Depth-first search of the descendants (not this object) by exact name.
    SceneObject* findChild(std::string_view name) const;
    bool isDescendantOf(const SceneObject* ancestor) const;

    // --- transform. Rotations are Euler angles in degrees; only z turns a 2D sprite.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        transformChanged();
    }
    Vec3 localRotation() const { return localRotation_; }
    void setLocalRotation(Vec3 r) {
        if (r == localRotation_) return;
        localRotation_ = r;
        transformChanged();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        if (s == localScale_) return;
        localScale_ = s;
        transformChanged();
    }

    /// World position (x, y through the parents' 2D transforms; z summed).
    Vec3 position() const;
    void setPosition(Vec3 world);
    /// World z rotation in degrees.
    float rotationZ() const;
    /// World scale, ignoring shear (x, y from the parents' matrices).
    Vec3 lossyScale() const;
    /// Local-to-world 2D matrix; kept until this object or a parent moves.
    const Affine2D& worldMatrix() const;
    /// New (unique in the process) whenever worldMatrix() is worked out again:
    /// a system that kept something made from it (a collider's placed shape)
    /// asks worldMatrix() and compares this with what it kept.
    uint64_t worldStamp() const { return worldStamp_; }
    float worldZ() const;

    // --- components
    template <class T>
    T* addComponent();
    Component* addComponent(const TypeInfo& type);
    /// First live component of type T (or derived), enabled or not.
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    /// Calls `visit(T&)` for each live component of type T (or derived), without
    /// making a list; the visitor must not add or remove components.
    template <class T, class F>
    void forEachComponent(F&& visit) const;
    /// First T on this object or its descendants, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    /// Detaches the component at once (it gets no further moments; a pointer drag
    /// through it ends here); the memory goes at the end of the frame.
    void removeComponent(Component* component);
    template <class T>
    void removeComponent() {
        if (T* c = getComponent<T>()) removeComponent(c);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Unique to this object in the process, and new whenever a component is
    /// removed from it (marked removed, or its memory freed): a pointer to one of
    /// its components found before is still good while this reads the same.
    uint64_t componentsStamp() const { return componentsStamp_; }

    // --- messages
    /// Calls operation `op` on every component that has it. With no receiver an
    /// error line is logged and nothing else happens. Returns the number reached.
    int sendMessage(std::string_view op, const Arg& arg = {});

private:
    friend class World;
    void refreshActiveInHierarchy(bool parentActive);
    /// The local transform or the parent changed: the cached world matrices of
    /// this object and its descendants are stale. (A valid cache implies valid
    /// caches all the way up, so the walk stops at the first stale one.)
    void transformChanged();
    Component* addComponentOfType(std::type_index type);
    void attachComponent(std::unique_ptr<Component> c);

    World& home_;
    Engine& engine_;  // home_'s, kept for the components that reach it every frame
    Handle handle_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins the scene
    bool inScene_ = false;
    bool destroyPending_ = false;
    bool persistent_ = false;
    bool released_ = false;  // destroyed; its memory goes at the end of the frame
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Vec3 localPosition_{};
    Vec3 localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Affine2D world_{};
    mutable bool worldValid_ = false;
    mutable uint64_t worldStamp_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    /// A component left: pointers found before may be stale.
    void componentLost() { componentsStamp_ = nextStamp(); }
    static uint64_t nextStamp();
    uint64_t componentsStamp_ = nextStamp();
};

/// A generation-checked reference to a scene object; resolves to nullptr once
/// the object is gone. It resolves through the engine that made the object, so
/// it must not be read after that engine is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const SceneObject* object);  // NOLINT: implicit on purpose
    SceneObject* get() const;
    SceneObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return handle_ == o.handle_; }
    Handle handle() const { return handle_; }

private:
    World* world_ = nullptr;
    Handle handle_;
};

}  // namespace engine
