// The bed cake's finishing stage on a small fixture: the shaping steps, the
// rolling pin, the knife's cuts of the dough pieces, the decoration grids and
// the hand-over to eating.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/audio_manager.h"
#include "bowl/completion_triggers.h"
#include "drag/drag_behaviours.h"
#include "drag/drag_clamp_rolling_pin.h"
#include "finish/bed_shape_handler.h"
#include "runtime/anim/animation.h"
#include "runtime/anim/animator.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/physics.h"
#include "runtime/render/image.h"
#include "runtime/render/sprite_renderer.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::Log;
using engine::SceneObject;
using finish::BedShapeHandler;

std::string fixtureFile(const std::string& f) { return testsupport::fixture("finish/" + f); }

class BedShapingTest : public testsupport::GameSceneTest {
protected:
    BedShapingTest() { load(); }

    /// (Re)loads the fixture and runs its first frame (step 0 starts).
    void load() {
        BedShapeHandler::instance(engine) = {};
        engine.loadSceneNow(fixtureFile("bed_shaping.json"));
        named("Dow")->getComponent<engine::Animator>()->controller = {fixtureFile("dough.controller.json")};
        named("RollingPin")->getComponent<engine::Animation>()->clip = {fixtureFile("hint.json")};
        std::vector<engine::AssetRef> shapes;
        for (int i = 1; i <= 5; ++i) shapes.push_back({fixtureFile("shape_" + std::to_string(i) + ".json")});
        named("DowFinal")->getComponent<engine::Animation>()->clips = shapes;
        for (const char* side : {"DowBedSide_1", "DowBedSide_2", "DowBedSide_3"})
            named(side)->getComponent<engine::Animation>()->clip = shapes[0];
        step();
        h = BedShapeHandler::instance(engine).get();
        ASSERT_NE(h, nullptr);
    }

    bool colliderOn(const char* name) { return named(name)->getComponent<engine::Collider>()->enabled(); }
    bool shown(const char* name) { return named(name)->activeSelf(); }
    float localX(const char* name) { return named(name)->localPosition().x; }
    std::string spriteOf(const char* name) { return named(name)->getComponent<engine::SpriteRenderer>()->sprite.path; }
    engine::Animator* dough() { return named("Dow")->getComponent<engine::Animator>(); }
    void dropKnifeOn(const char* piece) {
        ASSERT_TRUE(harness.drag("Knife", *harness.pointOf(piece), 0.3f)) << harness.lastError();
        step();
    }
    /// Holds the pin for `seconds`, moving it a little, and lets go.
    void roll(float seconds) {
        const engine::Vec2 at = *harness.pointOf("RollingPin");
        ASSERT_TRUE(harness.drag("RollingPin", {{at.x + 0.5f, at.y}, {at.x - 0.5f, at.y}}, seconds))
            << harness.lastError();
        step();
    }
    /// Up to the knife lying beside the rolled dough, ready for the first cut (step 5 done).
    void rollAndBringTheKnife() {
        stepSeconds(2.1f);
        dough()->object().getComponent<bowl::CustumAnimationCompleted>()->DoughAnimationCompleted();
        roll(0.3f);
        stepSeconds(2.2f);
        ASSERT_EQ(h->currentTask, 6);
    }
    /// Up to the shape buttons (step 6 done).
    void cutTheDough() {
        rollAndBringTheKnife();
        dropKnifeOn("Dow");
        stepSeconds(0.6f);
        dough()->object().getComponent<bowl::CustumAnimationCompleted>()->DoughCuttingCompleted();
    }
    /// Straight to the decoration panel, with dough shape `shape` and bed back `back`.
    void decorate(int shape, int back) {
        h->SelectedShapes(shape);
        h->BedBackSelected(back);
        h->currentTask = 8;
        h->NextTask();
        stepSeconds(2.6f);
        ASSERT_TRUE(shown("DecoPanel"));
    }

    BedShapeHandler* h = nullptr;
};

TEST_F(BedShapingTest, DoughAndPinArriveByThemselvesAndThePinCanBeTakenOnlyOnceItIsThere) {
    EXPECT_EQ(h->currentTask, 1);
    stepSeconds(0.5f);
    EXPECT_FALSE(rec->wasPlayed("SelectionChange"));
    stepSeconds(0.55f);
    EXPECT_NEAR(localX("Dow"), 0, 1e-3);
    EXPECT_TRUE(rec->wasPlayed("SelectionChange")) << "the pin starts with the sound once the dough is in";

    // A child grabbing at the sliding pin gets nothing: the slide is what moves the sequence on.
    EXPECT_FALSE(colliderOn("RollingPin"));
    harness.tap(named("RollingPin")->position().xy());
    stepSeconds(0.5f);
    EXPECT_FALSE(dough()->enabled());
    stepSeconds(0.5f);
    EXPECT_NEAR(localX("RollingPin"), 0, 1e-3);
    EXPECT_EQ(h->currentTask, 3);
    EXPECT_TRUE(colliderOn("RollingPin"));
    EXPECT_TRUE(named("RollingPin")->getComponent<engine::Animation>()->isPlaying()) << "the hint";
}

TEST_F(BedShapingTest, ThePinRollsOnlyWhileHeldAndMovesTheSequenceOnAtTheFirstReleaseAfterTheRolling) {
    stepSeconds(2.1f);
    const engine::Vec2 at = *harness.pointOf("RollingPin");
    harness.press(at);
    step();
    EXPECT_TRUE(dough()->enabled());
    EXPECT_TRUE(rec->isSounding("Creaming"));
    EXPECT_FALSE(shown("Hand")) << "the hint hand goes at the first touch";
    harness.moveTo({at.x + 30, at.y + 30});  // far outside the rectangle: held at its corner
    step(2);
    EXPECT_FLOAT_EQ(named("RollingPin")->position().x, 2);
    EXPECT_FLOAT_EQ(named("RollingPin")->position().y, 0);
    harness.release();
    step();
    EXPECT_FALSE(dough()->enabled()) << "let go too early: the dough pauses";
    EXPECT_FALSE(rec->isSounding("Creaming"));
    EXPECT_EQ(h->currentTask, 3);
    EXPECT_TRUE(colliderOn("RollingPin"));

    dough()->object().getComponent<bowl::CustumAnimationCompleted>()->DoughAnimationCompleted();
    EXPECT_TRUE(h->doughCompleted);
    roll(0.2f);
    EXPECT_EQ(h->currentTask, 4);
    EXPECT_FALSE(colliderOn("RollingPin")) << "so a second release cannot move it on again";
    EXPECT_FALSE(harness.tap("RollingPin"));

    stepSeconds(1.05f);
    EXPECT_NEAR(localX("RollingPin"), BedShapeHandler::kPinOutX, 1e-3);
    stepSeconds(1.05f);
    EXPECT_NEAR(localX("Knife"), BedShapeHandler::kKnifeInX, 1e-3);
    EXPECT_EQ(h->currentTask, 6);
    EXPECT_TRUE(shown("CutLine"));
    EXPECT_TRUE(colliderOn("Dow"));
    EXPECT_TRUE(colliderOn("Knife")) << "the knife is armed once it lies still";
}

TEST_F(BedShapingTest, ThePinFlipsAfterFlippingSpeedSecondsOfDraggingCountedAcrossDrags) {
    stepSeconds(2.1f);
    auto flipped = [&] { return named("RollingPin")->localScale().y < 0; };
    roll(0.1f);
    EXPECT_FALSE(flipped());
    roll(0.06f);
    EXPECT_FALSE(flipped());
    roll(0.1f);  // now past 0.2 s of dragging in all
    EXPECT_TRUE(flipped());
}

TEST_F(BedShapingTest, KnifeOnTheDoughSoundsWhenItArrivesAndCutsOnce) {
    rollAndBringTheKnife();
    dropKnifeOn("Dow");
    EXPECT_EQ(named("Knife")->getComponent<drag::Drag_Bed>(), nullptr);
    EXPECT_FALSE(colliderOn("Knife"));
    EXPECT_FALSE(colliderOn("Dow"));
    EXPECT_FALSE(rec->wasPlayed("KnifeCutting"));
    stepSeconds(0.55f);
    EXPECT_TRUE(rec->isSounding("KnifeCutting"));
    EXPECT_FALSE(shown("Knife"));
    EXPECT_TRUE(dough()->enabled());
    EXPECT_TRUE(dough()->getBool("KnifeCutting"));
    EXPECT_TRUE(dough()->isInState("Cutting"));

    dough()->object().getComponent<bowl::CustumAnimationCompleted>()->DoughCuttingCompleted();
    EXPECT_FALSE(dough()->enabled());
    EXPECT_FALSE(shown("CutSpot"));
    EXPECT_FALSE(shown("CutLine"));
    EXPECT_FALSE(rec->isSounding("KnifeCutting"));
    EXPECT_EQ(h->currentTask, 7);
    EXPECT_TRUE(shown("DowFinal"));
    EXPECT_FALSE(shown("Dow"));
    EXPECT_TRUE(shown("ShapesPanel"));
    EXPECT_TRUE(rec->wasPlayed("PanelOpening"));
}

TEST_F(BedShapingTest, AKnifeLetGoBeyondTheDoughCutsNothingOnItsWayHome) {
    rollAndBringTheKnife();
    SceneObject* knife = named("Knife");
    auto touching = [&] {
        return engine.physics().overlaps(*knife->getComponent<engine::Collider>(),
                                         *named("Dow")->getComponent<engine::Collider>());
    };
    // Carried round the dough, well to one side, to its far side: only the way home crosses it.
    const engine::Vec2 home = knife->position().xy(), doughAt = *harness.pointOf("Dow");
    const engine::Vec2 across = doughAt + (doughAt - home), way = doughAt - home;
    const engine::Vec2 aside = engine::Vec2{way.y, -way.x} * (4.0f / std::hypot(way.x, way.y));
    harness.press(*harness.pointOf("Knife"));
    step();
    harness.moveAlong({*harness.pointOf("Knife"), home + aside, across + aside, across}, 0.6f);
    step();
    ASSERT_FALSE(touching());
    ASSERT_NE(knife->getComponent<drag::Drag_Bed>(), nullptr) << "not cut on the way there";
    ASSERT_NEAR(knife->position().x, across.x, 0.05f);
    harness.release();
    ASSERT_TRUE(harness.stepUntil(touching, 0.5f)) << "the way home must cross the dough";
    stepSeconds(0.6f);
    EXPECT_NEAR(knife->position().x, home.x, 1e-3f);
    EXPECT_NE(knife->getComponent<drag::Drag_Bed>(), nullptr);
    EXPECT_FALSE(dough()->getBool("KnifeCutting"));
    EXPECT_FALSE(rec->wasPlayed("KnifeCutting"));
    EXPECT_EQ(h->currentTask, 6);

    dropKnifeOn("Dow");
    stepSeconds(0.55f);
    EXPECT_TRUE(dough()->getBool("KnifeCutting")) << "held onto it, it cuts";
}

TEST_F(BedShapingTest, EachShapeChoiceSetsItsPicturesClipAndPillowShapeAndBringsAFreshKnife) {
    const int pillowShape[] = {3, 0, 1, 4, 2};
    for (int shape = 0; shape < 5; ++shape) {
        SCOPED_TRACE("shape " + std::to_string(shape));
        load();
        Log::clear();
        named("Knife")->removeComponent<drag::Drag_Bed>();  // as a cut leaves it
        named("Knife")->setActive(false);
        h->SelectedShapes(shape);
        EXPECT_FALSE(shown("ShapesPanel"));
        EXPECT_EQ(h->tempModifier, pillowShape[shape]);
        EXPECT_EQ(named("DowFinal")->getComponent<engine::Animation>()->currentClip()->name,
                  "Shape_" + std::to_string(shape + 1));
        EXPECT_TRUE(Log::contains(fmt::format("Selected {} Modify : {}", shape, pillowShape[shape])));
        EXPECT_EQ(named("DowFinal")->getComponent<engine::Image>()->sprite.path, "cut" + std::to_string(shape));
        EXPECT_EQ(named("Piece")->getComponent<engine::Image>()->sprite.path, "piece" + std::to_string(shape));
        EXPECT_TRUE(colliderOn("DowFinal"));

        SceneObject* knife = named("Knife");
        EXPECT_TRUE(knife->activeSelf());
        EXPECT_EQ(knife->localPosition(), BedShapeHandler::kKnifeReturn);
        EXPECT_EQ(knife->getComponents<drag::Drag_Bed>().size(), 1u);
        EXPECT_TRUE(colliderOn("Knife"));
        stepSeconds(1.05f);
        EXPECT_NEAR(localX("Knife"), BedShapeHandler::kKnifeRestX, 1e-3);
    }
}

TEST_F(BedShapingTest, TheShapeCutPlaysItsClipAndTheShapedDoughLeaves) {
    cutTheDough();
    h->SelectedShapes(2);
    stepSeconds(1.05f);

    named("DowFinal")->setName("DowFinalX");  // a piece of another name: the knife only touches it
    dropKnifeOn("DowFinalX");
    EXPECT_TRUE(Log::contains("Yes Trigger"));
    EXPECT_NE(named("Knife")->getComponent<drag::Drag_Bed>(), nullptr);
    stepSeconds(0.6f);  // it slides back
    named("DowFinalX")->setName("DowFinal");

    rec->clearRecords();
    dropKnifeOn("DowFinal");
    EXPECT_TRUE(rec->isSounding("KnifeCutting")) << "at contact, for the shaped pieces";
    stepSeconds(0.55f);
    EXPECT_FALSE(shown("Knife"));
    EXPECT_TRUE(shown("CutKnife"));
    EXPECT_TRUE(named("DowFinal")->getComponent<engine::Animation>()->isPlaying("Shape_3"));

    stepSeconds(1.0f);  // the clip's end event
    EXPECT_FALSE(shown("CutKnife"));
    EXPECT_FALSE(shown("Line"));
    EXPECT_FALSE(named("DowFinal")->getComponent<engine::Animation>()->enabled());
    EXPECT_TRUE(colliderOn("DowFinal"));
    EXPECT_EQ(h->currentTask, 8);
    EXPECT_TRUE(shown("BedBackPanel"));
    stepSeconds(0.25f);
    EXPECT_FLOAT_EQ(named("DowFinal")->getComponent<engine::Image>()->alpha(), 0);
    EXPECT_LT(named("DowFinal")->position().x, 0.5f) << "it waits half a second";
    stepSeconds(1.3f);
    EXPECT_FLOAT_EQ(named("DowFinal")->position().x, BedShapeHandler::kShapedDoughOutX);
}

TEST_F(BedShapingTest, ABedBackChoiceShowsAtOnceAndTheKnifeComesAfterTheSlideThenTheFadeBringsDecoration) {
    cutTheDough();
    h->SelectedShapes(4);
    stepSeconds(1.05f);
    dropKnifeOn("DowFinal");
    stepSeconds(1.6f);
    ASSERT_EQ(h->currentTask, 8);

    h->BedBackSelected(1);
    EXPECT_FALSE(shown("BedBackPanel"));
    EXPECT_TRUE(shown("DowBedSide_2"));
    EXPECT_TRUE(shown("Back_1")) << "on the still hidden decoration panel";
    EXPECT_FALSE(shown("DowBedSide_1"));
    stepSeconds(1.4f);
    EXPECT_FALSE(shown("Knife"));
    stepSeconds(0.2f);
    EXPECT_TRUE(shown("Knife"));
    EXPECT_FLOAT_EQ(named("DowBedSide_2")->position().x, 0);

    stepSeconds(1.0f);
    dropKnifeOn("DowBedSide_2");
    ASSERT_TRUE(harness.stepUntil([&] { return h->currentTask == 9; }, 2));  // to the knife, then the clip
    stepSeconds(1.4f);
    EXPECT_TRUE(shown("Fader"));
    EXPECT_FALSE(shown("DecoPanel"));
    stepSeconds(0.15f);
    EXPECT_FALSE(shown("MainPanel"));
    EXPECT_TRUE(shown("DecoPanel"));
    EXPECT_TRUE(shown("SelectionParticles"));
    EXPECT_EQ(spriteOf("Pillow1"), "white4");
    EXPECT_EQ(spriteOf("Pillow2"), "white4");
    stepSeconds(1.05f);
    EXPECT_FALSE(shown("Fader"));

    h->NextTask();
    EXPECT_TRUE(Log::contains("Case Not Define : 10", engine::LogLevel::Error));
}

TEST_F(BedShapingTest, ColourThenTextureGridsDecorateEachItemAndTheFourthTextureChoiceShowsNext) {
    decorate(3, 2);  // shape 3: the pillows are toppingItems[0].shapes[4]

    h->MainBtnClicked(0);
    EXPECT_FALSE(colliderOn("SelBtn0"));
    EXPECT_FALSE(shown("SelectionParticles"));
    EXPECT_TRUE(shown("PillowGrid4"));
    h->SubGridBtnClicked(2);
    EXPECT_EQ(spriteOf("Pillow1"), "t/0_4_0_2") << "a colour before any texture takes texture 0";
    EXPECT_EQ(spriteOf("Pillow2"), "t/0_4_0_2");
    EXPECT_TRUE(shown("GridNext"));
    h->GridNextBtnClicked();
    EXPECT_FALSE(shown("PillowGrid4"));
    EXPECT_TRUE(shown("TextureGrid"));
    h->TextureClick(1);
    EXPECT_EQ(spriteOf("Pillow1"), "t/0_4_1_2") << "a texture keeps the last colour";
    h->GridNextBtnClicked();
    EXPECT_FALSE(shown("TextureGrid"));
    EXPECT_TRUE(colliderOn("SelBtn1"));
    EXPECT_TRUE(shown("SelectionParticles"));

    h->MainBtnClicked(2);
    EXPECT_TRUE(shown("BackGrid2"));
    h->SubGridBtnClicked(1);
    EXPECT_EQ(spriteOf("Back_2"), "t/3_2_1_1");
    EXPECT_EQ(spriteOf("Foot_2"), "t/3_2_1_1");
    h->GridNextBtnClicked();
    h->TextureClick(0);
    h->TextureClick(1);
    EXPECT_FALSE(shown("NextBtn")) << "three texture choices";
    h->TextureClick(0);
    EXPECT_TRUE(shown("NextBtn")) << "the fourth, whichever items they were for";
    EXPECT_EQ(spriteOf("Back_2"), "t/3_2_0_1");

    h->GridNextBtnClicked();
    h->MainBtnClicked(1);
    EXPECT_TRUE(shown("BlanketGrid"));
    h->SubGridBtnClicked(0);
    EXPECT_EQ(spriteOf("Blanket"), "t/2_0_0_0");

    h->ActivateTapToEat();
    EXPECT_FALSE(shown("NextBtn"));
    EXPECT_FALSE(shown("BlanketGrid"));
    EXPECT_FALSE(shown("GridNext"));
    for (const char* b : {"SelBtn0", "SelBtn1", "SelBtn2"}) EXPECT_FALSE(colliderOn(b)) << b;
    EXPECT_TRUE(shown("BiteSurface"));
    for (const char* part : {"Pillow1", "Pillow2", "Blanket", "Back_0", "Foot_0", "Back_2", "Foot_2"})
        EXPECT_EQ(named(part)->getComponent<engine::SpriteRenderer>()->maskInteraction,
                  engine::MaskInteraction::VisibleOutsideMask)
            << part;
}

TEST_F(BedShapingTest, BrokenChoicesAreReportedAndStopWhereTheyBreak) {
    decorate(0, 0);
    h->MainBtnClicked(0);
    h->SubGridBtnClicked(7);  // no such colour
    EXPECT_TRUE(
        Log::contains("toppingItems[0] has no sprite for shape 3, texture 0, colour 7", engine::LogLevel::Error));
    EXPECT_FALSE(shown("GridNext"));
    EXPECT_EQ(spriteOf("Pillow1"), "white0");

    h->selectedItem = 5;
    h->SubGridBtnClicked(1);
    EXPECT_TRUE(Log::contains("No Case Matched", engine::LogLevel::Error));
    EXPECT_TRUE(shown("GridNext")) << "the rest of the choice still happens";
    EXPECT_EQ(h->colorInd, 1);

    const size_t clicks = rec->playsOf("Click").size();
    h->EatAgain();
    EXPECT_TRUE(Log::contains("no active TapToEat", engine::LogLevel::Error));
    EXPECT_TRUE(Log::contains("BedShapeHandler", engine::LogLevel::Error)) << "the line names the controller";
    EXPECT_EQ(rec->playsOf("Click").size(), clicks) << "eating again stops where the scene lacks the bite surface";
}

}  // namespace
