// Glue that scenes put on objects: a collider that acts as a button, a group of
// buttons shown by an animation event, and a fader that removes itself.
#pragma once

#include <string>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/routine.h"
#include "core/type_registry.h"

namespace shell {

/// On a press of its object's collider, sends `methodName` to every component of
/// `targetObject`, with `parameterInt` as the argument unless it is -1.
class MyButton : public engine::Component {
public:
    engine::ObjectRef targetObject;
    std::string methodName;
    int parameterInt = -1;  ///< -1: the call carries no argument; 0 and up are sent

    void onPointerDown() override;
    /// A short press: scale 1.1 for 0.2 s, then back to 1.
    void ScaleAnim();
    static void bind(engine::Binder<MyButton>& b);

private:
    engine::Routine pressScale();
};

/// Shows a group of buttons when an animation event or a message asks.
class Activatebtns : public engine::Component {
public:
    engine::ObjectRef Btns;
    void EnableBtnz();
    static void bind(engine::Binder<Activatebtns>& b);
};

/// Removes its own object (a fader) when an animation event or a message asks.
class DestroyFader : public engine::Component {
public:
    void DestroyFadingObj();
    static void bind(engine::Binder<DestroyFader>& b);
};

}  // namespace shell
