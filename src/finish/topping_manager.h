// The sponge-cake finishing scene's controller: cream, toppings, eating.
//
// The cake slides in and the first cream bowl follows. In each of two creaming
// passes the child pipes cream with the bowl's piping bag (the bowl's child 2,
// carrying DragDrop2D and a CompleteCheck that calls MaskingComplete when the
// bag has passed every check point). The end of a pass takes the bag's drag
// away, shows that pass's cream layer whole and sends the bowl off; after the
// first the cake's top part jumps into place and the second bowl comes in,
// after the second the main buttons' clip plays. A main button opens its grid of
// topping buttons; a topping button puts its sprite on the cake's topping places
// (table in GridBtnClicked). The fourth choice shows the next button, which
// turns the cake into something to eat: its sprites show only outside masks, so
// the bites of the bite surface (TapToEat) cut holes into it. The eating
// controls eat again, bake again (the recipe, through the loading scene) or open
// the store page.
//
// Scene data limits (the operations stop where one is broken, after a log line):
// toppingData has six entries, each bowl at least three children, mainGrids an
// entry per main button, and the scene a TapToEat when EatAgain is pressed.
#pragma once

#include <string>
#include <vector>

#include "finish/eating_controls.h"
#include "runtime/anim/animation.h"
#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/sprite_renderer.h"

namespace finish {

/// A topping place of the cake and the sprite each topping button puts there.
struct ToppingItems {
    std::string itemName;  ///< a label for the scene author; never read
    engine::ComponentRef<engine::SpriteRenderer> itemRenderer;
    std::vector<engine::AssetRef> itemSprites;  ///< by topping button index
    static void bind(engine::Binder<ToppingItems>& b);
};

class ToppingManager : public EatingControls {
public:
    engine::ObjectRef cakeObj;    ///< children 0 and 1: the two parts; 1 jumps on after the first pass
    engine::ObjectRef creamBowl;  ///< child 2: its piping bag
    engine::ObjectRef creamBowl2;
    /// The topping places; entries 0 and 1 are also the two passes' cream layers.
    std::vector<ToppingItems> toppingData;
    engine::ComponentRef<engine::Animation> mainBtnAnim;  ///< on the main buttons' object
    std::vector<engine::ObjectRef> mainGrids;             ///< a grid of topping buttons per main button
    engine::ObjectRef nextObj;
    engine::ObjectRef tapToEatCollider;  ///< the bite surface
    int selectedGrid = 0;
    int clickCounter = 0;
    int creamingCounter = 0;

    static constexpr engine::Vec3 kBowlRest{0.76f, 2.24f, 0};
    static constexpr engine::Vec3 kTopPartRest{0, -0.2f, 0};
    static constexpr float kOffWorldX = 5;
    static constexpr int kChoicesForNext = 4;

    void start() override;

    void MainBtnClicked(int ind);
    /// Topping `ind` of the open grid:
    ///   grid 0  sprite of place 0 on places 0 and 1 (the cream layers), visibility unchanged
    ///   grid 1  sprite of place 2 on places 2 and 3, both shown
    ///   grid 2  place 4, shown;  grid 3  place 5, shown;  other grids: nothing
    /// Every press counts towards the next button.
    void GridBtnClicked(int ind);
    /// The end of a creaming pass: the first call ends creamBowl's, later ones creamBowl2's.
    void MaskingComplete();
    /// Starts eating; the eating controls themselves are EatingControls'.
    void NextBtnClicked();
    /// Shows or hides every grid.
    void SubGridStatus(bool status);

    static void bind(engine::Binder<ToppingManager>& b);

protected:
    int recipeScene() const override;
    /// The task burst after the bites have gone.
    void ateAgain() override;

private:
    void bowlArrives(engine::SceneObject& bowl);
    void firstBowlGone();
    void secondBowlGone();
    engine::SpriteRenderer* place(size_t i, const char* what);
    bool setSprite(size_t place, size_t from, int ind);
};

}  // namespace finish
