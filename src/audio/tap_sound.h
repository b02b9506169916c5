// TapSound: the sound a control makes when it is tapped, for controls whose own
// operation is silent (the recipe card, the done star, the home and skip
// buttons). The control's click binding calls Play on its own object; the sound
// comes from the registry of the whole run, whichever scene loaded it.
//
// Scene data:
//   { "type": "TapSound", "sound": "Click" }
//   { "type": "Button", "onClick": [ { "target": "card", "op": "PlayTapSound" }, ... ] }
#pragma once

#include <string>

#include "core/component.h"
#include "core/type_registry.h"

namespace audio {

class TapSound : public engine::Component {
public:
    std::string sound = "Click";  ///< a sound name of the registry

    /// Plays `sound` through AudioManager::instance.
    void PlayTapSound();

    static void bind(engine::Binder<TapSound>& b);
};

}  // namespace audio
