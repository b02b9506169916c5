// The recipe walk of the sponge-cake sequencer on a small fixture recipe:
//   0 "Batter"    a0 (move), a1 (collision), fadeScreen
//   1 "Decorate"  b0..b4 (click), b5, b6 (collision)
//   2 "Nothing"   no objects
//   3 "Finish"    c0..c4 (click), c5 (collision), c6 (move)
// and the hint handler with three hints.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "audio/audio_manager.h"
#include "backend/recording_audio_device.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "shell/scene_flow.h"
#include "support/game_scene_fixture.h"
#include "tasks/indication_handler.h"
#include "tasks/sponge_scene_manager.h"

namespace {

using engine::Log;
using engine::LogLevel;
using tasks::ActionTypes;
using tasks::IndicationHandler;
using tasks::SpongeSceneManager;

class SequencerTest : public testsupport::GameSceneTest {
protected:
    SequencerTest() {
        engine.buildTable().load(testsupport::fixture("flow/build.json"));
        engine.loadSceneNow(testsupport::fixture("tasks/sponge.json"));
        seq = o("Sequencer")->getComponent<SpongeSceneManager>();
    }

    engine::SceneObject* o(const std::string& name) { return named(name); }
    float x(const char* name) { return o(name)->localPosition().x; }
    bool armed(const char* name) { return o(name)->getComponent<engine::Button>()->interactable; }
    bool active(const char* name) {
        engine::SceneObject* obj = o(name);
        return obj && obj->activeSelf();
    }
    float faderAlpha() { return o("Fader")->getComponent<engine::Image>()->alpha(); }
    size_t heard(const char* sound) { return rec->playsOf(sound).size(); }
    /// Starts the sequencer at (main, sub) instead of at the beginning.
    void startAt(int main, int sub) {
        seq->mainTaskCounter = main;
        seq->subTaskCounter = sub;
    }

    SpongeSceneManager* seq = nullptr;
};

TEST_F(SequencerTest, FirstFramePublishesTheSequencerAndAMoveObjectCompletesItself) {
    ASSERT_NE(seq, nullptr);
    EXPECT_FALSE(SpongeSceneManager::instance(engine));
    step();
    EXPECT_EQ(SpongeSceneManager::instance(engine).get(), seq);
    EXPECT_EQ(heard("SelectionChange"), 1u) << "heard as the slide is set up";

    stepSeconds(0.25f);
    EXPECT_FLOAT_EQ(x("a0"), 8) << "a move object waits 0.3 s";
    stepSeconds(0.95f);  // 1.2 s after it was performed
    EXPECT_GT(x("a0"), 1.5f);
    EXPECT_EQ(seq->subTaskCounter, 0);
    stepSeconds(0.15f);  // 1.35 s
    EXPECT_FLOAT_EQ(x("a0"), 1.5f);
    EXPECT_EQ(seq->subTaskCounter, 1) << "completed by its own slide after 1.3 s";
    EXPECT_EQ(heard("SelectionChange"), 2u) << "the next object is performed at once";
    stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(x("a1"), -1.5f);
    EXPECT_EQ(seq->subTaskCounter, 1) << "a collision object waits for its target";
}

TEST_F(SequencerTest, ExhaustedMainTaskWithFadeSwitchesUnderCoverThenGoesOn) {
    startAt(0, 2);
    step();
    EXPECT_TRUE(Log::contains("Feeder Calling", LogLevel::Info));
    EXPECT_TRUE(active("Fader"));
    EXPECT_EQ(heard("MainParticle"), 1u);

    stepSeconds(0.25f);
    EXPECT_GT(faderAlpha(), 0.1f);
    EXPECT_LT(faderAlpha(), 1.0f);
    EXPECT_TRUE(active("Panel0")) << "the switch waits for full cover";
    const double fadeStart = engine.time().time - 0.25;
    ASSERT_TRUE(harness.stepUntil([&] { return seq->mainTaskCounter == 1; }, 1));
    EXPECT_NEAR(engine.time().time - fadeStart, 0.5, 2.5 / 60);
    EXPECT_FLOAT_EQ(faderAlpha(), 1.0f);
    EXPECT_FALSE(active("Panel0"));
    EXPECT_TRUE(active("Panel1"));
    EXPECT_EQ(seq->mainTaskCounter, 1);
    EXPECT_EQ(seq->subTaskCounter, 0);
    EXPECT_FALSE(armed("b0")) << "nothing is performed under cover";

    stepSeconds(0.4f);  // about 0.9 s
    EXPECT_TRUE(active("Fader"));
    EXPECT_FALSE(armed("b0"));
    stepSeconds(0.65f);  // about 1.55 s
    EXPECT_FALSE(active("Fader"));
    EXPECT_FLOAT_EQ(faderAlpha(), 0.0f);
    EXPECT_TRUE(armed("b0")) << "a click object is armed where it stands";
    EXPECT_FLOAT_EQ(x("b0"), 8);
    EXPECT_EQ(heard("SelectionChange"), 0u) << "arming is silent";
    EXPECT_EQ(Log::count("Feeder Calling"), 1);
}

TEST_F(SequencerTest, MainTaskZeroWithoutFadeHoldsUntilABoundCallEndsIt) {
    seq->SpongeSceneTasks[0].fadeScreen = false;
    startAt(0, 1);
    step();
    seq->TaskCompleted();
    stepSeconds(3);
    EXPECT_EQ(seq->mainTaskCounter, 0);
    EXPECT_EQ(seq->subTaskCounter, 2);
    EXPECT_TRUE(active("Panel0"));
    EXPECT_FALSE(active("Fader"));

    ASSERT_TRUE(seq->call("MainTaskCompleted", true));
    EXPECT_FALSE(active("Panel0"));
    EXPECT_TRUE(active("Panel1"));
    EXPECT_TRUE(armed("b0"));
}

TEST_F(SequencerTest, EmptyMainTaskIsSkippedOrFadedThrough) {
    // Ending main task 1 runs through the empty main task 2 into main task 3.
    startAt(1, 7);
    step();
    EXPECT_EQ(seq->mainTaskCounter, 3);
    EXPECT_FALSE(active("Panel1"));
    EXPECT_FALSE(active("Panel2")) << "shown and hidden in the same step";
    EXPECT_TRUE(active("Panel3"));
    EXPECT_TRUE(armed("c0"));
    EXPECT_FALSE(Log::contains("Feeder Calling"));
}

TEST_F(SequencerTest, EmptyMainTaskWithFadeGivesOneFaderCycleAndNoPerformance) {
    seq->SpongeSceneTasks[2].fadeScreen = true;
    startAt(1, 7);
    step();
    EXPECT_EQ(seq->mainTaskCounter, 2);
    EXPECT_TRUE(active("Panel2"));
    EXPECT_TRUE(active("Fader"));
    stepSeconds(0.6f);
    EXPECT_EQ(seq->mainTaskCounter, 3);
    EXPECT_FALSE(armed("c0"));
    stepSeconds(1.0f);
    EXPECT_TRUE(armed("c0"));
    EXPECT_EQ(Log::count("Feeder Calling"), 1);
    EXPECT_EQ(heard("MainParticle"), 1u);
}

TEST_F(SequencerTest, OnlyCollisionObjectsAtFiveAndSixOfMainTaskOneNudgeItsFirstObject) {
    struct Case {
        int main, sub;
        ActionTypes type;
        float firstX;  // local x of recipe[1] object 0 afterwards
    } cases[] = {
        {1, 5, ActionTypes::collision, 45}, {1, 6, ActionTypes::collision, -45}, {1, 5, ActionTypes::move, 8},
        {1, 6, ActionTypes::click, 8},      {1, 4, ActionTypes::collision, 8},   {3, 5, ActionTypes::collision, 8},
        {1, 5, ActionTypes::move_Click, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "main " << c.main << " sub " << c.sub << " type " << int(c.type));
        engine.loadSceneNow(testsupport::fixture("tasks/sponge.json"));
        seq = o("Sequencer")->getComponent<SpongeSceneManager>();
        seq->SpongeSceneTasks[c.main].subTaskObjects[c.sub]->actionTypes = c.type;
        startAt(c.main, c.sub);
        step();
        stepSeconds(1.2f);  // nudges take 0.5 s; a move at 5 has not completed itself yet
        EXPECT_FLOAT_EQ(x("b0"), c.firstX);
    }
}

TEST_F(SequencerTest, MoveClickObjectIsArmedWhenItsSlideEnds) {
    seq->SpongeSceneTasks[1].subTaskObjects[1]->actionTypes = ActionTypes::move_Click;
    startAt(1, 1);
    step();
    EXPECT_EQ(heard("SelectionChange"), 1u);
    stepSeconds(0.5f);
    EXPECT_LT(x("b1"), 8) << "no delay";
    EXPECT_FALSE(armed("b1"));
    stepSeconds(0.55f);
    EXPECT_FLOAT_EQ(x("b1"), 0);
    EXPECT_TRUE(armed("b1"));
    EXPECT_EQ(seq->subTaskCounter, 1) << "its control completes it, not the slide";
    EXPECT_FALSE(Log::contains("Indication :")) << "no hint in the sponge-cake scene";
}

TEST_F(SequencerTest, NudgeWithoutAFirstObjectLogsAndTheSlideGoesOn) {
    seq->SpongeSceneTasks[1].subTaskObjects[0] = {};
    startAt(1, 5);
    step();
    stepSeconds(1.1f);
    EXPECT_TRUE(Log::contains("SpongeSceneTasks[1].subTaskObjects[0]", LogLevel::Error));
    EXPECT_FLOAT_EQ(x("b5"), 2);
}

TEST_F(SequencerTest, UnperformedActionTypesLogOnceAndLeaveTheObjectAlone) {
    for (ActionTypes type : {ActionTypes::none, ActionTypes::spoone, static_cast<ActionTypes>(9)}) {
        SCOPED_TRACE(int(type));
        engine.loadSceneNow(testsupport::fixture("tasks/sponge.json"));
        rec->clearRecords();
        Log::clear();
        seq = o("Sequencer")->getComponent<SpongeSceneManager>();
        seq->SpongeSceneTasks[0].subTaskObjects[0]->actionTypes = type;
        step();
        stepSeconds(2);
        EXPECT_EQ(Log::count("Task Not Define"), 1);
        EXPECT_TRUE(Log::contains("Task Not Define", LogLevel::Error));
        EXPECT_FLOAT_EQ(x("a0"), 8);
        EXPECT_EQ(seq->subTaskCounter, 0) << "the sequencer waits";
        EXPECT_TRUE(rec->plays().empty());
        seq->TaskCompleted();
        EXPECT_EQ(heard("SelectionChange"), 1u) << "another part's report moves it on";
    }
}

TEST_F(SequencerTest, LastMoveObjectFinishesTheRecipeAtTheEndOfItsSlide) {
    startAt(3, 6);
    step();
    stepSeconds(1.2f);
    EXPECT_FALSE(Log::contains("All Task Completed"));
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(engine), 0);
    stepSeconds(0.15f);
    EXPECT_TRUE(Log::contains("All Task Completed", LogLevel::Error));
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(engine), 5);
    EXPECT_EQ(engine.currentSceneName(), "1.LoadingScene") << "the finishing scene goes through the loading scene";
}

TEST_F(SequencerTest, FinishedRecipeIgnoresLateReportsAndControls) {
    startAt(4, 0);  // past the last main task
    step();
    seq->NextTask();
    seq->TaskCompleted();
    seq->PerformAction();
    seq->StartOvenWorking();
    seq->RollerBtnClicked();
    seq->MoveItemOut();
    stepSeconds(1);
    EXPECT_TRUE(rec->plays().empty());
    EXPECT_EQ(seq->mainTaskCounter, 4);
    EXPECT_EQ(seq->currentSubTask(), nullptr);
    EXPECT_TRUE(Log::contains("MoveItemOut has no current sub-task object", LogLevel::Error));
}

TEST_F(SequencerTest, MoveItemOutActsOnTheObjectItCapturedAndPaperAddedSkipsThePerformance) {
    startAt(1, 4);
    step();
    seq->MoveItemOut();  // b4 leaves
    seq->PaperAdded();   // b5 becomes current where it stands
    EXPECT_EQ(seq->subTaskCounter, 5);
    stepSeconds(0.6f);
    EXPECT_FALSE(active("b4"));
    EXPECT_FLOAT_EQ(o("b4")->position().x, 5);
    EXPECT_TRUE(active("b5"));
    EXPECT_FLOAT_EQ(x("b5"), 8) << "not slid in";
    EXPECT_FLOAT_EQ(x("b0"), 8) << "not performed, so no nudge either";

    seq->TaskCompleted();  // completes b5, performs b6
    stepSeconds(1.1f);
    EXPECT_FLOAT_EQ(x("b5"), 8);
    EXPECT_FLOAT_EQ(x("b6"), -2);
    EXPECT_FLOAT_EQ(x("b0"), -45);
}

TEST_F(SequencerTest, BadRecipeEntriesAndAMissingFaderAreLoggedNotFollowed) {
    audio::AudioManager::instance(engine) = {};  // and no sound registry either
    o("AudioManager")->destroy();
    seq->SpongeSceneTasks[0].subTaskObjects[0] = {};
    seq->screenFader = {};
    step();
    EXPECT_TRUE(Log::contains("Sequencer", LogLevel::Error));
    EXPECT_TRUE(Log::contains("SpongeSceneTasks[0].subTaskObjects[0]", LogLevel::Error));
    seq->TaskCompleted();  // a1
    seq->TaskCompleted();  // main task 0 is done: the fader is wanted
    EXPECT_TRUE(Log::contains("screenFader is missing", LogLevel::Error));
    stepSeconds(2);
    EXPECT_EQ(seq->mainTaskCounter, 0) << "the switch stops there";
}

// --- hints

class HintTest : public SequencerTest {
protected:
    IndicationHandler* hints() { return IndicationHandler::instance(engine).get(); }
    void expectShown(std::initializer_list<bool> shown) {
        int i = 0;
        for (bool s : shown) {
            EXPECT_EQ(o("Hint" + std::to_string(i))->activeSelf(), s) << "hint " << i;
            ++i;
        }
    }
};

TEST_F(HintTest, EachShowHidesTheOthersAndUsesUpOneHint) {
    step();
    ASSERT_NE(hints(), nullptr) << "set when it wakes";
    IndicationHandler::show(engine);
    IndicationHandler::show(engine);
    expectShown({false, true, false});
    EXPECT_TRUE(Log::contains("Indication : 0", LogLevel::Info));
    EXPECT_TRUE(Log::contains("Indication : 1", LogLevel::Info));

    IndicationHandler::hide(engine);
    expectShown({false, false, false});
    EXPECT_EQ(hints()->currentInd, 2);
    IndicationHandler::show(engine);
    expectShown({false, false, true});  // the next hint, not the hidden one

    IndicationHandler::show(engine);  // used up
    expectShown({false, false, false});
    EXPECT_EQ(hints()->currentInd, 3);
    EXPECT_TRUE(Log::contains("Indication : 3", LogLevel::Info));
}

TEST_F(HintTest, MissingHintsAndAMissingHandlerAreLogged) {
    step();
    hints()->indication[0] = {};
    IndicationHandler::show(engine);
    EXPECT_TRUE(Log::contains("indication[0] is missing", LogLevel::Error));
    IndicationHandler::show(engine);
    expectShown({false, true, false});  // the missing one still took its turn

    IndicationHandler::instance(engine) = {};
    IndicationHandler::show(engine);
    IndicationHandler::hide(engine);
    EXPECT_TRUE(Log::contains("no hint handler", LogLevel::Error));
}

}  // namespace
