#include "bowl/bowl_types.h"

#include "platform/core/type_registry.h"

namespace bowl {

void registerBowlTypes() {}

}  // namespace bowl
