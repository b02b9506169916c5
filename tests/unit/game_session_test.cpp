// The run's state outside the scenes lives in the game session its engine
// carries: a run-long singleton is one per run, two engines at once (the game
// and a tool, or two tests) never reach each other's, and a fresh session is a
// fresh run.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "shell/scene_flow.h"
#include "support/engine_fixture.h"
#include "tasks/indication_handler.h"

namespace {

using audio::AudioManager;
using engine::Log;
using tasks::IndicationHandler;

class GameSessionTest : public testsupport::EngineTest {};

TEST_F(GameSessionTest, ARunLongSingletonIsOnePerRunAndAFreshRunKnowsNone) {
    auto* first = engine.createObject("Sounds")->addComponent<AudioManager>();
    engine.createObject("Sounds of the next scene")->addComponent<AudioManager>();
    step();
    EXPECT_EQ(AudioManager::instance(engine).get(), first);
    EXPECT_EQ(engine.find("Sounds of the next scene"), nullptr) << "a later copy removes its own object";

    freshRun();
    EXPECT_FALSE(AudioManager::instance(engine));
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(engine), 0);
}

TEST_F(GameSessionTest, TwoEnginesKeepTwoRuns) {
    auto* hints = engine.createObject("Hints")->addComponent<IndicationHandler>();
    hints->indication.push_back(engine.createObject("Hint"));
    shell::LoadingScreen::_sceneIndex(engine) = 4;

    engine::Engine other;
    EXPECT_EQ(IndicationHandler::instance(engine).get(), hints);
    EXPECT_FALSE(IndicationHandler::instance(other));
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(other), 0);
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(engine), 4);

    IndicationHandler::show(other);
    EXPECT_TRUE(Log::contains("this scene has no hint handler"));
    EXPECT_EQ(hints->currentInd, 0) << "the other engine's call reached this one's hints";
    IndicationHandler::show(engine);
    EXPECT_EQ(hints->currentInd, 1);
}

}  // namespace
