// The oven (door, timer and temperature dials, needles, light, baking) and the
// roller, driven through the controls wired in a small kitchen fixture: the
// recipe is cake (collision), roller (collision), after (click).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "audio/audio_manager.h"
#include "backend/recording_audio_device.h"
#include "runtime/render/image.h"
#include "runtime/render/particle_system.h"
#include "runtime/render/ui.h"
#include "support/game_scene_fixture.h"
#include "tasks/indication_handler.h"
#include "tasks/sponge_scene_manager.h"

namespace {

using engine::Log;
using engine::LogLevel;
using tasks::IndicationHandler;
using tasks::SpongeSceneManager;

/// Angles compared on the circle, so that -180 and 180 are the same.
float angleGap(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d);
}

class OvenTest : public testsupport::GameSceneTest {
protected:
    OvenTest() {
        engine.loadSceneNow(testsupport::fixture("tasks/oven.json"));
        seq = o("Sequencer")->getComponent<SpongeSceneManager>();
        step();
    }

    engine::SceneObject* o(const std::string& name) { return named(name); }
    engine::Button* button(const std::string& name) { return o(name)->getComponent<engine::Button>(); }
    bool clickable(const std::string& name) { return button(name)->interactable; }
    bool shown(const std::string& name) { return o(name)->activeSelf(); }
    float needle(const std::string& name) { return o(name)->localRotation().z; }
    float bakedAlpha() { return o("Baked")->getComponent<engine::Image>()->alpha(); }
    size_t heard(const char* sound) { return rec->playsOf(sound).size(); }
    double now() const { return engine.time().time; }
    /// Places the cake and walks the door and the timer dial, leaving the temperature dial armed.
    void armAndSetTimer() {
        seq->Oven_Working();
        button("DoorOpen")->Click();
        button("TimerDial")->Click();
        stepSeconds(1.1f);
    }

    SpongeSceneManager* seq = nullptr;
};

TEST_F(OvenTest, DoorThenTimerDialThenTemperatureDialEachArmOnlyTheNext) {
    EXPECT_FALSE(clickable("DoorOpen"));
    button("DoorOpen")->Click();
    EXPECT_TRUE(shown("DoorOpen")) << "the door stays shut to clicks until an object is placed";

    seq->Oven_Working();
    EXPECT_TRUE(clickable("DoorOpen"));
    EXPECT_FLOAT_EQ(needle("TimerNeedle"), 0) << "both needles go back to 0 at once";
    EXPECT_FLOAT_EQ(needle("TempNeedle"), 0);

    button("DoorOpen")->Click();  // bound to OvenDoorClicked(true): the click closes it
    EXPECT_TRUE(shown("DoorClose"));
    EXPECT_FALSE(shown("DoorOpen"));
    EXPECT_TRUE(clickable("TimerDial"));
    EXPECT_FALSE(clickable("TempDial"));
    EXPECT_TRUE(shown("Hint0"));
    EXPECT_EQ(heard("OvenDoor"), 1u);

    button("TimerDial")->Click();
    EXPECT_FALSE(clickable("TimerDial")) << "disabled the moment it is pressed";
    EXPECT_FALSE(shown("Hint0"));
    EXPECT_EQ(heard("LittleTask"), 1u);
    stepSeconds(0.5f);
    EXPECT_NEAR(std::fabs(needle("TimerNeedle")), 90, 3) << "linear: half of the half turn";
    EXPECT_FLOAT_EQ(needle("TempNeedle"), 0) << "only the timer needle turns";
    EXPECT_FALSE(clickable("TempDial"));
    stepSeconds(0.55f);
    EXPECT_LT(angleGap(needle("TimerNeedle"), -180), 0.01f);
    EXPECT_TRUE(clickable("TempDial")) << "1 s after the press, with the next hint";
    EXPECT_TRUE(shown("Hint1"));

    button("TempDial")->Click();
    EXPECT_FALSE(clickable("TempDial"));
    EXPECT_FALSE(shown("Hint1"));
    EXPECT_EQ(heard("LittleTask"), 2u);
    stepSeconds(1.05f);
    EXPECT_NEAR(needle("TempNeedle"), -140, 0.01f);
    EXPECT_LT(angleGap(needle("TimerNeedle"), -180), 0.01f) << "the timer runs back only after 2 s";
}

TEST_F(OvenTest, BakingTakesElevenSecondsFromTheTemperatureDialToTheNextSubTask) {
    armAndSetTimer();
    const double pressed = now();
    button("TempDial")->Click();

    stepSeconds(1.05f);
    EXPECT_TRUE(shown("Light"));
    EXPECT_EQ(heard("OvenWorking"), 1u);
    EXPECT_FLOAT_EQ(bakedAlpha(), 0) << "the baked look waits 2 s";

    stepSeconds(4.5f);  // 5.55 s: halfway through the 5 s bake
    EXPECT_NEAR(bakedAlpha(), 0.5f, 0.03f);
    EXPECT_LT(angleGap(needle("TimerNeedle"), -90), 3) << "runs back from -180 the short way, never through 90";

    ASSERT_TRUE(harness.stepUntil([&] { return shown("DoorOpen"); }, 3));
    EXPECT_NEAR(now() - pressed, 8.0, 4.0 / 60) << "1 s dial + 2 s + 5 s of baking";
    EXPECT_NEAR(needle("TimerNeedle"), -0.5f, 0.01f);
    EXPECT_FLOAT_EQ(bakedAlpha(), 1);
    EXPECT_FALSE(shown("DoorClose"));
    EXPECT_FALSE(shown("Light"));
    EXPECT_EQ(heard("OvenDoor"), 2u);
    EXPECT_EQ(rec->stopsOf("OvenWorking").size(), 1u);
    EXPECT_EQ(heard("OvenComplete"), 1u);
    EXPECT_EQ(o("Kitchen")->children().back(), o("cake")) << "drawn above its siblings";
    EXPECT_TRUE(o("Steam")->getComponent<engine::ParticleSystem>()->isPlaying());

    // Out of the oven after 1 s + 1 s.
    ASSERT_TRUE(harness.stepUntil([&] { return o("cake")->localPosition().y <= -450; }, 3));
    EXPECT_NEAR(now() - pressed, 10.0, 6.0 / 60);
    EXPECT_FLOAT_EQ(o("cake")->localPosition().x, -60);
    EXPECT_EQ(seq->subTaskCounter, 0);
    stepSeconds(0.6f);
    EXPECT_FALSE(shown("cake")) << "slid out and hidden";
    EXPECT_EQ(seq->subTaskCounter, 0);

    ASSERT_TRUE(harness.stepUntil([&] { return seq->subTaskCounter == 1; }, 1));
    EXPECT_NEAR(now() - pressed, 11.0, 8.0 / 60);
    EXPECT_EQ(heard("SelectionChange"), 2u) << "the roller slides in";
}

TEST_F(OvenTest, TheDoorThatOpensAfterBakingTakesNoSecondClose) {
    armAndSetTimer();
    EXPECT_FALSE(clickable("DoorOpen")) << "closing the door used up its click";
    button("TempDial")->Click();
    ASSERT_TRUE(harness.stepUntil([&] { return shown("DoorOpen"); }, 9));
    EXPECT_FALSE(clickable("DoorOpen"));
    button("DoorOpen")->Click();
    EXPECT_TRUE(shown("DoorOpen")) << "the open door stays open";
    EXPECT_FALSE(clickable("TimerDial"));
    EXPECT_EQ(heard("OvenDoor"), 2u);

    seq->Oven_Working();  // the next baking
    EXPECT_TRUE(clickable("DoorOpen"));
}

TEST_F(OvenTest, BakingWithoutABakedLookOrParticlesGoesOn) {
    o("Baked")->removeComponent<engine::Image>();
    o("Steam")->destroy();
    armAndSetTimer();
    button("TempDial")->Click();
    stepSeconds(11.2f);
    EXPECT_TRUE(Log::contains("the Image on child 1 of 'cake'", LogLevel::Error));
    EXPECT_EQ(seq->subTaskCounter, 1);
}

TEST_F(OvenTest, MissingOvenPiecesAreNamedAndThatStepStops) {
    struct Case {
        void (*unset)(SpongeSceneManager&);
        void (*act)(SpongeSceneManager&);
        const char* logged;
    } cases[] = {
        {[](SpongeSceneManager& s) { s.ovenDoorOpen = {}; }, [](SpongeSceneManager& s) { s.Oven_Working(); },
         "ovenDoorOpen is missing"},
        {[](SpongeSceneManager& s) { s.temperatureNeedle = {}; }, [](SpongeSceneManager& s) { s.Oven_Working(); },
         "temperatureNeedle is missing"},
        {[](SpongeSceneManager& s) { s.ovenDoorClose = {}; }, [](SpongeSceneManager& s) { s.OvenDoorClicked(true); },
         "ovenDoorClose is missing"},
        {[](SpongeSceneManager& s) { s.ovenTimmerBtn = {}; }, [](SpongeSceneManager& s) { s.OvenDoorClicked(true); },
         "ovenTimmerBtn is missing"},
        {[](SpongeSceneManager& s) { s.timmerNeedle = {}; }, [](SpongeSceneManager& s) { s.OvenTimmerClicked(true); },
         "timmerNeedle is missing"},
        {[](SpongeSceneManager& s) { s.ovenTemperatureBtn = {}; },
         [](SpongeSceneManager& s) { s.OvenTimmerClicked(false); }, "ovenTemperatureBtn is missing"},
        {[](SpongeSceneManager& s) { s.ovenLight = {}; }, [](SpongeSceneManager& s) { s.StartOvenWorking(); },
         "ovenLight is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        Log::clear();
        engine.loadSceneNow(testsupport::fixture("tasks/oven.json"));
        seq = o("Sequencer")->getComponent<SpongeSceneManager>();
        step();
        c.unset(*seq);
        c.act(*seq);
        stepSeconds(12);
        EXPECT_TRUE(Log::contains(std::string("SpongeSceneManager on 'Sequencer': ") + c.logged, LogLevel::Error));
    }
}

TEST_F(OvenTest, RollerGrowsItsLayerSilentlyAndLeavesTheSubTaskOpen) {
    seq->TaskCompleted();  // the roller is current
    const size_t soundsBefore = rec->plays().size();
    button("roller")->interactable = true;
    ASSERT_TRUE(seq->call("RollerBtnClicked"));
    EXPECT_FALSE(clickable("roller"));
    stepSeconds(0.5f);
    EXPECT_GT(o("Layer")->localScale().y, 0.2f);
    EXPECT_LT(o("Layer")->localScale().y, 1.0f);
    stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(o("Layer")->localScale().y, 1);
    EXPECT_FLOAT_EQ(o("Layer")->localScale().x, 1);
    EXPECT_EQ(seq->subTaskCounter, 1) << "another report ends it";
    EXPECT_EQ(rec->plays().size(), soundsBefore);
    EXPECT_FALSE(shown("Hint0")) << "the sponge roller shows no hint";

    o("Layer")->setParent(o("Shelf"));
    seq->RollerBtnClicked();
    EXPECT_TRUE(Log::contains("child 0 (the layer) of roller 'roller'", LogLevel::Error));
}

}  // namespace
