// Lists made from a walk of the scene and kept until the scene changes, for the
// systems that would otherwise walk the whole tree every frame to find the few
// components they serve.
#pragma once

#include <cstdint>
#include <vector>

#include "core/component.h"
#include "core/world.h"

namespace engine {

/// Every component of type T (or derived) on the scene's objects, in scene order
/// (depth first, as drawn), hidden objects and disabled components included. The
/// list is made again only after World::sceneVersion() moves, so a frame in which
/// nothing joined, left or moved in the tree costs no walk.
///
/// Filter with isActiveAndEnabled() as a walk would: an object destroyed during
/// the frame stays listed, marked destroyed(), until the frame's end, and a list
/// got before a component was removed still holds it, marked removed(). Keep what
/// get() returns no longer than the frame.
template <class T>
class ComponentsInSceneOrder {
public:
    const std::vector<T*>& get(const World& world) {
        if (!made_ || version_ != world.sceneVersion()) {
            list_.clear();
            world.forEachObject(
                [this](SceneObject& o) { o.forEachComponent<T>([this](T& c) { list_.push_back(&c); }); });
            version_ = world.sceneVersion();
            made_ = true;
        }
        return list_;
    }

private:
    std::vector<T*> list_;
    uint64_t version_ = 0;
    bool made_ = false;
};

}  // namespace engine
