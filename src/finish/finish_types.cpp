#include "finish/finish_types.h"

#include "finish/bed_shape_handler.h"
#include "finish/finish_hints.h"
#include "finish/tween_helpers.h"
#include "finish/tap_to_eat.h"
#include "finish/topping_manager.h"
#include "core/type_registry.h"

namespace finish {

void registerFinishTypes() {
    auto& r = engine::TypeRegistry::global();
    r.add<TapToEat>();
    r.add<ToppingManager>();
    r.add<TweenMoveHelper>();
    r.add<TweenRotateHelper>();
    r.add<TweenScaleHelper>();
    r.add<BedShapeHandler>();
    r.add<FinishHints>();
}

}  // namespace finish
