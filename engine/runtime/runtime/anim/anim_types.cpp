/*
 * Adds Animation and Animator to the global type registry when registerAnimTypes is called.
 */
#include "runtime/anim/animation.h"
#include "runtime/anim/animator.h"
#include "core/type_registry.h"
#include "runtime/platform_types.h"

namespace engine {

void registerAnimTypes() {
    auto& r = TypeRegistry::global();
    r.add<Animation>();
    r.add<Animator>();
}

}  // namespace engine
