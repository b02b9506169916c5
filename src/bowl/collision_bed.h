// Collision_Bed: the bed-cake scene's targets (the mixing bowl, the oven, the
// molds, the cake board); the reactions are BowlReactions' (bowl_reactions.h)
// with this scene's rules:
//
//   names       "Egg" grows on arrival; "Oven" targets bake; a pour into
//               "Mold_1" moves the growing layer to (2, 39), into "Mold_2" to
//               (0, 33); "Mold_" targets leave with the batter; "Spoone" stirs
//               ("SpooneMixing"), "Salt" ("SaltPouring"), "Egg" ("EggBreaking 1",
//               "EggBreaking 2"), "Beater" shows the mixer, always myItems[6]
//               (currentTask becomes 6). No yolk rule, no plate.
//   pours       "YeastBag", "MaidaBowl" FlourPouring; "Jug" WaterPouring;
//               "MainBowlBack_1", "MainBowlBack_2", "Pan" LiquidDrop;
//               "OilBottle" WaterDropLoop
//   elsewhere   a placement outside the oven stays hidden; the next layer is
//               current, the sequencer slides the placed object out, and
//               AddingDelay follows 0.5 s later (the next layer fades in after
//               2 s, the target slides out, then the step is done: about 4.5 s)
//   stirring    the spoon slides to local x 600 and stays; currentTask stays
//   first egg   its end switches on the collider of the object "Egg_1_Temp"
//               (the second egg), which cannot be dropped before
//
// Progress is reported to BedSceneManager::instance as subTaskCounter + 1 and
// NextTask(). The mixer is a Drag_Clamp.
//
//   { "type": "Collision_Bed", "myItems": ["yeast", "sugar", "paste", "flour", "water", "oil", "mixer", "cloth", "dough"] }
#pragma once

#include "bowl/bowl_reactions.h"

namespace bowl {

class Collision_Bed : public BowlReactions {
public:
    /// The mixer machine's fixed place in myItems.
    static constexpr int kMixerIndex = 6;
    static constexpr float kAddingDelayAfterPlacement = 0.5f;

    static void bind(engine::Binder<Collision_Bed>& b);

protected:
    const BowlRules& rules() const override;
    tasks::SceneSequencer* sceneSequencer() const override;
    void removeDrag(engine::SceneObject& other) override;
    void placedOutsideOven(engine::SceneObject& other, tasks::MyActionType& action) override;
    void stirringSpoonOut(engine::SceneObject& spoon) override;
    void firstEggDone() override;
};

}  // namespace bowl
