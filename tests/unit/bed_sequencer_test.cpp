// The bed-cake sequencer where it differs from the sponge cake's: the sparkles
// at the start, its fader, the stove, the skip control and the end of the
// recipe. The fixture's recipe: card, warm (the bowl, outside the panels, with
// the steam that the stove lights), stove, drop (an ingredient); then stove2,
// slide (a move), last; a pointing hand for the card and for the drop.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "backend/recording_audio_device.h"
#include "runtime/render/image.h"
#include "runtime/render/particle_system.h"
#include "runtime/render/ui.h"
#include "shell/scene_flow.h"
#include "support/game_scene_fixture.h"
#include "tasks/bed_scene_manager.h"
#include "tasks/indication_handler.h"
#include "tasks/step_hints.h"

namespace {

using engine::Log;
using tasks::BedSceneManager;

class BedSequencerTest : public testsupport::GameSceneTest {
protected:
    BedSequencerTest() {
        engine.loadSceneNow(testsupport::fixture("tasks/bed.json"));
        seq = named("Sequencer")->getComponent<BedSceneManager>();
        step();
    }

    engine::Button* button(const char* name) { return named(name)->getComponent<engine::Button>(); }
    bool steaming() { return named("WarmSteam")->getComponent<engine::ParticleSystem>()->isPlaying(); }
    float burner() { return named("Burner")->getComponent<engine::Image>()->alpha(); }
    float fader() { return named("Fader")->getComponent<engine::Image>()->alpha(); }
    std::pair<int, int> at() const { return {seq->mainTaskCounter, seq->subTaskCounter}; }
    /// Walks the recipe to the stove: the card and the warm step done by their buttons.
    void toTheStove() {
        button("Card")->Click();
        button("Warm")->Click();
        ASSERT_EQ(at(), std::pair(0, 2));
    }

    BedSceneManager* seq = nullptr;
};

TEST_F(BedSequencerTest, TheFirstFramePlaysTheSparklesThenArmsTheFirstObject) {
    EXPECT_EQ(BedSceneManager::instance(engine).get(), seq);
    EXPECT_EQ(rec->playsOf("MainParticle").size(), 1u);
    EXPECT_TRUE(audio::AudioManager::instance(engine)->particles[0].ps->isPlaying());
    EXPECT_TRUE(button("Card")->interactable);
}

TEST_F(BedSequencerTest, TheStoveLightsTheBurnerThenTheFirstMainTasksSecondObjectSteams) {
    toTheStove();
    button("StoveBtn")->Click();
    EXPECT_FALSE(named("StoveBtn")->activeSelf()) << "the control goes at once";
    EXPECT_EQ(rec->playsOf("SelectionActive").size(), 1u);
    stepSeconds(0.5f);
    EXPECT_GT(burner(), 0.2f);
    EXPECT_LT(burner(), 0.95f);
    EXPECT_FALSE(steaming());
    EXPECT_EQ(at(), std::pair(0, 2));
    stepSeconds(0.55f);
    EXPECT_FLOAT_EQ(burner(), 1);
    EXPECT_TRUE(steaming());
    EXPECT_EQ(at(), std::pair(0, 3)) << "then the sub-task is done";

    // In a later main task the same steam plays, whichever object is current.
    named("WarmSteam")->getComponent<engine::ParticleSystem>()->Stop();
    seq->MainTaskCompleted(true);
    ASSERT_EQ(at(), std::pair(1, 0));
    button("StoveBtn2")->Click();
    stepSeconds(1.05f);
    EXPECT_TRUE(steaming());
    EXPECT_EQ(at(), std::pair(1, 1));
}

TEST_F(BedSequencerTest, TheSkipSlidesTheObjectAwayAndTheRecipeGoesOnWithoutIt) {
    seq->Testing();
    EXPECT_FALSE(button("Card")->interactable) << "a skipped control takes no more taps";
    stepSeconds(0.3f);
    EXPECT_NEAR(named("Card")->position().x, 0, 1e-3) << "it waits 0.3 s";
    stepSeconds(1.05f);
    EXPECT_NEAR(named("Card")->position().x, 10, 1e-3);
    EXPECT_TRUE(named("Card")->activeSelf()) << "left where it went, not hidden";
    EXPECT_EQ(at(), std::pair(0, 1));
    EXPECT_TRUE(button("Warm")->interactable) << "the next object is performed";
}

TEST_F(BedSequencerTest, SkippingTheLastObjectOfMainTaskZeroSwitchesToTheNextPanel) {
    toTheStove();
    button("StoveBtn")->Click();
    stepSeconds(1.05f);
    ASSERT_EQ(at(), std::pair(0, 3));
    seq->Testing();
    stepSeconds(1.35f);
    EXPECT_EQ(at(), std::pair(1, 0)) << "NextTask alone would hold at main task 0";
    EXPECT_FALSE(named("Panel0")->activeSelf());
    EXPECT_TRUE(named("Panel1")->activeSelf());
    EXPECT_TRUE(button("StoveBtn2")->interactable);
}

TEST_F(BedSequencerTest, TheSkipNeverTakesASecondStep) {
    // Two taps at once: one skip.
    seq->Testing();
    seq->Testing();
    EXPECT_TRUE(Log::contains("Testing: a skip is already on its way"));
    stepSeconds(1.35f);
    EXPECT_EQ(at(), std::pair(0, 1));

    // A tap of the child already on its way: the step it finished is not skipped again.
    seq->Testing();
    button("Warm")->Click();
    ASSERT_EQ(at(), std::pair(0, 1)) << "the skipped control takes no taps";
    button("Warm")->interactable = true;  // pressed just before the skip
    button("Warm")->Click();
    ASSERT_EQ(at(), std::pair(0, 2));
    stepSeconds(1.35f);
    EXPECT_EQ(at(), std::pair(0, 2)) << "the stove is not skipped unseen";
    EXPECT_TRUE(Log::contains("Testing: 'Warm' was done meanwhile"));

    // The stove pressed: it completes a second later by itself.
    button("StoveBtn")->Click();
    seq->Testing();
    EXPECT_TRUE(Log::contains("Testing: 'StoveBtn' is under way, nothing to skip"));
    stepSeconds(1.4f);
    EXPECT_EQ(at(), std::pair(0, 3));
}

TEST_F(BedSequencerTest, AMoveObjectOrAFinishedRecipeHasNothingToSkip) {
    seq->MainTaskCompleted(true);
    button("StoveBtn2")->Click();
    stepSeconds(1.05f);
    ASSERT_EQ(at(), std::pair(1, 1));
    seq->Testing();
    EXPECT_TRUE(Log::contains("Testing: 'Slide' is under way, nothing to skip"));
    stepSeconds(1.5f);
    ASSERT_EQ(at(), std::pair(1, 2)) << "the slide completed itself, once";
    button("Last")->Click();
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(engine), 3) << "the bed cake's finishing scene";
    EXPECT_FALSE(Log::contains("All Task Completed"));
    seq->Testing();
    seq->StoveBtnClicked();
    stepSeconds(2);
    EXPECT_EQ(seq->mainTaskCounter, 2);
}

TEST_F(BedSequencerTest, TheFaderCoversInASecondSwitchesAndIsGoneAtOnceAndALaterOneStartsCovered) {
    seq->bedSceneTasks[0].fadeScreen = true;
    toTheStove();
    button("StoveBtn")->Click();
    stepSeconds(1.05f);
    seq->Testing();  // the last object of main task 0: the skip fades without the sparkles
    stepSeconds(1.35f);
    EXPECT_EQ(rec->playsOf("MainParticle").size(), 1u);
    EXPECT_TRUE(named("Fader")->activeSelf());
    stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(burner(), 0) << "the stove goes out: its bowl has left the hob";
    EXPECT_GT(fader(), 0.2f);
    EXPECT_LT(fader(), 0.95f);
    EXPECT_EQ(seq->mainTaskCounter, 0);
    stepSeconds(0.55f);
    EXPECT_EQ(at(), std::pair(1, 0));
    EXPECT_FALSE(named("Fader")->activeSelf()) << "hidden at once, no fade back";
    EXPECT_FLOAT_EQ(fader(), 1);

    seq->FadeScreen();
    EXPECT_TRUE(named("Fader")->activeSelf());
    EXPECT_FLOAT_EQ(fader(), 1) << "a second fade covers at once";
    stepSeconds(1.05f);
    EXPECT_EQ(at(), std::pair(2, 0));
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(engine), 3);
}

TEST_F(BedSequencerTest, TheHandPointsWhereTheChildMustActOnceTheObjectIsReady) {
    engine::SceneObject* hand = named("Hand");
    stepSeconds(0.9f);
    EXPECT_FALSE(hand->activeSelf()) << "a moment first";
    stepSeconds(0.2f);
    ASSERT_TRUE(hand->activeSelf());
    EXPECT_NEAR((hand->position().xy() - named("Card")->position().xy()).length(), 0, 1e-3);
    harness.press({2, -4});  // a finger down elsewhere
    step();
    EXPECT_FALSE(hand->activeSelf());
    harness.release();
    stepSeconds(1.1f);
    EXPECT_TRUE(hand->activeSelf());

    // Skipped: the hand leaves it behind and never points at the wrong place.
    seq->Testing();
    step();
    EXPECT_FALSE(hand->activeSelf());
    stepSeconds(1.4f);
    button("Warm")->Click();
    button("StoveBtn")->Click();
    stepSeconds(1.05f);
    ASSERT_EQ(at(), std::pair(0, 3));
    EXPECT_FALSE(hand->activeSelf()) << "the drop is still sliding in";
    stepSeconds(1.0f + 1.0f + 0.5f + 0.35f);  // slide, wait, rest on it, half way
    ASSERT_TRUE(hand->activeSelf());
    const engine::Vec2 from = named("Drop")->position().xy(), to = named("Warm")->position().xy();
    const float gone = (hand->position().xy() - from).length(), left = (hand->position().xy() - to).length();
    EXPECT_NEAR(gone + left, (to - from).length(), 1e-3) << "on the way from the object to its target";
    EXPECT_GT(gone, 0.2f * (to - from).length());
    EXPECT_GT(left, 0.2f * (to - from).length());
    stepSeconds(0.4f);
    EXPECT_NEAR((hand->position().xy() - to).length(), 0, 1e-3);
}

TEST_F(BedSequencerTest, AHoldIsShownByTheHoldingHandWhereTheFingerMustStay) {
    named("StepHints")->getComponent<tasks::StepHints>()->steps[1].hold = true;  // the drop, held instead
    button("Card")->Click();
    button("Warm")->Click();
    button("StoveBtn")->Click();
    stepSeconds(1.05f + 1.0f + 1.1f);  // the stove, the drop's slide, the wait
    engine::SceneObject* holding = named("HoldHand");
    ASSERT_TRUE(holding->activeSelf());
    EXPECT_FALSE(named("Hand")->activeSelf()) << "one hand at a time";
    EXPECT_NEAR((holding->position().xy() - named("Drop")->position().xy()).length(), 0, 1e-3);
    stepSeconds(1.0f);
    EXPECT_NEAR((holding->position().xy() - named("Drop")->position().xy()).length(), 0, 1e-3) << "it stays";
}

}  // namespace

namespace {

/// The bed sequencer's oven and roller on the sponge oven's kitchen: the cake to
/// bake (its golden look on child 1, its baked look on child 2), the roller, after.
class BedOvenTest : public testsupport::GameSceneTest {
protected:
    BedOvenTest() {
        engine.loadSceneNow(testsupport::fixture("tasks/bed_oven.json"));
        seq = named("Sequencer")->getComponent<BedSceneManager>();
        step();
    }
    engine::Button* button(const char* name) { return named(name)->getComponent<engine::Button>(); }
    float alpha(const char* name) { return named(name)->getComponent<engine::Image>()->alpha(); }

    BedSceneManager* seq = nullptr;
};

TEST_F(BedOvenTest, TheTwoBakedLooksFadeInTurnAndTheCakeSaysItIsMovingAfterFourSeconds) {
    seq->Oven_Working();
    button("DoorOpen")->Click();
    button("TimerDial")->Click();
    stepSeconds(1.05f);
    button("TempDial")->Click();
    const double pressed = engine.time().time;
    auto since = [&] { return engine.time().time - pressed; };

    ASSERT_TRUE(harness.stepUntil([&] { return alpha("Golden") > 0; }, 4));
    EXPECT_NEAR(since(), 3.0, 2.0 / 60) << "1 s dial + 2 s";
    ASSERT_TRUE(harness.stepUntil([&] { return alpha("Golden") >= 1; }, 2));
    EXPECT_NEAR(since(), 4.0, 2.0 / 60);
    EXPECT_FLOAT_EQ(alpha("Baked"), 0);
    ASSERT_TRUE(harness.stepUntil([&] { return alpha("Baked") > 0; }, 3));
    EXPECT_NEAR(since(), 6.0, 2.0 / 60) << "1 s dial + 5 s";
    EXPECT_FALSE(Log::contains("cakeMoving"));
    ASSERT_TRUE(harness.stepUntil([&] { return alpha("Baked") >= 1; }, 2));
    EXPECT_NEAR(since(), 7.0, 2.0 / 60) << "together with the timer needle";
    step();
    EXPECT_TRUE(Log::contains("cakeMoving"));
    EXPECT_TRUE(named("DoorOpen")->activeSelf());

    ASSERT_TRUE(harness.stepUntil([&] { return seq->subTaskCounter == 1; }, 4));
    EXPECT_NEAR(since(), 10.0, 8.0 / 60) << "out of the oven, slid out, then the 1 s timer";
}

TEST_F(BedOvenTest, TheRollerGratesWithASoundAndShowsTheNextHintWhenItsLayerHasGrown) {
    seq->subTaskCounter = 1;
    seq->PerformAction();
    ASSERT_TRUE(button("roller")->interactable);
    tasks::IndicationHandler::instance(engine)->ShowIndication();  // a hint showing before the press
    ASSERT_TRUE(named("Hint0")->activeSelf());
    button("roller")->Click();
    EXPECT_FALSE(button("roller")->interactable);
    EXPECT_EQ(rec->playsOf("CheeseGrater").size(), 1u);
    EXPECT_FALSE(named("Hint0")->activeSelf()) << "the hint goes at once";
    stepSeconds(0.9f);
    EXPECT_FALSE(named("Hint1")->activeSelf());
    stepSeconds(0.15f);
    EXPECT_FLOAT_EQ(named("Layer")->localScale().y, 1);
    EXPECT_TRUE(named("Hint1")->activeSelf()) << "and the next one shows as the layer has grown";
    EXPECT_EQ(seq->subTaskCounter, 1) << "another report ends it";
}

}  // namespace
