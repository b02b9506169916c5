#include "finish/finish_types.h"

#include "finish/tap_to_eat.h"
#include "platform/core/type_registry.h"

namespace finish {

void registerFinishTypes() {
    auto& r = engine::TypeRegistry::global();
    r.add<TapToEat>();
}

}  // namespace finish
