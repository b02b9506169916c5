#include "drag/drag_types.h"

#include "platform/core/type_registry.h"

namespace drag {

void registerDragTypes() {}

}  // namespace drag
