// Trigger colliders. They follow their object's world transform (position,
// z rotation, scale). Two enabled colliders of active objects that begin to
// overlap give both objects a trigger-enter moment, once per new overlap. The
// collider under the pointer receives pointer down, drag and up.
#pragma once

#include "core/component.h"

namespace engine {

template <class T>
class Binder;

class Collider : public Component {
public:
    Vec2 offset{};  ///< centre, in the object's local space
    bool isTrigger = true;
};

class BoxCollider : public Collider {
public:
    Vec2 size{1, 1};  ///< in the object's local units (scaled by its world scale)
    static void bind(Binder<BoxCollider>& b);
};

class CircleCollider : public Collider {
public:
    float radius = 0.5f;  ///< scaled by the larger of the object's world x/y scale
    static void bind(Binder<CircleCollider>& b);
};

}  // namespace engine
