#include "shell/scene_messages.h"

#include <vector>

#include "core/component.h"
#include "runtime/engine.h"
#include "core/scene_object.h"

namespace shell {

int tellScene(engine::Engine& engine, std::string_view op, const engine::Arg& arg) {
    // Listeners first, calls after: an operation may change the scene it was found in.
    std::vector<engine::ComponentRef<engine::Component>> listeners;
    engine.forEachObject(
        [&](engine::SceneObject& o) {
            for (const auto& c : o.components())
                if (!c->removed() && c->hasOperation(op)) listeners.emplace_back(c.get());
        },
        /*includeInactive=*/false);
    int reached = 0;
    for (const auto& ref : listeners)
        if (engine::Component* c = ref.get(); c && !c->removed() && c->call(op, arg)) ++reached;
    return reached;
}

}  // namespace shell
