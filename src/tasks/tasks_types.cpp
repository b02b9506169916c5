#include "tasks/tasks_types.h"

#include "platform/core/type_registry.h"

namespace tasks {

void registerTasksTypes() {}

}  // namespace tasks
