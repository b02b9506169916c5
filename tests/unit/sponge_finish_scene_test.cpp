// The sponge-cake finishing scene itself: every topping button of every grid
// dresses its places with a picture that exists, and each creaming pass, piped
// along its own layer, ends there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/checkout_paths.h"
#include "finish/tween_helpers.h"
#include "finish/topping_manager.h"
#include "runtime/render/atlas_manifest.h"
#include "runtime/render/line_renderer.h"
#include "runtime/render/sprite_renderer.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::SpriteRenderer;

class SpongeFinishSceneTest : public testsupport::GameSceneTest {
protected:
    SpongeFinishSceneTest() {
        engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/sponge_cake_finish.json", 5);
        step(3);
        titleEarly = named("TitlePill")->localPosition().y;
        manager = named("Toppings")->getComponent<finish::ToppingManager>();
        stepSeconds(1.6f);  // the cake and the first bowl arrive
    }
    std::string spriteOf(const std::string& name) { return named(name)->getComponent<SpriteRenderer>()->sprite.path; }
    /// Pipes along the layer under `bag`'s bowl, from left to right, holding the bag by its middle.
    void pipeAlong(const std::string& bag, float surfaceY) {
        const engine::Vec2 grip = *harness.pointOf(bag) - named(bag)->position().xy();
        ASSERT_TRUE(harness.drag(bag, {engine::Vec2{-1.5f, surfaceY} + grip, engine::Vec2{1.5f, surfaceY} + grip}, 2));
    }
    finish::ToppingManager* manager = nullptr;
    float titleEarly = 0;  ///< the title's height in its first frames
};

TEST_F(SpongeFinishSceneTest, TheTitleDropsInOnceARunAndTheCherryBobsAllTheWhile) {
    // The first visit of the run: the title came down from above and has landed.
    EXPECT_GT(titleEarly, 700) << "it started high";
    EXPECT_NEAR(named("TitlePill")->localPosition().y, 454, 0.5f);
    EXPECT_FALSE(finish::TweenMoveHelper::playTweenForOnce(engine));
    engine::SceneObject* cherry = named("BobbingCherry");
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 120; ++i) {
        step();
        low = std::min(low, cherry->localPosition().y);
        high = std::max(high, cherry->localPosition().y);
    }
    EXPECT_LT(low, 0.02f);
    EXPECT_GT(high, 0.2f) << "it bobs up and down";
    // A second visit: the title is simply there.
    engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/sponge_cake_finish.json", 5);
    step(3);
    EXPECT_NEAR(named("TitlePill")->localPosition().y, 454, 1e-3f);
}

TEST_F(SpongeFinishSceneTest, EachPassPipedAlongItsLayerEndsThereWithCreamOnIt) {
    const std::string bags[] = {"PipingBag1", "PipingBag2"};
    const char* layers[] = {"CakeBottom", "CakeTop"};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(bags[pass]);
        // The layer's top: a little above its middle.
        const float surfaceY = named(layers[pass])->position().y + 0.35f;
        const size_t linesBefore = named("CreamLines")->childCount();
        pipeAlong(bags[pass], surfaceY);
        EXPECT_EQ(manager->creamingCounter, pass + 1);
        EXPECT_GT(named("CreamLines")->childCount(), linesBefore) << "cream was piped on the way";
        stepSeconds(3.1f);  // the bowl leaves (and the top layer jumps on, the second bowl comes in)
    }
    EXPECT_FALSE(named("CreamBowl2")->activeSelf());
    EXPECT_NEAR(named("MainButtons")->localPosition().y, -548, 1) << "the main buttons rose into view";
    EXPECT_FALSE(engine::Log::contains("", engine::LogLevel::Error));
}

TEST_F(SpongeFinishSceneTest, AHeldBagPassesOverItsBowlsFrontAndDropsBackInItOnRelease) {
    engine::SceneObject* bowl = named("CreamBowl1");
    auto bagArt = [&] { return bowl->child(2)->child(0)->getComponent<SpriteRenderer>()->sortingOrder; };
    const int front = bowl->child(1)->getComponent<SpriteRenderer>()->sortingOrder;
    ASSERT_LT(bagArt(), front) << "at rest the bag stands inside its bowl";
    const engine::Vec2 at = *harness.pointOf("PipingBag1");
    // A short press and a slip of the finger: held, it is over the front; let go, back inside.
    for (int round = 0; round < 2; ++round) {
        harness.press(at);
        step(2);
        EXPECT_GT(bagArt(), front);
        harness.moveTo(at + engine::Vec2{0.1f, -0.8f});
        step(2);
        EXPECT_GT(bagArt(), front);
        harness.release();
        step(2);
        EXPECT_LT(bagArt(), front);
    }
    // The pass ends while the bag is still held: it goes back into its bowl behind the front.
    harness.press(at);
    step(2);
    manager->MaskingComplete();
    step(2);
    EXPECT_LT(bagArt(), front);
    harness.release();
    step();
    EXPECT_LT(bagArt(), front);
    EXPECT_FALSE(engine::Log::contains("", engine::LogLevel::Error));
}

TEST_F(SpongeFinishSceneTest, EveryToppingOfEveryGridDressesItsPlacesWithAPictureThatExists) {
    manager->MaskingComplete();
    stepSeconds(3.1f);
    manager->MaskingComplete();
    stepSeconds(2.4f);

    struct Grid {
        const char* button;
        int index;
        std::vector<const char*> places;
    };
    const Grid grids[] = {{"CreamBtn", 0, {"Filling", "Frosting"}},
                          {"FruitBtn", 1, {"FruitLeft", "FruitRight"}},
                          {"CentreBtn", 2, {"CentrePiece"}},
                          {"SprinklesBtn", 3, {"Sprinkles"}}};
    const auto& data = manager->toppingData;
    ASSERT_EQ(data.size(), 6u);
    const size_t feeds[] = {0, 2, 4, 5};  // the entry whose sprites each grid puts on
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.button);
        ASSERT_TRUE(harness.tap(g.button)) << harness.lastError();
        step();
        const auto& sprites = data[feeds[g.index]].itemSprites;
        ASSERT_GE(sprites.size(), 4u) << "four toppings a grid";
        for (size_t t = 0; t < sprites.size(); ++t) {
            const std::string topping = "Topping" + std::to_string(g.index) + "_" + std::to_string(t);
            ASSERT_TRUE(harness.tap(topping)) << harness.lastError();
            step();
            const auto atlas = engine::AtlasManifest::of(testsupport::builtAssetsDir());
            ASSERT_TRUE(atlas);
            EXPECT_TRUE(atlas->find(sprites[t].path)) << sprites[t].path << " is among the pictures the build made";
            for (const char* place : g.places) {
                EXPECT_EQ(spriteOf(place), sprites[t].path) << topping << " on " << place;
                EXPECT_TRUE(named(place)->activeSelf()) << place;
            }
        }
    }
    EXPECT_TRUE(named("NextBtn")->activeSelf());
    EXPECT_FALSE(engine::Log::contains("", engine::LogLevel::Error));
}

}  // namespace
