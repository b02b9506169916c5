#include "tasks/task_model.h"

#include <algorithm>

#include "core/scene_object.h"

namespace tasks {

void MyActionType::bind(engine::Binder<MyActionType>& b) {
    b.name("MyActionType");
    b.field("actionTypes", &MyActionType::actionTypes);
    b.field("afterCollisionTasks", &MyActionType::afterCollisionTasks);
    b.field("scenePos", &MyActionType::scenePos);
    b.field("afterCollisionPosition", &MyActionType::afterCollisionPosition);
    b.field("zRotation", &MyActionType::zRotation);
    b.field("targets", &MyActionType::targets);
}

bool MyActionType::mayBeTakenBy(const engine::SceneObject& target) const {
    if (targets.empty()) return true;
    return std::any_of(targets.begin(), targets.end(), [&](const engine::ObjectRef& t) { return t.get() == &target; });
}

void SubTaskDetails::bind(engine::Binder<SubTaskDetails>& b) {
    b.field("name", &SubTaskDetails::name);
    b.field("panel", &SubTaskDetails::panel);
    b.field("subTaskObjects", &SubTaskDetails::subTaskObjects);
    b.field("fadeScreen", &SubTaskDetails::fadeScreen);
}

}  // namespace tasks
