// The bed kitchen itself: where its hand points first, and that the controls
// whose own operation is silent answer a tap.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/recording_audio_device.h"
#include "platform/testing/harness.h"
#include "support/game_scene_fixture.h"
#include "tasks/bed_scene_manager.h"
#include "tasks/step_hints.h"

namespace {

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

}  // namespace
