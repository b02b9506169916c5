// What the sponge-cake targets do with what is dropped on them: pouring,
// spoonfuls, eggs, salt, stirring, the mixer, placing, cake cutting, and how
// broken scene data is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/audio_manager.h"
#include "bowl/collision_sponge.h"
#include "drag/drag_behaviours.h"
#include "drag/drag_clamp_sponge.h"
#include "runtime/anim/animation.h"
#include "backend/recording_audio_device.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "support/game_scene_fixture.h"
#include "tasks/indication_handler.h"
#include "tasks/sponge_scene_manager.h"

namespace {

using bowl::Collision_Sponge;
using engine::Animation;
using engine::Log;
using engine::SceneObject;
using engine::Vec2;

// Drops objects on targets in one kitchen scene and watches three things: the target's
// currentTask, which picks the layer in myItems, the sounds and particles, and the sequencer's
// count of finished steps. Many tests set currentTask by hand to start in the middle of the
// recipe, so the sequencer's own position need not match it.
class SpongeBowlTest : public testsupport::GameSceneTest {
protected:
    SpongeBowlTest() {
        engine.loadSceneNow(testsupport::fixture("bowl/kitchen.json"));
        auto clip = [](const char* f) { return engine::AssetRef{testsupport::fixture(std::string("bowl/") + f)}; };
        // Set before the first step(), so the player has its clips when the scene starts running.
        // The tests then tell them apart by clip name.
        obj("MainBowl")->getComponent<Animation>()->clips = {clip("spoone_mixing.json"), clip("salt_pouring.json"),
                                                             clip("egg_breaking_1.json"), clip("egg_breaking_2.json")};
        obj("Plate")->getComponent<Animation>()->clip = clip("cake_cutting.json");
        step();
        seq = tasks::SpongeSceneManager::instance(engine).get();
        bowl = target("MainBowl");
    }

    /// By name, shown or hidden.
    SceneObject* obj(const std::string& name) {
        // Includes hidden objects, which engine.find() does not return. If several share a name
        // the first one is taken, and the result is null if there is none, so a misspelt name
        // fails at the caller's dereference.
        auto all = engine.findAll(name);
        return all.empty() ? nullptr : all.front();
    }
    Collision_Sponge* target(const char* name) { return obj(name)->getComponent<Collision_Sponge>(); }
    Animation* bowlPlayer() { return obj("MainBowl")->getComponent<Animation>(); }
    float alphaOf(const char* name) { return obj(name)->getComponent<engine::Image>()->alpha(); }
    engine::ParticleSystem* fx(int i) {
        // The index is the place in AudioManager's list. The tests use 4 for the contact puff, 6
        // and 7 for the celebration, 9 and 10 for mixing.
        return audio::AudioManager::instance(engine)->particles[static_cast<size_t>(i)].ps.get();
    }
    // The sequencer raises this by one for each finished step, so a value of 2 where 1 is expected
    // means an ingredient was skipped.
    int completed() const { return seq->subTaskCounter; }

    tasks::SpongeSceneManager* seq = nullptr;
    Collision_Sponge* bowl = nullptr;
};

TEST_F(SpongeBowlTest, AnObjectWithoutADescriptorIsOnlyLogged) {
    deliver("Napkin", "MainBowl");
    EXPECT_TRUE(Log::contains("Yes : Napkin"));
    EXPECT_FALSE(rec->wasPlayed("LittleTask"));
    EXPECT_FALSE(fx(4)->isPlaying());
}

TEST_F(SpongeBowlTest, PouringGrowsTheLayerThenTheIngredientLeavesAndTheSixthObjectGoesToo) {
    // Selects the layer at index 6, PourLayer, and the departure of the flour moves it on to 7.
    bowl->currentTask = 6;
    deliver("Flour", "MainBowl");
    SceneObject* flour = obj("Flour");
    EXPECT_TRUE(Log::contains("Yes : Flour"));
    EXPECT_TRUE(rec->wasPlayed("LittleTask"));
    EXPECT_TRUE(fx(4)->isPlaying()) << "the contact puff";
    EXPECT_NEAR(fx(4)->object().position().y, obj("MainBowl")->position().y, 0.3f) << "at the pointer";
    // Taking over means three things together: the object becomes a child of the bowl, and its
    // drag and collider go, so it cannot be pulled away while it pours. It is hidden later and not
    // destroyed, which keeps this pointer usable to the end.
    EXPECT_EQ(flour->parent(), obj("MainBowl"));
    EXPECT_FALSE(flour->getComponent<drag::Drag_Sponge>());
    EXPECT_FALSE(flour->getComponent<engine::Collider>());

    stepSeconds(0.55f);
    EXPECT_NEAR(flour->localPosition().y, 0.8f, 1e-3);
    // The same tilt may be read as -40 or as 320 degrees. Adding 360 and taking the remainder
    // gives 320 for both: -40 becomes 320, and 320 becomes 680 and then 320.
    EXPECT_NEAR(std::fmod(flour->localRotation().z + 360.0f, 360.0f), 320.0f, 0.5f) << "tilted to pour";
    EXPECT_TRUE(obj("FlourDust")->getComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(rec->isSounding("FlourPouring"));

    // The flight takes half a second and the pour one second, so at 1.55 s the layer is full size
    // and dust and sound have stopped.
    stepSeconds(1.0f);
    EXPECT_NEAR(obj("PourLayer")->localScale().x, 1.0f, 1e-3) << "the layer has grown";
    EXPECT_FALSE(obj("FlourDust")->getComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_FALSE(rec->isSounding("FlourPouring"));
    EXPECT_EQ(bowl->currentTask, 6);

    stepSeconds(1.5f);  // 1 s pause, 0.5 s tilting back
    EXPECT_NEAR(flour->localRotation().z, 0.0f, 0.5f);
    EXPECT_EQ(bowl->currentTask, 7) << "counted as it starts to leave";
    EXPECT_EQ(completed(), 1) << "completed at once, without waiting for the slides";
    EXPECT_TRUE(Log::contains("Move Channi Out"));

    // The flour and Step5 slide out during the same second, after the step has already been
    // counted.
    stepSeconds(1.1f);
    EXPECT_FALSE(flour->activeSelf());
    EXPECT_FALSE(obj("Step5")->activeSelf());
    EXPECT_NEAR(obj("Step5")->position().x, 5.0f, 1e-3);
}

TEST_F(SpongeBowlTest, EggYorkGrowsLosesThreeChildrenAndPoursSilently) {
    bowl->currentTask = 3;
    deliver("EggYork", "MainBowl");
    stepSeconds(0.55f);
    SceneObject* york = obj("EggYork");
    EXPECT_NEAR(york->localScale().x, 1.4f, 1e-3);
    EXPECT_TRUE(obj("Yolk0")->activeSelf());
    // Yolk0 has to stay, so the check covers the three children that go and the one that remains.
    for (const char* c : {"Yolk1", "Yolk2", "Yolk3"}) EXPECT_FALSE(obj(c)->activeSelf()) << c;
    EXPECT_TRUE(Log::contains("Hehehe"));
    for (const char* s : {"WaterPouring", "FlourPouring", "WaterDropLoop", "LiquidDrop"})
        EXPECT_FALSE(rec->wasPlayed(s));
}

TEST_F(SpongeBowlTest, AMoldLeavesWithItsBatterBeforeTheStepCompletes) {
    deliver("MainBowlBack", "Mold_1");
    Collision_Sponge* mold = target("Mold_1");
    stepSeconds(0.6f);
    EXPECT_TRUE(rec->isSounding("LiquidDrop"));
    // At 3.1 s an ingredient poured into the bowl would already have completed its step. The mold
    // first waits for the ingredient's slide, then for its own, and completes after about four
    // seconds.
    stepSeconds(2.5f);  // poured, tilted back, now leaving
    EXPECT_EQ(completed(), 0) << "a mold does not complete as its ingredient leaves";
    stepSeconds(0.5f);
    EXPECT_FALSE(obj("MainBowlBack")->activeSelf());
    EXPECT_TRUE(obj("Mold_1")->activeSelf()) << "now the mold itself slides out";
    stepSeconds(0.55f);
    EXPECT_FALSE(obj("Mold_1")->activeSelf());
    EXPECT_NEAR(obj("Mold_1")->position().x, 5.0f, 1e-3);
    EXPECT_EQ(completed(), 1);
    EXPECT_EQ(mold->currentTask, 0) << "a mold never advances its layer";
}

TEST_F(SpongeBowlTest, ThreeSpoonfulsFromTheSugarBoxThenTheSpoonLeaves) {
    bowl->currentTask = 1;
    SceneObject* spoon = obj("Sugar_Spon");
    auto* load = obj("SpoonLoad")->getComponent<engine::Image>();
    const Vec2 box = *harness.pointOf("SugarBox");
    const Vec2 bowlAt = *harness.pointOf("MainBowl");
    // A spot off both targets. The spoon must leave and come back for a new contact, so each round
    // passes through here.
    const Vec2 away{0.5f, -0.5f};
    // Steps after each move, so the contact at one place is handled before the pointer goes on to
    // the next.
    auto to = [&](Vec2 p) {
        harness.moveTo(p);
        step();
    };
    harness.press(*harness.pointOf("Sugar_Spon"));
    step();

    to(bowlAt);  // an empty spoon: only the contact feedback
    EXPECT_EQ(bowl->spooneCounter, 0);
    EXPECT_TRUE(rec->wasPlayed("LittleTask"));
    EXPECT_FALSE(rec->wasPlayed("Sugar"));
    for (int spoonful = 1; spoonful <= 3; ++spoonful) {
        to(away);
        to(box);
        // The box switches the load picture on and the bowl switches it off, so this picture is
        // what tells a full spoon from an empty one.
        EXPECT_TRUE(load->enabled()) << "loaded at the box";
        to(bowlAt);
        EXPECT_FALSE(load->enabled()) << "tipped into the bowl";
        stepSeconds(0.55f);
        // Each spoonful adds 0.33 to the scale: 0.33, 0.66 and 0.99. The layer therefore ends at
        // 0.99 and not at 1, and the late spoon below must leave it there.
        EXPECT_NEAR(obj("SugarLayer")->localScale().x, 0.33f * spoonful, 1e-3);
        EXPECT_EQ(rec->playsOf("Sugar").size(), static_cast<size_t>(spoonful));
        if (spoonful < 3) {
            EXPECT_TRUE(spoon->getComponent<drag::Drag_Bed>()) << "kept for the next spoonful";
        }
    }
    // The third spoonful takes the spoon away although the pointer is still pressed. Its slide out
    // runs beside the layer's growth, so both are over after the same 0.55 s.
    EXPECT_FALSE(spoon->getComponent<drag::Drag_Bed>());
    EXPECT_FALSE(spoon->getComponent<engine::Collider>());
    EXPECT_FALSE(spoon->activeSelf()) << "slid out to x 5 and hidden";
    EXPECT_NEAR(spoon->position().x, 5.0f, 1e-3);
    EXPECT_FALSE(obj("Step0")->activeSelf()) << "the sequencer's current object went out";
    EXPECT_EQ(bowl->currentTask, 2);
    EXPECT_EQ(completed(), 1);
    EXPECT_TRUE(rec->wasPlayed("ItemBack"));
    // Ends the press from the start of the test, so the second spoon can be picked up with a new
    // one.
    harness.release();
    step();

    // Only "Sugar_Spon" is loaded at the box. Another loaded spoon after the
    // third spoonful finds the sugar all in: it keeps its load, stays the
    // child's, and completes nothing (the step it would close is not its own).
    SceneObject* second = obj("Spoon2");
    auto* load2 = second->child(0)->getComponent<engine::Image>();
    harness.press(*harness.pointOf("Spoon2"));
    step();
    to(box);
    EXPECT_FALSE(load2->enabled());
    to(away);
    // Filled by hand, as the box ignores this spoon; otherwise it would count as empty and the
    // case of too much sugar would not be reached.
    load2->setEnabled(true);
    // Taken just before the contact, so the comparison shows one more contact sound and nothing
    // else from this visit.
    const size_t puffs = rec->playsOf("LittleTask").size();
    to(bowlAt);
    EXPECT_TRUE(Log::contains("spoon 'Spoon2' brings sugar after the last spoonful"));
    EXPECT_EQ(rec->playsOf("LittleTask").size(), puffs + 1) << "only the contact feedback";
    harness.release();
    stepSeconds(0.6f);
    EXPECT_TRUE(load2->enabled());
    EXPECT_NEAR(obj("SugarLayer")->localScale().x, 0.99f, 1e-3);
    EXPECT_EQ(rec->playsOf("Sugar").size(), 3u);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_TRUE(second->getComponent<drag::Drag_Bed>());
    EXPECT_EQ(completed(), 1);
    EXPECT_EQ(bowl->currentTask, 2);
    EXPECT_EQ(bowl->spooneCounter, 3);
}

TEST_F(SpongeBowlTest, TwoEggsBreakInTurnAndOnlyTheSecondCompletes) {
    deliver("Egg_1", "MainBowl");
    stepSeconds(0.2f);
    // Sampled in the middle of the growth, where the exact value depends on the frame, hence the
    // wide tolerance.
    EXPECT_NEAR(obj("Egg_1")->localScale().x, 1.2f, 0.15f) << "growing to 1.4";
    stepSeconds(0.35f);
    EXPECT_FALSE(obj("Egg_1")->activeSelf());
    EXPECT_EQ(bowl->eggCounter, 1);
    EXPECT_TRUE(bowlPlayer()->isPlaying("EggBreaking 1"));
    stepSeconds(1.0f);
    EXPECT_EQ(rec->playsOf("EggHit").size(), 1u) << "from the clip's events";
    EXPECT_EQ(rec->playsOf("EggBreak").size(), 1u);
    // The clip's end stops the player and disables the component as well, so whatever plays on the
    // bowl next has to enable it again.
    stepSeconds(1.3f);
    EXPECT_FALSE(bowlPlayer()->isPlaying());
    EXPECT_FALSE(bowlPlayer()->enabled());
    EXPECT_EQ(completed(), 0) << "the first egg waits for the second";

    deliver("Egg_2", "MainBowl");
    stepSeconds(0.55f);
    EXPECT_TRUE(bowlPlayer()->isPlaying("EggBreaking 2"));
    EXPECT_TRUE(bowlPlayer()->enabled());
    stepSeconds(2.25f);
    EXPECT_GT(obj("Step0")->position().x, obj("Step1")->position().x - 0.7f) << "the current object is moving out";
    EXPECT_EQ(completed(), 0);
    // The count comes after the current object's slide out and not at its start, so it is still 0
    // at 2.8 s and 1 at about 3.45 s.
    stepSeconds(0.65f);
    EXPECT_EQ(completed(), 1);
    EXPECT_EQ(rec->playsOf("EggHit").size(), 2u);
}

TEST_F(SpongeBowlTest, TwoEggsDroppedTogetherCompleteOnceWhenTheSecondHasBroken) {
    deliver("Egg_1", "MainBowl");
    // The second egg lands while the first one's clip is still running, so the two endings
    // overlap.
    stepSeconds(1.0f);  // its shell has cracked
    deliver("Egg_2", "MainBowl");
    stepSeconds(1.8f);  // the first egg's end: the second egg's clip plays on
    EXPECT_TRUE(bowlPlayer()->isPlaying("EggBreaking 2"));
    EXPECT_EQ(completed(), 0);
    // Waits far beyond both endings, since a wrong second completion could come late.
    stepSeconds(6.0f);
    EXPECT_EQ(completed(), 1) << "the pair is one step; the next ingredient is not skipped";
    EXPECT_EQ(rec->playsOf("EggBreak").size(), 2u);
}

TEST_F(SpongeBowlTest, SaltPoursForItsClipThenCompletes) {
    deliver("Salt", "MainBowl");
    stepSeconds(0.55f);
    EXPECT_FALSE(obj("Salt")->activeSelf());
    EXPECT_TRUE(bowlPlayer()->isPlaying("SaltPouring"));
    EXPECT_TRUE(rec->isSounding("FlourPouring"));
    // Checked at 3.25 s and again at 3.4 s after the drop, so the completion is tied to the clip's
    // end and not to the salt's arrival.
    stepSeconds(2.7f);
    EXPECT_EQ(completed(), 0);
    stepSeconds(0.15f);
    EXPECT_EQ(completed(), 1);
    EXPECT_FALSE(rec->isSounding("FlourPouring"));
    EXPECT_EQ(bowl->currentTask, 0) << "salt does not advance the layers";
}

TEST_F(SpongeBowlTest, StirringAfterAnEggCrossFadesAndTheShownSpoonLeaves) {
    deliver("Egg_1", "MainBowl");
    // Gets the player into its disabled state on purpose. Stirring has to switch it on again, or
    // the clip would not show the spoon.
    stepSeconds(3.0f);  // its end leaves the player disabled
    ASSERT_FALSE(bowlPlayer()->enabled());

    deliver("Spoone", "MainBowl");
    stepSeconds(0.55f);
    // The dropped spoon and the bowl's own spoon share a name. Renaming the dropped one leaves a
    // single Spoone, so lookups by name from here on find the bowl's spoon.
    EXPECT_FALSE(obj("tempSpoone")->activeSelf()) << "renamed and hidden";
    EXPECT_TRUE(bowlPlayer()->isPlaying("SpooneMixing 1"));
    EXPECT_TRUE(engine.find("Spoone")) << "the clip shows the bowl's own spoon, even after an egg";
    EXPECT_TRUE(rec->isSounding("Mixing"));
    // Either of two mixing effects may be used, so the test follows the one that is playing.
    engine::ParticleSystem* mixing = fx(9)->isPlaying() ? fx(9) : fx(10);
    EXPECT_TRUE(mixing->isPlaying());
    EXPECT_EQ(mixing->object().parent(), obj("MainBowl"));

    // The old layers fade out while the mixed one fades in, all finished about three seconds after
    // the spoon arrives.
    stepSeconds(3.05f);
    EXPECT_NEAR(alphaOf("FlourLayer"), 0.0f, 1e-3);
    EXPECT_NEAR(alphaOf("SugarLayer"), 0.0f, 1e-3);
    EXPECT_NEAR(alphaOf("MixedLayer"), 1.0f, 1e-3);

    stepSeconds(4.95f);  // 8 s after the reaction started
    SceneObject* shown = obj("Spoone");
    EXPECT_GT(shown->localPosition().x, 0.0f) << "sliding to local x 600";
    EXPECT_FALSE(mixing->isPlaying());
    EXPECT_FALSE(rec->isSounding("Mixing"));
    EXPECT_EQ(completed(), 0);
    // Completion waits for the spoon's slide, which takes the last second. The 600 is in the
    // bowl's local units, unlike the world x of 5 that other objects leave to.
    stepSeconds(1.05f);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_NEAR(shown->localPosition().x, 600.0f, 1e-2);
    EXPECT_EQ(bowl->currentTask, 1);
    EXPECT_EQ(completed(), 1);
}

TEST_F(SpongeBowlTest, TheBeaterHandsOverToTheMixerWhichHandsBackThenTheBowlLeaves) {
    // Index 7 of the bowl's myItems is the mixer, so the beater dropped now calls it up.
    bowl->currentTask = 7;
    obj("MixImage")->getComponent<engine::Image>()->setAlpha(1);  // straight to the mixing sprites
    deliver("Beater", "MainBowl");
    stepSeconds(0.55f);
    SceneObject* mixer = obj("MixerMachine");
    EXPECT_FALSE(obj("Beater")->activeSelf());
    EXPECT_TRUE(mixer->activeInHierarchy());
    // Moved beside the bowl instead of staying its child, so from here on it no longer follows the
    // bowl's transform.
    EXPECT_EQ(mixer->parent(), obj("MainBowl")->parent()) << "out of the bowl, world position kept";
    EXPECT_NEAR(mixer->position().y, 0.0f, 1e-3);

    harness.press(*harness.pointOf("MixerMachine"));
    step();
    step(300);  // 15 mixing steps of 20 frames: three sprites
    auto* machine = mixer->getComponent<drag::Drag_Clamp_Sponge>();
    // Finishing the mixing sets only this flag. The hand-back follows on release, so the machine
    // does not vanish under the child's finger.
    EXPECT_TRUE(machine->isMixingCompleted);
    EXPECT_TRUE(mixer->activeSelf()) << "the hand-back waits for the release";
    for (const char* layer : {"FlourLayer", "Layer5"}) EXPECT_FALSE(obj(layer)->activeSelf()) << layer;
    harness.release();
    step();
    EXPECT_FALSE(mixer->activeSelf());
    EXPECT_TRUE(obj("Beater")->activeSelf());
    EXPECT_NEAR(obj("Beater")->position().y, mixer->position().y, 1e-3) << "comes out where the mixer was";
    EXPECT_NEAR(obj("Beater")->position().x, mixer->position().x, 0.2f) << "and slides right from there";
    EXPECT_EQ(bowl->currentTask, 8);
    // The hand-back stores the mixed picture here, and AddingDelay() needs it to fade from; a
    // later test shows what happens when it is not set.
    EXPECT_EQ(bowl->tempMixing.get(), obj("MixImage")->getComponent<engine::Image>());
    EXPECT_FALSE(rec->isSounding("Blender"));
    stepSeconds(1.05f);
    EXPECT_FALSE(obj("Beater")->activeSelf());
    EXPECT_EQ(completed(), 1);

    bowl->AddingDelay();
    EXPECT_TRUE(obj("CreamLayer")->activeSelf());
    // Two seconds of waiting and one of fading: at 1.9 s the cream is still transparent, at 3.05 s
    // fully visible.
    stepSeconds(1.9f);
    EXPECT_NEAR(alphaOf("CreamLayer"), 0.0f, 1e-3) << "waits 2 s";
    stepSeconds(1.15f);
    EXPECT_NEAR(alphaOf("CreamLayer"), 1.0f, 1e-3);
    EXPECT_FALSE(obj("MixImage")->activeSelf());
    EXPECT_EQ(bowl->currentTask, 9);
    EXPECT_TRUE(Log::contains("Yes Out 1"));
    EXPECT_FALSE(Log::contains("Yes Out 2"));
    // The bowl itself then slides away for a second, and the step is counted when it is out. The
    // two log lines mark the start and the end of that slide.
    stepSeconds(1.05f);
    EXPECT_NEAR(obj("MainBowl")->localPosition().x, 1200.0f, 1e-2);
    EXPECT_TRUE(Log::contains("Yes Out 2"));
    EXPECT_EQ(completed(), 2);
}

TEST_F(SpongeBowlTest, PlacingIntoTheOvenArmsItAndLeavesTheStepOpen) {
    deliver("Cake", "Oven");
    SceneObject* cake = obj("Cake");
    EXPECT_FALSE(cake->activeSelf());
    EXPECT_TRUE(obj("OvenCake")->activeSelf());
    EXPECT_TRUE(rec->wasPlayed("LittleTask"));
    stepSeconds(0.55f);
    EXPECT_FALSE(cake->activeSelf()) << "stays hidden";
    // For the oven the descriptor's zRotation is used as a scale, so 0.5 means half size and not
    // an angle.
    EXPECT_NEAR(cake->localScale().x, 0.5f, 1e-3) << "zRotation is its size in the oven";
    EXPECT_EQ(obj("OvenCake")->siblingIndex(), 0) << "drawn behind the oven";
    EXPECT_TRUE(obj("DoorOpen")->getComponent<engine::Button>()->interactable);
    EXPECT_NEAR(obj("TimerNeedle")->localRotation().z, 0.0f, 1e-3);
    EXPECT_TRUE(obj("Hint0")->activeSelf());
    // The oven has one layer, so its index now points past the end. The next test starts its
    // second case from this state.
    EXPECT_EQ(target("Oven")->currentTask, 1);
    EXPECT_EQ(completed(), 0) << "the oven's controls finish it";
}

TEST_F(SpongeBowlTest, ATargetNotNamedByTheObjectLeavesItToSlideBack) {
    // The batter dropped on the oven, and the baked cake dropped back into the
    // oven it came out of (the oven's layer index is then past its one layer).
    struct Case {
        const char* object;
        const char* wrong;
        int wrongTaskBefore;
        const char* right;
    } cases[] = {{"MainBowlBack", "Oven", 0, "Mold_1"}, {"BakedCake", "Oven", 1, "Plate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        SceneObject* o = obj(c.object);
        const Vec2 home = o->position().xy();
        // Sets up the index 1 that the oven has after baking; for the batter it stays at 0.
        target(c.wrong)->currentTask = c.wrongTaskBefore;
        // The accepted drop at the end of the previous round plays the contact sound, which would
        // break the check below.
        rec->clearRecords();
        deliver(c.object, c.wrong);
        EXPECT_EQ(o->parent(), nullptr) << "not taken over";
        EXPECT_TRUE(o->getComponent<drag::Drag_Sponge>());
        EXPECT_TRUE(o->getComponent<engine::Collider>());
        EXPECT_FALSE(rec->wasPlayed("LittleTask"));
        EXPECT_TRUE(rec->wasPlayed("ItemBack"));
        stepSeconds(0.6f);
        EXPECT_NEAR((o->position().xy() - home).length(), 0, 1e-3) << "slid back";
        EXPECT_EQ(target(c.wrong)->currentTask, c.wrongTaskBefore);
        // In the second case the index is past the oven's layers, yet no error may appear: an
        // object that does not name this target is turned away before the layer is looked up.
        EXPECT_FALSE(Log::contains("Collision_Sponge on", engine::LogLevel::Error));

        // Shows that the refusal has left the object whole, with the drag and collider it needs to
        // be delivered again.
        deliver(c.object, c.right);
        EXPECT_EQ(o->parent(), obj(c.right)) << "its own target takes it";
    }
}

TEST_F(SpongeBowlTest, PlacingElsewhereRestsTheObjectAndCompletes) {
    bowl->currentTask = 3;
    deliver("Pan", "MainBowl");
    stepSeconds(0.3f);
    EXPECT_TRUE(obj("Pan")->activeSelf());
    EXPECT_EQ(completed(), 0);
    stepSeconds(0.25f);
    EXPECT_NEAR(obj("Pan")->localPosition().x, 0.3f, 1e-3);
    // Placing moves the bowl's index on and completes as soon as the object rests, whereas the
    // oven leaves the step open for its controls.
    EXPECT_EQ(bowl->currentTask, 4);
    EXPECT_EQ(completed(), 1);
}

TEST_F(SpongeBowlTest, CuttingTheCakeOnThePlateCompletesASecondAfterTheClipEnds) {
    deliver("Knife", "Plate");
    stepSeconds(0.55f);
    EXPECT_FALSE(obj("Knife")->activeSelf());
    EXPECT_TRUE(obj("CakeWhole")->activeSelf());
    EXPECT_TRUE(obj("CakeSlice")->activeSelf());
    EXPECT_TRUE(obj("Plate")->getComponent<Animation>()->isPlaying("CakeCutting"));
    EXPECT_TRUE(rec->isSounding("CakeCutting"));
    stepSeconds(1.55f);  // the clip's end event
    EXPECT_FALSE(rec->isSounding("CakeCutting"));
    EXPECT_TRUE(rec->wasPlayed("Particles")) << "the task-done celebration";
    EXPECT_TRUE(fx(6)->isPlaying() || fx(7)->isPlaying());
    EXPECT_EQ(completed(), 0);
    // The clip's end brings the celebration at once, but the count follows a second later, so both
    // moments are checked.
    stepSeconds(1.05f);
    EXPECT_EQ(completed(), 1);
    // The delay is run as a movement of the sequencer's own object to x 1, so its position shows
    // that the wait has finished.
    EXPECT_NEAR(seq->object().position().x, 1.0f, 1e-3) << "the sequencer's object was the timer";
}

// ------------------------------------------------------------------ broken scene data

TEST_F(SpongeBowlTest, ALayerIndexMyItemsLacksIsLoggedAndTheIngredientRests) {
    // Far past the end of myItems. The flour is still taken in, but with no layer to fill it
    // neither pours nor leaves, and the step stays open.
    bowl->currentTask = 20;
    deliver("Flour", "MainBowl");
    stepSeconds(3.0f);
    EXPECT_TRUE(Log::contains("Collision_Sponge on 'MainBowl': myItems has no element 20", engine::LogLevel::Error));
    EXPECT_TRUE(obj("Flour")->activeSelf());
    EXPECT_FALSE(rec->wasPlayed("FlourPouring"));
    EXPECT_EQ(completed(), 0);
}

TEST_F(SpongeBowlTest, NoActiveSpoonWhenStirringEndsIsLoggedAndTheSoundsStillStop) {
    // Two objects carry this name, and the lookup takes the first, which has to be the bowl's own
    // picture. The dropped spoon keeps its name, so deliver() still finds it.
    obj("Spoone")->setName("SpoonPicture");  // the clip shows nothing named "Spoone"
    deliver("Spoone", "MainBowl");
    stepSeconds(9.0f);
    EXPECT_TRUE(Log::contains("no active object named \"Spoone\"", engine::LogLevel::Error));
    EXPECT_TRUE(Log::contains("'MainBowl'", engine::LogLevel::Error));
    EXPECT_EQ(completed(), 0);
    // The missing spoon stops the step from completing, but the mixing sound and particles must
    // end all the same, or they would go on with nothing to stop them.
    EXPECT_FALSE(rec->isSounding("Mixing"));
    EXPECT_FALSE(fx(9)->isPlaying() || fx(10)->isPlaying());
}

TEST_F(SpongeBowlTest, AMixerWithoutItsDragIsLoggedAndNotShown) {
    bowl->currentTask = 7;
    // The mixer is checked for its drag before it is shown, because without it the mixing could
    // not be done and nothing would hand back to the beater.
    obj("MixerMachine")->removeComponent<drag::Drag_Clamp_Sponge>();
    deliver("Beater", "MainBowl");
    stepSeconds(0.6f);
    EXPECT_TRUE(
        Log::contains("myItems[7] 'MixerMachine' is the mixer but has no Drag_Clamp_Sponge", engine::LogLevel::Error));
    EXPECT_FALSE(obj("MixerMachine")->activeSelf());
    bowl->MixerMachineWorkingCompleted();  // a stray hand-back changes nothing either
    EXPECT_EQ(bowl->currentTask, 7);
    EXPECT_EQ(completed(), 0);
}

TEST_F(SpongeBowlTest, AddingDelayBeforeAnyHandBackIsLogged) {
    // The index alone looks as if the mixer had finished, but no hand-back has set tempMixing. The
    // call is reported, and even after the usual three seconds neither the cream nor the index has
    // changed.
    bowl->currentTask = 8;
    bowl->AddingDelay();
    stepSeconds(3.5f);
    EXPECT_TRUE(Log::contains("tempMixing is not set", engine::LogLevel::Error));
    EXPECT_FALSE(obj("CreamLayer")->activeSelf());
    EXPECT_EQ(bowl->currentTask, 8);
}

}  // namespace
