#include "bowl/bowl_types.h"

#include "bowl/collision_bed.h"
#include "bowl/collision_sponge.h"
#include "bowl/completion_triggers.h"
#include "core/type_registry.h"

namespace bowl {

void registerBowlTypes() {
    auto& r = engine::TypeRegistry::global();
    r.add<Collision_Sponge>();
    r.add<Collision_Bed>();
    r.add<CompleteCheck>();
    r.add<TempCollision_Bed1>();
    r.add<CustumAnimationCompleted>();
}

}  // namespace bowl
