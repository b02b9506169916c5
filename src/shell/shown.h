// Showing and hiding a scene object that a component names in its scene data:
// an object the scene lacks (or has since released) is simply left alone.
#pragma once

#include "core/scene_object.h"

namespace shell {

inline void setShown(const engine::ObjectRef& ref, bool shown) {
    if (engine::SceneObject* o = ref.get()) o->setActive(shown);
}

}  // namespace shell
