// NotYetSound: the answer to a tap on something that cannot be used yet, so
// that no tap of a child goes unanswered: a control whose Button is not
// interactable (the oven's door and dials before their turn, the stove knob
// before the bowl is on it, the accept button before the tick) or disabled, and
// things that take no tap at all (the oven itself, which takes the tin by a
// drag). A press and release over its object plays the soft "NotYet" unless the
// object's Button took the click; the control's own operation answers that one.
//
// Scene data:
//   { "type": "NotYetSound" }                      (sound: "NotYet" unless given)
#pragma once

#include <string>

#include "core/component.h"
#include "core/type_registry.h"

namespace audio {

class NotYetSound : public engine::Component {
public:
    std::string sound = "NotYet";  ///< a sound name of the registry

    /// Notes whether the object could take the tap as it is pressed: what the
    /// press itself does (a dial disabling itself) must not make it a "not yet".
    void onPointerDown() override;
    /// Released over the same object, a refused press plays `sound`.
    void onPointerUp() override;

    static void bind(engine::Binder<NotYetSound>& b);

private:
    bool refused_ = false;
};

}  // namespace audio
