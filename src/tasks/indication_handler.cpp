#include "tasks/indication_handler.h"

#include "core/log.h"
#include "session/game_session.h"

namespace tasks {

void IndicationHandler::bind(engine::Binder<IndicationHandler>& b) {
    b.name("IndicationHandler");
    b.field("indication", &IndicationHandler::indication);
    b.field("currentInd", &IndicationHandler::currentInd);
    b.op("ShowIndication", &IndicationHandler::ShowIndication);
    b.op("HideIndication", &IndicationHandler::HideIndication);
}

engine::ComponentRef<IndicationHandler>& IndicationHandler::instance(engine::Engine& engine) {
    return game::session(engine).indicationHandler;
}

void IndicationHandler::awake() { instance(engine()) = this; }

void IndicationHandler::ShowIndication() {
    engine::Log::info("Indication : " + std::to_string(currentInd));
    HideIndication();
    if (currentInd < 0 || currentInd >= static_cast<int>(indication.size())) return;  // all used up
    if (engine::SceneObject* hint = indication[currentInd].get()) {
        hint->setActive(true);
    } else {
        logErrorf("indication[{}] is missing", currentInd);
    }
    // A missing hint still uses up its turn, so the later hints keep their order.
    ++currentInd;
}

void IndicationHandler::HideIndication() {
    for (const engine::ObjectRef& hint : indication)
        if (engine::SceneObject* o = hint.get()) o->setActive(false);
}

void IndicationHandler::show(engine::Engine& engine) {
    if (IndicationHandler* h = instance(engine).get())
        h->ShowIndication();
    else
        engine::Log::error("IndicationHandler: this scene has no hint handler; ShowIndication skipped");
}

void IndicationHandler::hide(engine::Engine& engine) {
    if (IndicationHandler* h = instance(engine).get())
        h->HideIndication();
    else
        engine::Log::error("IndicationHandler: this scene has no hint handler; HideIndication skipped");
}

}  // namespace tasks
