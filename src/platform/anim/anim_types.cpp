#include "platform/core/type_registry.h"
#include "platform/platform_types.h"

namespace engine {

void registerAnimTypes() {}

}  // namespace engine
