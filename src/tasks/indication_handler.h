// The scene's hint sequence: hints are shown one after another, each call of
// ShowIndication consuming the next one, so their order in `indication` must
// follow the order in which the scene asks for them.
//
// Scene data:
//   { "type": "IndicationHandler", "indication": ["hintDoor", "hintTimer", "hintTemp"] }
#pragma once

#include <vector>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace tasks {

class IndicationHandler : public engine::Component {
public:
    std::vector<engine::ObjectRef> indication;  ///< all hidden at start
    int currentInd = 0;                         ///< the next hint to show; only grows

    /// The scene's hint handler, set when it wakes.
    static engine::ComponentRef<IndicationHandler>& instance(engine::Engine& engine);

    void awake() override;

    /// Logs "Indication : <currentInd>", hides every hint, then shows the next
    /// one (none once the list is used up).
    void ShowIndication();
    /// Hides every hint; the cursor stays where it is.
    void HideIndication();

    /// Null-safe forms for callers in scenes that may have no hint handler.
    static void show(engine::Engine& engine);
    static void hide(engine::Engine& engine);

    static void bind(engine::Binder<IndicationHandler>& b);
};

}  // namespace tasks
