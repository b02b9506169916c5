// An ingredient let go beside the bowl slides home, and its way home may cross
// the bowl: that is no delivery. In both kitchens the first ingredient is
// dropped left of the bowl (taken round it while held, so that only its way
// home crosses), then delivered from home, or caught again over the bowl.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drag/drag_behaviours.h"
#include "core/log.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/physics.h"
#include "runtime/testing/harness.h"
#include "support/game_scene_fixture.h"
#include "tasks/bed_scene_manager.h"
#include "tasks/sponge_scene_manager.h"

namespace {

using engine::Log;
using engine::SceneObject;
using engine::Vec2;

struct Kitchen {
    const char* name;
    const char* scene;
    const char* ingredient;
    bool stove;  ///< the bed kitchen's flame must be lit before its first ingredient comes
    /// Where it is carried, round the bowl, to be let go: from there the way home crosses the bowl.
    std::vector<Vec2> round;
};

const Kitchen kKitchens[] = {
    {"sponge", "/scenes/sponge_cake.json", "Flour", false, {{-2.48f, 1.25f}, {-2.48f, -2.8f}}},
    {"bed", "/scenes/bed_cake.json", "YeastBag", true, {{-2.6f, 1.48f}, {-2.6f, -4.4f}, {0.3f, -4.4f}}},
};

class ReturningDropTest : public testsupport::GameSceneTest, public ::testing::WithParamInterface<Kitchen> {
protected:
    void SetUp() override {
        const Kitchen& k = GetParam();
        engine.loadSceneNow(testsupport::builtAssetsDir() + k.scene);
        step();
        stepSeconds(1.3f);
        ASSERT_TRUE(harness.tap("RecipeCard")) << harness.lastError();
        if (k.stove) {
            stepSeconds(1.9f);
            ASSERT_TRUE(harness.tap("StoveBtn")) << harness.lastError();
            stepSeconds(2.2f);
        } else {
            stepSeconds(2.6f);
        }
        ingredient = named(k.ingredient);
        bowl = named("MainBowl");
        if (k.stove)
            seq = tasks::BedSceneManager::instance(engine).get();
        else
            seq = tasks::SpongeSceneManager::instance(engine).get();
        ASSERT_TRUE(ingredient && bowl && seq);
        home = ingredient->position().xy();
        done = seq->subTaskCounter;
    }

    bool overBowl() {
        auto* a = ingredient->getComponent<engine::Collider>();
        auto* b = bowl->getComponent<engine::Collider>();
        return a && b && engine.physics().overlaps(*a, *b);
    }

    /// Carries the ingredient round the bowl, lets go beside it, and steps the
    /// return until it is over the bowl; false if it never was.
    bool dropBesideTheBowl() {
        const Vec2 start = *harness.pointOf(GetParam().ingredient);
        harness.press(start);
        step();
        std::vector<Vec2> path{start};
        path.insert(path.end(), GetParam().round.begin(), GetParam().round.end());
        harness.moveAlong(path, 0.8f);
        step();
        EXPECT_NEAR(ingredient->position().x, path.back().x, 0.3f) << "carried there";
        EXPECT_FALSE(overBowl()) << "let go clear of the bowl";
        EXPECT_TRUE(Log::count("Yes : " + ingredient->name()) == 0) << "not touched while held";
        harness.release();
        return harness.stepUntil([&] { return overBowl(); }, 0.5f);
    }

    SceneObject* ingredient = nullptr;
    SceneObject* bowl = nullptr;
    tasks::SceneSequencer* seq = nullptr;
    Vec2 home{};
    int done = 0;
};

TEST_P(ReturningDropTest, ItsWayHomeThroughTheBowlDeliversNothingThenADeliveryFromHomeCompletes) {
    ASSERT_TRUE(dropBesideTheBowl()) << "the way home must cross the bowl for this test to mean anything";
    stepSeconds(0.6f);
    EXPECT_NEAR(ingredient->position().x, home.x, 1e-3f);
    EXPECT_NEAR(ingredient->position().y, home.y, 1e-3f);
    EXPECT_NE(ingredient->parent(), bowl);
    EXPECT_TRUE(ingredient->getComponent<drag::ReturningDrag>()) << "still the child's to drag";
    EXPECT_EQ(Log::count("Yes : " + ingredient->name()), 0);
    EXPECT_TRUE(Log::contains(ingredient->name() + " passes MainBowl on its way home"));
    stepSeconds(3.0f);
    EXPECT_EQ(seq->subTaskCounter, done) << "the step is still open";

    ASSERT_TRUE(harness.drag(ingredient->name(), *harness.pointOf("MainBowl"), 0.6f)) << harness.lastError();
    EXPECT_EQ(ingredient->parent(), bowl);
    EXPECT_TRUE(harness.stepUntil([&] { return seq->subTaskCounter == done + 1; }, 8.0f)) << "the step completes";
}

TEST_P(ReturningDropTest, CaughtAgainOverTheBowlOnItsWayHomeItIsDelivered) {
    ASSERT_TRUE(dropBesideTheBowl());
    EXPECT_EQ(Log::count("Yes : " + ingredient->name()), 0);
    // Held again where it is, without moving: the bowl it is over takes it.
    harness.press(ingredient->position().xy());
    step(2);
    EXPECT_EQ(ingredient->parent(), bowl);
    EXPECT_FALSE(ingredient->getComponent<drag::ReturningDrag>());
    harness.release();
    EXPECT_TRUE(harness.stepUntil([&] { return seq->subTaskCounter == done + 1; }, 8.0f)) << "the step completes";
}

INSTANTIATE_TEST_SUITE_P(Kitchens, ReturningDropTest, ::testing::ValuesIn(kKitchens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
