// The sponge-cake mixer machine: its clamped slide, and mixing counted in held
// frames, handed back to the bowl on the release after the last sprite.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_manager.h"
#include "bowl/collision_sponge.h"
#include "drag/drag_clamp_sponge.h"
#include "backend/recording_audio_device.h"
#include "runtime/render/image.h"
#include "support/game_scene_fixture.h"
#include "tasks/indication_handler.h"
#include "tasks/sponge_scene_manager.h"

namespace {

using engine::Log;
using engine::SceneObject;

class MixerTest : public testsupport::GameSceneTest {
protected:
    MixerTest() {
        engine.loadSceneNow(testsupport::fixture("bowl/kitchen.json"));
        step();
        bowl = engine.find("MainBowl")->getComponent<bowl::Collision_Sponge>();
        mixer = engine.findAll("MixerMachine").front();
        machine = mixer->getComponent<drag::Drag_Clamp_Sponge>();
        batter = engine.find("MixImage")->getComponent<engine::Image>();
        // As the beater's arrival leaves it: out of the bowl, shown, the beater kept.
        bowl->currentTask = 7;
        bowl->tempObj = engine.find("Beater");
        mixer->setParent(nullptr, true);
        mixer->setActive(true);
    }
    void grab() {
        harness.press(*harness.pointOf("MixerMachine"));
        step();  // the press itself is not a drag frame
    }
    void letGo() {
        harness.release();
        step();
    }

    bowl::Collision_Sponge* bowl = nullptr;
    SceneObject* mixer = nullptr;
    drag::Drag_Clamp_Sponge* machine = nullptr;
    engine::Image* batter = nullptr;
};

TEST_F(MixerTest, SlidesOnlyAlongItsLine) {
    const float depth = mixer->position().z;
    grab();
    harness.moveTo({-3, 3});
    step();
    EXPECT_NEAR(mixer->position().x, -1.0f, 1e-4);
    EXPECT_NEAR(mixer->position().y, 0.5f, 1e-4) << "always at yPos";
    EXPECT_NEAR(mixer->position().z, depth, 1e-4);
    harness.moveTo({2.5f, -4});
    step();
    EXPECT_NEAR(mixer->position().x, 1.5f, 1e-4);
    EXPECT_NEAR(mixer->position().y, 0.5f, 1e-4);
    EXPECT_TRUE(rec->isSounding("Blender"));
    letGo();
    stepSeconds(drag::ClampMixer::kShortestWhirrSeconds);
    EXPECT_FALSE(rec->isSounding("Blender"));
}

// A tap on the mixer is heard: the whirr runs on a little past a release that
// comes at once, and a press in the meantime carries it on without a restart.
TEST_F(MixerTest, ATapStillWhirrsLongEnoughToBeHeard) {
    grab();
    letGo();
    EXPECT_TRUE(rec->isSounding("Blender")) << "not cut off after a frame";
    stepSeconds(0.4f);
    ASSERT_EQ(rec->stopsOf("Blender").size(), 1u);
    EXPECT_NEAR(rec->stopsOf("Blender")[0].time - rec->playsOf("Blender")[0].time,
                drag::ClampMixer::kShortestWhirrSeconds, 0.02);

    grab();
    letGo();
    stepSeconds(0.1f);
    grab();  // pressed again before the short whirr ends: one whirr, held on
    stepSeconds(0.5f);
    EXPECT_TRUE(rec->isSounding("Blender"));
    EXPECT_EQ(rec->playsOf("Blender").size(), 2u);
    letGo();
    EXPECT_FALSE(rec->isSounding("Blender")) << "a long hold stops on its release";
}

TEST_F(MixerTest, HeldFramesFadeInTheBatterThenStepTheSpritesAndTheReleaseHandsBack) {
    SceneObject* firstLayer = engine.find("FlourLayer");
    grab();
    step(19);
    EXPECT_EQ(batter->object().localScale().x, 1.0f) << "held still: 19 frames, no step yet";
    step();
    EXPECT_EQ(batter->object().localScale().x, -1.0f) << "mirrored every 20 frames";
    EXPECT_NEAR(batter->alpha(), 0.95f + 2.0f / 60.0f, 1e-4) << "fades in by twice the frame time";
    step(20);
    EXPECT_GT(batter->alpha(), 1.0f) << "may overshoot 1";
    EXPECT_TRUE(firstLayer->activeSelf());
    step(20);  // frame 60: the first step that finds it opaque
    EXPECT_FALSE(firstLayer->activeSelf());
    EXPECT_FALSE(engine.findAll("Layer5").front()->activeSelf());
    EXPECT_TRUE(engine.find("PourLayer")) << "only elements 0 to 5";
    firstLayer->setActive(true);
    step(80);  // frame 140: the fifth opaque step
    EXPECT_TRUE(firstLayer->activeSelf()) << "the layers are hidden once";
    EXPECT_EQ(batter->sprite.path, "sprites/mix1.svg");

    letGo();
    EXPECT_TRUE(mixer->activeSelf()) << "released early: no hand-back";
    EXPECT_EQ(bowl->currentTask, 7);
    EXPECT_EQ(machine->tempTimeCounter, 140) << "and nothing reset";

    grab();
    step(199);  // frame 339
    EXPECT_EQ(batter->sprite.path, "sprites/mix2.svg");
    EXPECT_FALSE(machine->isMixingCompleted);
    step();  // frame 340: the 15th opaque step, 280 frames after the first
    EXPECT_EQ(batter->sprite.path, "sprites/mix3.svg");
    EXPECT_TRUE(machine->isMixingCompleted);
    EXPECT_FALSE(machine->hasMixingAnim);
    step(40);
    EXPECT_EQ(machine->tempTimeCounter, 340) << "after completion a drag only moves it";
    EXPECT_TRUE(mixer->activeSelf());
    letGo();
    EXPECT_FALSE(mixer->activeSelf()) << "handed back on the release";
    EXPECT_EQ(bowl->currentTask, 8);
    EXPECT_EQ(rec->playsOf("Blender").size(), 2u);
}

TEST_F(MixerTest, HoldingWhirlsFillsTheProgressAndHidesTheMixersOwnHintWithoutChangingTheCounts) {
    SceneObject* hint = engine.createObject("Hint", mixer);
    SceneObject* whirl = engine.createObject("Whirl", mixer);
    whirl->setActive(false);
    auto* gauge = engine.createObject("Gauge", mixer)->addComponent<engine::Image>();
    gauge->fillAmount = 0;
    machine->progressFill = gauge;

    grab();
    EXPECT_FALSE(hint->activeSelf()) << "no pointing hand while held";
    EXPECT_TRUE(whirl->activeSelf()) << "the beaters whirl while held";
    step(19);
    EXPECT_EQ(gauge->fillAmount, 0.0f);
    float last = 0;
    for (int frame = 20; frame <= 120; frame += 20) {  // the end of the fade, the first sprite steps
        step(frame == 20 ? 1 : 20);
        EXPECT_GT(gauge->fillAmount, last) << "frame " << frame;
        last = gauge->fillAmount;
    }
    letGo();
    EXPECT_TRUE(hint->activeSelf()) << "let go early: the hand comes back";
    EXPECT_FALSE(whirl->activeSelf());
    EXPECT_EQ(gauge->fillAmount, last) << "and the progress stays";

    grab();
    step(219);  // frame 339, the last frame before the third sprite
    EXPECT_FALSE(machine->isMixingCompleted);
    EXPECT_GE(gauge->fillAmount, drag::ClampMixer::kFadeShare) << "the batter is opaque";
    EXPECT_LT(gauge->fillAmount, 1.0f);
    step();
    EXPECT_TRUE(machine->isMixingCompleted) << "completes at the same held frame as without a gauge";
    EXPECT_EQ(gauge->fillAmount, 1.0f);
    letGo();
    EXPECT_FALSE(hint->activeSelf()) << "handed back: no hand comes back";
    EXPECT_FALSE(mixer->activeSelf());
}

TEST_F(MixerTest, BrokenMixerDataIsLoggedAndTheStepStops) {
    batter->setAlpha(1);
    bowl->myItems.resize(4);
    grab();
    step(20);
    EXPECT_TRUE(Log::contains("Drag_Clamp_Sponge on 'MixerMachine': collisionScript 'MainBowl' has 4 myItems",
                              engine::LogLevel::Error));
    EXPECT_EQ(machine->changeSpriteCounter, 0);
    letGo();

    bowl->myItems.resize(6);
    for (int i = 0; i < 6; ++i) bowl->myItems[static_cast<size_t>(i)] = engine.find("Layer3");
    machine->mixingSprite.clear();
    grab();
    step(100);
    EXPECT_TRUE(Log::contains("Drag_Clamp_Sponge on 'MixerMachine': mixingSprite is empty", engine::LogLevel::Error));
    EXPECT_FALSE(machine->isMixingCompleted);
    letGo();

    machine->collisionScript = {};
    machine->MixingCompleted();
    EXPECT_TRUE(Log::contains("Drag_Clamp_Sponge on 'MixerMachine': no collisionScript", engine::LogLevel::Error));
}

}  // namespace
