// The bed kitchen itself: where its hand points first, that the controls whose
// own operation is silent answer a tap, that controls waiting for their turn are
// drawn whole, and that the sugar box leaves with its spoon.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/recording_audio_device.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "runtime/testing/harness.h"
#include "support/game_scene_fixture.h"
#include "tasks/bed_scene_manager.h"
#include "tasks/step_hints.h"

namespace {

using engine::SceneObject;

void descendants(SceneObject& o, std::vector<SceneObject*>& out) {
    for (SceneObject* c : o.children()) {
        out.push_back(c);
        descendants(*c, out);
    }
}

class BedKitchenTest : public testsupport::GameSceneTest {
protected:
    BedKitchenTest() {
        engine.loadSceneNow(testsupport::builtAssetsDir() + "/scenes/bed_cake.json");
        step();
    }
};

TEST_F(BedKitchenTest, TheHandPointsAtTheCardFirstAndTheCardAndTheSkipClick) {
    stepSeconds(2.6f);
    engine::SceneObject* hand = named("StepHand");
    ASSERT_TRUE(hand->activeSelf()) << "the card waits for a tap, and the hand says so";
    EXPECT_NEAR((hand->position().xy() - engine::pressPointOf(*named("RecipeCard"))).length(), 0, 1e-3);

    ASSERT_TRUE(harness.tap("RecipeCard")) << harness.lastError();
    EXPECT_EQ(rec->playsOf("Click").size(), 1u);
    EXPECT_FALSE(hand->activeSelf());
    step();
    EXPECT_FALSE(hand->activeSelf()) << "the bowl slides in: nothing to point at yet";

    ASSERT_TRUE(harness.tap("SkipBtn"));
    EXPECT_EQ(rec->playsOf("Click").size(), 2u) << "the skip control clicks, even with nothing to skip";
}

TEST_F(BedKitchenTest, ControlsThatWaitForTheirTurnAreDrawnWhole) {
    // A control that is not clickable yet is drawn faded. Those that wait (the
    // card and the star while they slide in, the stove, the oven's doors and
    // dials, the grater) are clear places to tap over their whole pictures.
    std::vector<SceneObject*> all;
    descendants(*named("Kitchen"), all);
    std::vector<std::string> waiting;
    for (SceneObject* o : all) {
        const auto* button = o->getComponent<engine::Button>();
        const auto* image = o->getComponent<engine::Image>();
        if (!button || button->interactable || !image) continue;
        SCOPED_TRACE(o->name());
        waiting.push_back(o->name());
        EXPECT_EQ(image->color.a, 0) << "drawn faded";
        std::vector<SceneObject*> below;
        descendants(*o, below);
        bool whole = false;
        for (SceneObject* c : below)
            if (const auto* art = c->getComponent<engine::Image>();
                art && art->sprite.path == image->sprite.path && art->color.a > 0 && !c->getComponent<engine::Button>())
                whole = true;
        EXPECT_TRUE(whole) << "its picture is not drawn";
    }
    for (const char* name :
         {"RecipeCard", "StoveBtn", "DoorClose", "DoorOpen", "TimerDial", "TempDial", "Grater", "DoneStar"})
        EXPECT_NE(std::find(waiting.begin(), waiting.end(), name), waiting.end())
            << name << " does not wait unclickable";
}

TEST_F(BedKitchenTest, TheSugarBoxLeavesWithItsSpoonAfterTheThirdSpoonful) {
    stepSeconds(1.3f);
    ASSERT_TRUE(harness.tap("RecipeCard")) << harness.lastError();
    stepSeconds(1.9f);
    ASSERT_TRUE(harness.tap("StoveBtn")) << harness.lastError();
    stepSeconds(2.2f);
    ASSERT_TRUE(harness.drag("YeastBag", *harness.pointOf("MainBowl"), 0.6f)) << harness.lastError();
    stepSeconds(4.6f);
    SceneObject* box = named("SugarBox");
    for (int spoonful = 0; spoonful < 3; ++spoonful) {
        ASSERT_TRUE(box->activeInHierarchy()) << "the box waits for spoonful " << spoonful + 1;
        ASSERT_TRUE(harness.drag("Sugar_Spon", {*harness.pointOf("SugarBox"), *harness.pointOf("MainBowl")}, 1.2f))
            << harness.lastError();
        stepSeconds(1.0f);
    }
    stepSeconds(1.0f);
    EXPECT_FALSE(box->activeInHierarchy()) << "the box stays in view with nothing to do";
    EXPECT_FALSE(named("Sugar_Spon")->activeInHierarchy());
    EXPECT_TRUE(named("Jug")->activeInHierarchy()) << "the water comes next";
}

}  // namespace
