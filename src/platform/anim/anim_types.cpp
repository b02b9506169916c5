#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/type_registry.h"
#include "platform/platform_types.h"

namespace engine {

void registerAnimTypes() {
    auto& r = TypeRegistry::global();
    r.add<Animation>();
    r.add<Animator>();
}

}  // namespace engine
