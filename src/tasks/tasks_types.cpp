#include "tasks/tasks_types.h"

#include "core/type_registry.h"
#include "tasks/bed_scene_manager.h"
#include "tasks/indication_handler.h"
#include "tasks/sponge_scene_manager.h"
#include "tasks/step_hints.h"
#include "tasks/task_model.h"

namespace tasks {

void registerTasksTypes() {
    auto& r = engine::TypeRegistry::global();
    r.add<MyActionType>();
    r.add<IndicationHandler>();
    r.add<SpongeSceneManager>();
    r.add<BedSceneManager>();
    r.add<StepHints>();
}

}  // namespace tasks
