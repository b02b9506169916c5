// The sponge-cake finishing controller: the cake and bowls coming and going,
// the end of each creaming pass, the topping table, eating and its controls.
#include <gtest/gtest.h>

#include "drag/line_drawing.h"
#include "finish/tap_to_eat.h"
#include "finish/topping_manager.h"
#include "runtime/physics/collider.h"
#include "runtime/services/url_opener.h"
#include "support/gate_answers.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::MaskInteraction;
using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;

class ToppingManagerTest : public testsupport::GameSceneTest {
protected:
    ToppingManagerTest() {
        engine.services().urls = urls;
        engine.loadSceneNow(testsupport::fixture("finish/toppings.json"));
        step();
        manager = named("Toppings")->getComponent<finish::ToppingManager>();
    }
    SpriteRenderer* sprite(const char* name) { return named(name)->getComponent<SpriteRenderer>(); }
    static void expectNear(Vec3 got, Vec3 want, const char* what) {
        EXPECT_NEAR((got - want).length(), 0, 2e-3f) << what << ": (" << got.x << ", " << got.y << ", " << got.z << ")";
    }
    /// Both bowls' arrival and the first pass's end, up to the second bowl at rest.
    void throughFirstPass() {
        stepSeconds(1.6f);
        manager->MaskingComplete();
        stepSeconds(3.1f);
    }

    std::shared_ptr<engine::RecordingUrlOpener> urls = std::make_shared<engine::RecordingUrlOpener>();
    finish::ToppingManager* manager = nullptr;
};

TEST_F(ToppingManagerTest, TheCakeSlidesInInASecondAndTheFirstBowlHalfASecondLater) {
    EXPECT_TRUE(rec->wasPlayed("SelectionChange")) << "at the very start";
    EXPECT_TRUE(rec->wasPlayed("MainParticle"));
    SceneObject* cake = named("Cake");
    SceneObject* bowl = named("CreamBowl1");
    stepSeconds(0.5f - engine::kFrameStep);
    EXPECT_NEAR(cake->position().x, -3, 0.01f) << "linearly";
    stepSeconds(0.5f);
    EXPECT_NEAR(cake->position().x, 0, 1e-4f);
    EXPECT_NEAR(bowl->localPosition().x, 6, 0.2f) << "the bowl only now sets off";
    stepSeconds(0.5f);
    expectNear(bowl->localPosition(), finish::ToppingManager::kBowlRest, "first bowl at rest");
}

TEST_F(ToppingManagerTest, DraggingTheBagOverEveryCheckPointEndsThePassMidDrag) {
    stepSeconds(1.6f);
    SceneObject* bag = named("PipingBag1");
    harness.press(bag->position().xy());
    step();
    for (Vec2 p : {Vec2{-1.24f, -0.26f}, Vec2{-0.04f, -0.26f}, Vec2{1.16f, -0.26f}}) {
        harness.moveTo(p);
        step(3);
    }
    EXPECT_EQ(manager->creamingCounter, 1);
    EXPECT_TRUE(engine::Log::contains("Message Sent"));
    EXPECT_EQ(bag->getComponent<drag::DragDrop2D>(), nullptr) << "the bag can no longer draw";
    EXPECT_EQ(bag->getComponent<engine::Collider>(), nullptr) << "nor be dragged";
    EXPECT_FALSE(rec->isSounding("Creaming"));
    EXPECT_GE(named("CreamLines")->childCount(), 1u) << "cream was piped on the way";
    harness.moveTo({2, 0});
    step(2);
    harness.release();
    step();
    stepSeconds(0.5f);
    expectNear(bag->localPosition(), {0, 0, 0}, "glided home; the drag left with its component");
}

TEST_F(ToppingManagerTest, EachPassUnmasksItsOwnLayerAndTheBowlsAndTopPartFollowInOrder) {
    stepSeconds(1.6f);
    SceneObject* bowl1 = named("CreamBowl1");
    SceneObject* bowl2 = named("CreamBowl2");
    SceneObject* top = named("Top");
    SceneObject* bag = named("PipingBag1");
    bag->setLocalPosition({-1, -2.5f, 0});
    manager->MaskingComplete();
    EXPECT_EQ(sprite("Filling")->maskInteraction, MaskInteraction::None);
    EXPECT_EQ(sprite("Frosting")->maskInteraction, MaskInteraction::VisibleInsideMask);

    stepSeconds(0.5f);
    expectNear(bag->localPosition(), {0, 0, 0}, "the bag glides home in half a second");
    EXPECT_TRUE(bowl1->activeSelf());
    stepSeconds(1);
    EXPECT_NEAR(bowl1->position().x, 5, 1e-3f);
    EXPECT_FALSE(bowl1->activeSelf()) << "gone when it arrives at x 5";
    EXPECT_FALSE(bowl2->activeSelf()) << "the second bowl waits for the jump";
    stepSeconds(0.5f);
    EXPECT_GT(top->position().y, 2.5f) << "a jump of power 5";
    stepSeconds(0.5f);
    expectNear(top->position(), finish::ToppingManager::kTopPartRest, "on the cake after one second");
    EXPECT_TRUE(bowl2->activeSelf());
    stepSeconds(0.5f);
    expectNear(bowl2->localPosition(), finish::ToppingManager::kBowlRest, "the second bowl at rest");

    auto* buttons = named("MainButtons")->getComponent<engine::Animation>();
    manager->MaskingComplete();
    EXPECT_EQ(sprite("Frosting")->maskInteraction, MaskInteraction::None);
    stepSeconds(1.5f);
    EXPECT_FALSE(bowl2->activeSelf());
    EXPECT_TRUE(buttons->isPlaying());
    EXPECT_TRUE(rec->isSounding("Particles"));
    EXPECT_EQ(rec->playsOf("Particles").size(), 1u) << "the task particles find it already playing";
    EXPECT_TRUE(rec->wasPlayed("Cheer1") || rec->wasPlayed("Cheer2") || rec->wasPlayed("Cheer3"));
}

TEST_F(ToppingManagerTest, ToppingButtonsFillTheirPlacesAndTheFourthChoiceShowsNext) {
    throughFirstPass();
    struct Case {
        int grid, ind;
        std::vector<const char*> shown;  // places that show afterwards
        bool next;
    };
    const Case cases[] = {
        {1, 1, {"PlaceLeft", "PlaceRight"}, false},
        {0, 1, {"PlaceLeft", "PlaceRight"}, false},
        {4, 0, {"PlaceLeft", "PlaceRight"}, false},  // a grid that feeds nothing still counts
        {3, 0, {"PlaceLeft", "PlaceRight", "PlaceSprinkles"}, true},
        {2, 0, {"PlaceLeft", "PlaceRight", "PlaceSprinkles", "PlaceCentre"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << c.grid);
        named("Grid2")->setActive(true);
        manager->MainBtnClicked(c.grid);
        for (int g = 0; g < 5; ++g)
            EXPECT_EQ(named(("Grid" + std::to_string(g)).c_str())->activeSelf(), g == c.grid) << "one grid open";
        manager->GridBtnClicked(c.ind);
        for (const char* p : {"PlaceLeft", "PlaceRight", "PlaceCentre", "PlaceSprinkles"})
            EXPECT_EQ(named(p)->activeSelf(),
                      std::find(c.shown.begin(), c.shown.end(), std::string_view(p)) != c.shown.end())
                << p;
        EXPECT_EQ(named("NextBtn")->activeSelf(), c.next);
    }
    EXPECT_EQ(sprite("PlaceLeft")->sprite.path, "sprites/berry.svg");
    EXPECT_EQ(sprite("PlaceRight")->sprite.path, "sprites/berry.svg") << "both with the same sprite";
    EXPECT_EQ(sprite("Filling")->sprite.path, "sprites/cream_berry.svg");
    EXPECT_EQ(sprite("Frosting")->sprite.path, "sprites/cream_berry.svg") << "grid 0 sets both cream layers";
    EXPECT_TRUE(named("Filling")->activeSelf());
    EXPECT_EQ(rec->playsOf("Click").size(), 10u);
}

TEST_F(ToppingManagerTest, ATopingButtonWithoutASpriteStopsThereButStillCounts) {
    manager->MainBtnClicked(2);
    manager->GridBtnClicked(5);
    EXPECT_FALSE(named("PlaceCentre")->activeSelf());
    EXPECT_TRUE(engine::Log::contains("toppingData[4] has no sprite 5", engine::LogLevel::Error));
    EXPECT_EQ(manager->clickCounter, 1);
}

TEST_F(ToppingManagerTest, NextTurnsTheCakeIntoSomethingToEatAndItsControlsWork) {
    throughFirstPass();
    for (int i = 0; i < 4; ++i) manager->GridBtnClicked(0);
    named("Grid0")->setActive(true);
    manager->NextBtnClicked();
    EXPECT_FALSE(named("NextBtn")->activeSelf());
    EXPECT_FALSE(named("Grid0")->activeSelf());
    EXPECT_FALSE(named("MainButtons")->activeSelf());
    EXPECT_TRUE(named("BiteSurface")->activeSelf());
    for (const char* s : {"Bottom", "Filling", "Top", "Frosting"}) {
        EXPECT_EQ(sprite(s)->maskInteraction, MaskInteraction::VisibleOutsideMask) << s;
        EXPECT_EQ(engine::Log::count(std::string("Name : ") + s), 1) << s;
    }
    EXPECT_EQ(sprite("HiddenCandle")->maskInteraction, MaskInteraction::None) << "hidden sprites are left alone";
    EXPECT_EQ(engine::Log::count("Name : "), 4);

    auto* eat = named("BiteSurface")->getComponent<finish::TapToEat>();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(harness.tap(Vec2{0.3f * static_cast<float>(i), -1})) << harness.lastError();
    EXPECT_TRUE(named("EatAgainBtn")->activeSelf());
    manager->EatAgain();
    EXPECT_EQ(eat->maskCounter, 0);
    EXPECT_FALSE(named("EatAgainBtn")->activeSelf());

    testsupport::placeGate(engine);
    manager->RateGame();
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    ASSERT_EQ(urls->opened().size(), 1u);
    EXPECT_EQ(urls->opened()[0], engine.services().app.storePage());

    manager->RePlay();
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(engine), 4);
}

TEST_F(ToppingManagerTest, EatingAgainWithoutABiteSurfaceSaysSo) {
    manager->EatAgain();
    EXPECT_TRUE(engine::Log::contains("ToppingManager", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::contains("no active TapToEat", engine::LogLevel::Error));
    EXPECT_FALSE(rec->wasPlayed("Click")) << "the operation stops where its scene data fails";
}

}  // namespace
