// The eating controls that both finishing scenes end in: eat again, bake again
// and rate us. EatingControls is the core BedShapeHandler and ToppingManager
// share; a scene's controller names the recipe scene to bake again and may add
// to eating again (the sponge cake's task burst).
//
// Every tap plays "Click". Eating again needs the scene's active TapToEat (the
// bite surface); a scene without one logs it and the tap does nothing more.
// Rating goes through the grown-ups' gate to this app's store page.
#pragma once

#include "core/component.h"
#include "core/type_registry.h"

namespace finish {

class EatingControls : public engine::Component {
public:
    /// Takes the bites away (TapToEat::ResetData); "Click" with PlayShot.
    void EatAgain();
    /// The recipe scene again, through the loading scene; "Click" with PlayShot.
    void RePlay();
    /// "Click" with PlayShot, then the store page behind the grown-ups' gate.
    void RateGame();

protected:
    /// The build index of the recipe scene that RePlay loads.
    virtual int recipeScene() const = 0;
    /// After the bites have been taken away and the click played.
    virtual void ateAgain() {}

    template <class T>
    static void bindEatingControls(engine::Binder<T>& b) {
        b.op("EatAgain", &EatingControls::EatAgain);
        b.op("RePlay", &EatingControls::RePlay);
        b.op("RateGame", &EatingControls::RateGame);
    }
};

}  // namespace finish
