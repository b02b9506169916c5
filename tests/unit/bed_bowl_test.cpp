// What the bed-cake targets do where they differ from the sponge cake's: their
// own pouring sounds, the molds' layer moves, the mixer always at myItems[6],
// the second egg let in by the first, the stirring spoon that stays, and the
// timed chain of a placement into the bowl; the ring that shows the mixing.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_manager.h"
#include "bowl/collision_bed.h"
#include "drag/drag_clamp.h"
#include "runtime/anim/animation.h"
#include "backend/recording_audio_device.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "support/game_scene_fixture.h"
#include "tasks/bed_scene_manager.h"

namespace {

using bowl::Collision_Bed;
using engine::Log;
using engine::SceneObject;

// The constructor loads the bowl scene, so each test starts from a fresh kitchen. The table tests
// call load() again for every row, which puts the layers, the task index and the completion count
// back to their start.
class BedBowlTest : public testsupport::GameSceneTest {
protected:
    BedBowlTest() { load(); }

    void load() {
        // Several tests check that a log line is absent, so lines from an earlier row must go
        // before the scene loads.
        Log::clear();
        engine.loadSceneNow(testsupport::fixture("bowl/bed_kitchen.json"));
        auto clip = [](const char* f) { return engine::AssetRef{testsupport::fixture(std::string("bowl/") + f)}; };
        // The clips are put on the bowl before the first step, and the sequencer and the bowl are
        // looked up only after it.
        named("MainBowl")->getComponent<engine::Animation>()->clips = {
            clip("bed_spoone_mixing.json"), clip("salt_pouring.json"), clip("egg_breaking_1.json"),
            clip("egg_breaking_2.json")};
        step();
        // Both pointers belong to the scene just loaded. A second load must set them again, or
        // they would point at objects of the old scene.
        seq = tasks::BedSceneManager::instance(engine).get();
        bowl = target("MainBowl");
    }

    // The lookup goes by the object's current name, so a renamed mold is found under its new name.
    // The object must exist and carry a Collision_Bed, since neither result is checked for null.
    Collision_Bed* target(const char* name) { return named(name)->getComponent<Collision_Bed>(); }
    float alphaOf(const char* name) { return named(name)->getComponent<engine::Image>()->alpha(); }
    int completed() const { return seq->subTaskCounter; }

    tasks::BedSceneManager* seq = nullptr;
    Collision_Bed* bowl = nullptr;
};

// One jug plays every row: it is renamed before delivery, so the only thing that differs between
// rows is the name the sound is chosen by.
TEST_F(BedBowlTest, PoursSoundByThisKitchensTableAndOtherNamesPourSilently) {
    struct Case {
        const char* name;
        const char* sound;  // null: not in the table
    } cases[] = {{"Jug", "WaterPouring"},  {"YeastBag", "FlourPouring"}, {"OilBottle", "WaterDropLoop"},
                 {"Pan", "LiquidDrop"},    {"Flour", nullptr},           {"EggWhite", nullptr},
                 {"MainBowlBack", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        // wasPlayed asks about the past, so a silent row needs an empty record. Otherwise the Pan
        // row's LiquidDrop would count against Flour.
        rec->clearRecords();
        named("Jug")->setName(c.name);
        deliver(c.name, "MainBowl");
        stepSeconds(0.6f);
        EXPECT_TRUE(named("Stream")->getComponent<engine::ParticleSystem>()->isPlaying());
        if (c.sound) {
            EXPECT_TRUE(rec->isSounding(c.sound));
            EXPECT_FALSE(Log::contains("Hehehe"));
        } else {
            EXPECT_TRUE(Log::contains("Hehehe"));
            for (const char* s : {"WaterPouring", "FlourPouring", "WaterDropLoop", "LiquidDrop"})
                EXPECT_FALSE(rec->wasPlayed(s)) << s;
        }
        stepSeconds(2.5f);  // grown, paused, tilting back: it starts to leave
        EXPECT_NEAR(named("YeastLayer")->localScale().x, 1.0f, 1e-3);
        EXPECT_EQ(bowl->currentTask, 1);
        EXPECT_EQ(completed(), 1) << "completed through the sequencer's counter";
    }
}

// Times run from the delivery. The pour starts at 0.5 s, the layer waits until 0.7 s and moves
// until 1.4 s. The looks at 0.6, 1.05 and 1.4 s therefore fall before, halfway through and at the
// end of the move.
TEST_F(BedBowlTest, MoldsMoveTheirLayerByNameAndEveryMoldLeavesWithItsBatter) {
    struct Case {
        const char* mold;
        bool moves;
        float x, y;
    } cases[] = {{"Mold_1", true, 2, 39}, {"Mold_2", true, 0, 33}, {"Mold_3", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mold);
        load();
        named("Mold_1")->setName(c.mold);
        SceneObject* fill = named("MoldFill");
        deliver("Jug", c.mold);
        stepSeconds(0.5f);  // arrived: the pour starts
        EXPECT_NEAR(fill->localPosition().x, 0, 1e-3);
        stepSeconds(0.1f);
        EXPECT_NEAR(fill->localPosition().y, 0, 1e-3) << "the move waits 0.2 s";
        stepSeconds(0.45f);  // halfway through the 0.7 s move, as the layer grows
        // Mold_3 has y = 0, so the two bounds would ask for a value both above and below zero. For
        // Mold_1 they are 7.8 and 31.2.
        if (c.moves) {
            EXPECT_GT(fill->localPosition().y, 0.2f * c.y);
            EXPECT_LT(fill->localPosition().y, 0.8f * c.y);
        }
        // The growth is checked for all three molds, including the one whose layer stays where it
        // is.
        EXPECT_GT(fill->localScale().x, 0.3f);
        EXPECT_LT(fill->localScale().x, 1.0f);
        stepSeconds(0.35f);  // 0.9 s after the pour began
        EXPECT_NEAR(fill->localPosition().x, c.x, 1e-2);
        EXPECT_NEAR(fill->localPosition().y, c.y, 1e-2);
        stepSeconds(2.25f);  // the batter leaves, then the mold
        EXPECT_EQ(completed(), 0) << "a mold completes only once it has left";
        stepSeconds(1.2f);
        EXPECT_FALSE(named(c.mold)->activeSelf());
        EXPECT_EQ(completed(), 1);
        EXPECT_EQ(target(c.mold)->currentTask, 0) << "a mold never advances its layer";
    }
}

TEST_F(BedBowlTest, TheBeaterAlwaysBringsTheSixthItemAndTheHandBackCountsSeven) {
    // Starting at 2 shows that the 6 expected below is a fixed index and not the next one in turn.
    bowl->currentTask = 2;
    named("MixImage")->getComponent<engine::Image>()->setAlpha(1);  // straight to the mixing sprites
    deliver("Beater", "MainBowl");
    stepSeconds(0.55f);
    SceneObject* mixer = named("MixerMachine");
    EXPECT_EQ(bowl->currentTask, 6);
    EXPECT_TRUE(mixer->activeInHierarchy());
    EXPECT_EQ(mixer->parent(), named("MainBowl")->parent()) << "out of the bowl, world position kept";
    EXPECT_FALSE(named("Beater")->activeSelf());

    auto* ring = named("Ring")->getComponent<engine::Image>();
    harness.press(*harness.pointOf("MixerMachine"));
    step();
    step(20);
    // This reading, taken 21 steps after the press, is the base that the later creep of the ring
    // is measured against.
    const float opaque = ring->fillAmount;
    EXPECT_NEAR(opaque, drag::ClampMixer::kFadeShare, 0.05f) << "the batter's fade done, three sprites to go";
    step(130);
    EXPECT_GT(ring->fillAmount, opaque + 0.1f) << "the ring creeps on while the mixer is held";
    EXPECT_LT(ring->fillAmount, 1.0f);
    step(150);
    EXPECT_TRUE(mixer->getComponent<drag::Drag_Clamp>()->isMixingCompleted);
    EXPECT_FLOAT_EQ(ring->fillAmount, 1) << "closed with the last sprite";
    EXPECT_NEAR(mixer->position().y, -0.3f, 1e-3) << "the bed mixer's fixed line";
    harness.release();
    // The mixing is already complete while the mixer is held, but the hand-back is looked for only
    // after the release and one more step.
    step();
    EXPECT_FALSE(mixer->activeSelf());
    EXPECT_EQ(bowl->currentTask, 7);
    EXPECT_EQ(bowl->tempMixing.get(), named("MixImage")->getComponent<engine::Image>());
    stepSeconds(1.05f);
    EXPECT_FALSE(named("Beater")->activeSelf()) << "slid out";
    EXPECT_EQ(completed(), 1);
}

TEST_F(BedBowlTest, TheBedMixerKeepsToItsRailWhitensTheEggsAsTheBatterComesAndMixesWithSpecksWhileHeld) {
    SceneObject* mixer = named("MixerMachine");
    mixer->setParent(nullptr, true);  // as the beater's arrival leaves it
    mixer->setActive(true);
    auto* batter = named("MixImage")->getComponent<engine::Image>();
    batter->setAlpha(0.5f);
    // Gives whichever of the two particle entries is playing, or null when neither is. It looks
    // afresh on each call, so the same lambda serves for the held and the released state.
    auto specks = [&] {
        for (int i : {9, 10})
            if (auto* ps = audio::AudioManager::instance(engine)->particles[static_cast<size_t>(i)].ps.get();
                ps->isPlaying())
                return ps;
        // The cast gives both returns the same pointer type; a bare nullptr would stop the
        // lambda's return type from being deduced.
        return static_cast<engine::ParticleSystem*>(nullptr);
    };

    harness.press(*harness.pointOf("MixerMachine"));
    step();
    EXPECT_TRUE(rec->isSounding("Blender"));
    ASSERT_TRUE(specks()) << "mixing specks while it is held";
    EXPECT_EQ(specks()->object().parent(), named("MainBowl")) << "inside the bowl";

    // Each row is a pointer position and where the mixer must end up. x is held between -0.5 and
    // 1.45, so -3 gives -0.5 and 0.2 passes unchanged, while y is -0.3 whatever the pointer does.
    struct Case {
        engine::Vec2 to, at;
    } rail[] = {{{-3, 2}, {-0.5f, -0.3f}}, {{3, -4}, {1.45f, -0.3f}}, {{0.2f, 1}, {0.2f, -0.3f}}};
    for (const Case& c : rail) {
        harness.moveTo(c.to);
        step();
        EXPECT_NEAR(mixer->position().x, c.at.x, 1e-3) << c.to.x << ", " << c.to.y;
        EXPECT_NEAR(mixer->position().y, c.at.y, 1e-3) << c.to.x << ", " << c.to.y;
    }
    step(17);  // 20 held frames: one fade step
    const float a = batter->alpha();
    EXPECT_NEAR(a, 0.5f + 2.0f / 60, 1e-3);
    for (const char* egg : {"EggA", "EggB"}) {
        const auto& c = named(egg)->getComponent<engine::Image>()->color;
        // With no channel above 1, a sum of 3 means all three are full.
        EXPECT_FLOAT_EQ(c.r + c.g + c.b, 3) << egg << " is white";
        // Here the batter is at about 0.533, so each egg should be at about 0.467.
        EXPECT_NEAR(c.a, 1 - a, 1e-4) << egg << " fades as the batter comes";
    }
    harness.release();
    step();
    EXPECT_FALSE(specks());
    EXPECT_FALSE(rec->isSounding("Blender"));
    EXPECT_TRUE(mixer->activeSelf()) << "not done: no hand-back";
}

TEST_F(BedBowlTest, TheFirstEggLetsTheSecondInAndOnlyTheSecondCompletes) {
    // The collider is kept because its enabled flag is the gate: off until the first egg's clip
    // has ended, then on.
    auto* second = named("Egg_1_Temp")->getComponent<engine::Collider>();
    deliver("Egg_1_Temp", "MainBowl");
    EXPECT_EQ(named("Egg_1_Temp")->parent(), nullptr) << "its collider is off: it cannot go in first";

    deliver("Egg_1", "MainBowl");
    // The clip ends 2.7 s after the delivery, so the looks at 2.0 and 2.8 s fall on either side of
    // it.
    stepSeconds(2.0f);
    EXPECT_FALSE(second->enabled()) << "not before the first egg's clip has ended";
    stepSeconds(0.8f);  // 0.5 s tilt + 2.2 s clip
    EXPECT_TRUE(second->enabled());
    EXPECT_EQ(completed(), 0) << "the first egg's step is still open";

    deliver("Egg_1_Temp", "MainBowl");
    stepSeconds(2.8f);
    EXPECT_EQ(completed(), 0);
    stepSeconds(0.65f);  // out, then the 0.6 s timer
    EXPECT_EQ(completed(), 1);
    // Egg_1_Temp was delivered twice, but the refused try is not counted.
    EXPECT_EQ(bowl->eggCounter, 2);
}

TEST_F(BedBowlTest, AtTheEndOfStirringTheSpoonSlidesAsideAndStays) {
    deliver("Spoone", "MainBowl");
    stepSeconds(0.55f);
    EXPECT_TRUE(named("MainBowl")->getComponent<engine::Animation>()->isPlaying("SpooneMixing"));
    EXPECT_TRUE(rec->isSounding("Mixing"));
    // This brings the time to 7.95 s after the delivery, just short of the end of the stirring;
    // the next step goes to 8.55 s, past it.
    stepSeconds(7.4f);
    EXPECT_TRUE(rec->isSounding("Mixing"));
    stepSeconds(0.6f);  // 8 s after the reaction started
    SceneObject* shown = engine.find("Spoone");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->parent(), named("MainBowl")) << "the bowl's own spoon, not the one dropped";
    EXPECT_FALSE(rec->isSounding("Mixing"));
    EXPECT_EQ(completed(), 0);
    stepSeconds(1.05f);
    EXPECT_NEAR(shown->localPosition().x, 600.0f, 1e-2);
    EXPECT_TRUE(shown->activeSelf()) << "it stays in view";
    EXPECT_EQ(completed(), 1);
    // Stirring completes a step without moving the bowl on to another layer.
    EXPECT_EQ(bowl->currentTask, 0);
}

TEST_F(BedBowlTest, APlacementIntoTheBowlIsAFourAndAHalfSecondChainThatEndsWithTheBowlLeaving) {
    bowl->currentTask = 7;
    // Taken before the delivery, so the 4.5 s checked at the end covers the whole chain.
    const double start = engine.time().time;
    deliver("TeaTowel", "MainBowl");
    SceneObject* towel = named("TeaTowel");
    EXPECT_FALSE(towel->activeSelf());
    EXPECT_TRUE(named("Towel")->activeSelf()) << "myItems[7] shown at once";
    EXPECT_EQ(bowl->currentTask, 8);
    EXPECT_TRUE(rec->wasPlayed("LittleTask"));
    stepSeconds(0.6f);
    EXPECT_TRUE(named("RisenDough")->activeSelf()) << "AddingDelay 0.5 s later shows the next layer";
    EXPECT_GT(named("Step0")->position().x, -1.5f) << "the sequencer slides the placed step out";
    // Now 2.4 s in: the layer appeared at about 0.5 s and its fade starts 2 s later, so it is
    // active but still clear. At 3.55 s it is opaque.
    stepSeconds(1.8f);
    EXPECT_NEAR(alphaOf("RisenDough"), 0.0f, 1e-3) << "the fade waits 2 s";
    stepSeconds(1.15f);
    EXPECT_NEAR(alphaOf("RisenDough"), 1.0f, 1e-3);
    // The index moves twice in one placement: from 7 to 8 on arrival and to 9 by the time the new
    // layer has faded in.
    EXPECT_EQ(bowl->currentTask, 9);
    EXPECT_TRUE(Log::contains("Yes Out 1"));
    EXPECT_FALSE(Log::contains("Yes Out 2"));
    EXPECT_EQ(completed(), 0);
    // Steps until the count changes, for at most 2 s, so that the moment of completion can be
    // measured rather than assumed.
    ASSERT_TRUE(harness.stepUntil([&] { return completed() == 1; }, 2));
    EXPECT_NEAR(engine.time().time - start, 4.5, 0.1);
    EXPECT_TRUE(Log::contains("Yes Out 2"));
    EXPECT_NEAR(named("MainBowl")->localPosition().x, 1200.0f, 1e-2);
    EXPECT_FALSE(towel->activeSelf()) << "hidden for good";
    EXPECT_TRUE(named("Towel")->activeSelf()) << "the layer before is not hidden";
    EXPECT_FALSE(Log::contains("AddingDelay on", engine::LogLevel::Error)) << "no mixer needed here";
}

}  // namespace
