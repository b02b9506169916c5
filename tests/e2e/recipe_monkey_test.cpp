// The recipe monkey over both recipes: a few seeded clumsy children, each of
// whom gets everything wrong a few times before getting it right, must all reach
// the finishing scene without the recipe skipping a step. (sprinkle_monkey runs
// many more seeds.)
#include <gtest/gtest.h>

#include "monkey/recipe_monkey.h"
#include "monkey/recipes.h"
#include "support/game_scene_fixture.h"

namespace {

class RecipeMonkey : public testsupport::GameSceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RecipeMonkey() { monkey::setUp(engine, testsupport::builtAssetsDir()); }
};

TEST_P(RecipeMonkey, ClumsySpongeBakeReachesTheFinishingScene) {
    const monkey::MonkeyResult r = monkey::play(engine, monkey::spongeRecipe(), GetParam());
    EXPECT_TRUE(r.finished) << r.summary();
    EXPECT_TRUE(r.skipped.empty()) << r.summary();
    EXPECT_EQ(engine.currentSceneIndex(), 5) << r.summary();
    EXPECT_GT(r.wrongMoves, r.rightMoves) << "the monkey must be clumsy to prove anything: " << r.summary();
}

TEST_P(RecipeMonkey, ClumsyBedBakeReachesTheFinishingScene) {
    const monkey::MonkeyResult r = monkey::play(engine, monkey::bedRecipe(), GetParam());
    EXPECT_TRUE(r.finished) << r.summary();
    EXPECT_TRUE(r.skipped.empty()) << r.summary();
    EXPECT_EQ(engine.currentSceneIndex(), 3) << r.summary();
    EXPECT_GT(r.wrongMoves, r.rightMoves) << "the monkey must be clumsy to prove anything: " << r.summary();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecipeMonkey, ::testing::Values(1u, 2u, 3u, 4u));

TEST_F(RecipeMonkey, SaysWhereTheRecipeStoodWhenItCannotGoOn) {
    monkey::Recipe r = monkey::spongeRecipe();
    r.moves.erase("Knife");  // nobody knows what to do with the knife
    monkey::MonkeyOptions o;
    o.stuckSeconds = 40;
    const monkey::MonkeyResult result = monkey::play(engine, r, 1, o);
    EXPECT_FALSE(result.finished);
    EXPECT_NE(result.failure.find("stood still for 40 s at main task 1, sub-task 6 ('Knife')"), std::string::npos)
        << result.summary();
    EXPECT_NE(result.summary().find("FAILED"), std::string::npos);
}

}  // namespace
