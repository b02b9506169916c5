#include "shell/interaction_helpers.h"

#include "core/log.h"

namespace shell {

void MyButton::bind(engine::Binder<MyButton>& b) {
    b.name("MyButton");
    b.field("targetObject", &MyButton::targetObject);
    b.field("methodName", &MyButton::methodName);
    b.field("parameterInt", &MyButton::parameterInt);
    b.op("ScaleAnim", &MyButton::ScaleAnim);
}

void MyButton::onPointerDown() {
    engine::SceneObject* target = targetObject.get();
    if (!target) {
        logErrorf("no target object for '{}'", methodName);
        return;
    }
    if (parameterInt == -1)
        target->sendMessage(methodName);
    else
        target->sendMessage(methodName, parameterInt);
}

void MyButton::ScaleAnim() { startRoutine(pressScale()); }

engine::Routine MyButton::pressScale() {
    object().setLocalScale({1.1f, 1.1f, 1});
    co_await engine::WaitSeconds{0.2f};
    object().setLocalScale({1, 1, 1});
}

void Activatebtns::bind(engine::Binder<Activatebtns>& b) {
    b.name("Activatebtns");
    b.field("Btns", &Activatebtns::Btns);
    b.op("EnableBtnz", &Activatebtns::EnableBtnz);
}

void Activatebtns::EnableBtnz() {
    if (engine::SceneObject* group = Btns.get())
        group->setActive(true);
    else
        logError("no Btns to show");
}

void DestroyFader::bind(engine::Binder<DestroyFader>& b) {
    b.name("DestroyFader");
    b.op("DestroyFadingObj", &DestroyFader::DestroyFadingObj);
}

void DestroyFader::DestroyFadingObj() { object().destroy(); }

}  // namespace shell
