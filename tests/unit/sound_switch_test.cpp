// The sound switch as a child uses it: off in the menu, nothing is heard — a
// tap, the loading scene, the music, a clip's event in the kitchen — and it is
// still off when the game starts again on the same data folder; on again, the
// switch answers with a click and the music comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/play_script.h"
#include "audio/sound_switch.h"
#include "runtime/anim/animation.h"
#include "runtime/audio/audio_source.h"
#include "runtime/services/settings_store.h"
#include "support/checkout_paths.h"
#include "support/data_dir.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::Log;

std::string buildTable() { return checkout::sourceDir() + "/assets/scenes/build.json"; }

void openScene(engine::Engine& e, int index) {
    const auto* entry = e.buildTable().byIndex(index);
    ASSERT_TRUE(entry);
    e.loadSceneNow(entry->path, entry->index, entry->name);
}

void play(engine::Engine& e, engine::Harness& h, const std::string& script) {
    const auto error = app::runPlayScript(app::parsePlayScript(script, "switch"), e, h);
    ASSERT_FALSE(error) << *error;
}

bool shows(engine::Engine& e, const char* name) {
    const engine::SceneObject* o = e.find(name);
    return o && o->activeInHierarchy();
}

class SoundSwitchTest : public testsupport::GameSceneTest {
protected:
    SoundSwitchTest() {
        engine.services().settings = std::make_shared<engine::FileSettingsStore>(data.path());
        engine.buildTable().load(buildTable());
    }
    testsupport::DataDir data;
};

TEST_F(SoundSwitchTest, OffSilencesEverythingUntilSwitchedOnAndOutlivesARestart) {
    openScene(engine, 0);
    play(engine, harness, "wait 0.5\n");
    EXPECT_TRUE(rec->wasHeard("BackgroundMusic"));
    EXPECT_TRUE(shows(engine, "SoundOn"));

    const double off = engine.time().unscaledTime;
    play(engine, harness, "tap SoundBtn\nwait 0.3\n");
    EXPECT_TRUE(shows(engine, "SoundOff")) << "the crossed speaker";
    EXPECT_FALSE(shows(engine, "SoundOn"));
    EXPECT_EQ(engine.services().settings->getInt(audio::kSoundOnKey), 0);
    EXPECT_TRUE(Log::contains("Sound off"));

    // A tap, the loading scene and the kitchen's music, and an egg clip's events.
    play(engine, harness,
         "tap PlayBtn\nwait 0.5\ntap BedCakeBtn\nwait-log \"Scene opened: 1.LoadingScene\" 1\n"
         "wait-log \"Scene opened: 2.BedCake\" 5\nwait 0.5\ntap StoveBtn\nwait 0.3\n");
    engine::SceneObject* bowl = engine.find("MainBowl");
    ASSERT_TRUE(bowl);
    ASSERT_TRUE(bowl->getComponent<engine::Animation>()->play("EggBreaking 1"));
    play(engine, harness, "wait 1.2\n");
    for (const char* s : {"Click", "NotYet", "EggHit", "EggBreak"}) EXPECT_TRUE(rec->wasPlayed(s)) << s << " started";
    for (const auto& p : rec->heardPlays()) EXPECT_LT(p.time, off) << p.name << " was heard with the sound off";
    EXPECT_TRUE(shows(engine, "SoundOff")) << "the kitchen's switch shows the same";

    // A new start on the same data folder: off from the first frame.
    engine::Engine again;
    engine::Harness h(again);
    auto heard = std::make_shared<engine::RecordingAudioDevice>(again);
    again.services().assetsDir = testsupport::builtAssetsDir();
    again.services().audio = heard;
    again.services().settings = std::make_shared<engine::FileSettingsStore>(data.path());
    again.buildTable().load(buildTable());
    openScene(again, 0);
    play(again, h, "wait 0.5\n");
    EXPECT_TRUE(heard->wasPlayed("BackgroundMusic"));
    EXPECT_TRUE(heard->heardPlays().empty()) << heard->heardPlays().front().name;
    EXPECT_TRUE(shows(again, "SoundOff"));

    play(again, h, "tap SoundBtn\nwait 0.3\n");
    EXPECT_TRUE(heard->wasHeard("Click")) << "switching on answers";
    EXPECT_TRUE(heard->wasHeard("BackgroundMusic")) << "the music comes back where it has got to";
    EXPECT_TRUE(shows(again, "SoundOn"));
    EXPECT_EQ(again.services().settings->getInt(audio::kSoundOnKey), 1);
}

// What the settings may hold: missing and 1 are on, 0 is off, anything else is
// reported with its key and reads as on rather than silencing the game for good.
TEST_F(SoundSwitchTest, TheSettingReadsOnUnlessItHoldsZero) {
    struct Case {
        const char* settings;
        bool on;
        const char* error;  // nullptr: none
    } cases[] = {
        {"{}", true, nullptr},
        {R"({"SoundOn": 1})", true, nullptr},
        {R"({"SoundOn": 0})", false, nullptr},
        {R"({"SoundOn": 7})", true, "Setting SoundOn holds 7, not 0 or 1: the sound stays on"},
        {R"({"SoundOn": "off"})", true, "Setting SoundOn holds the text 'off', not 0 or 1: the sound stays on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Log::clear();
        data.writeSettings(c.settings);
        engine.services().settings = std::make_shared<engine::FileSettingsStore>(data.path());
        audio::applySoundSetting(engine);
        EXPECT_EQ(engine::soundOn(engine), c.on);
        if (c.error)
            EXPECT_TRUE(Log::contains(c.error, engine::LogLevel::Error));
        else
            EXPECT_FALSE(Log::contains("SoundOn", engine::LogLevel::Error));
    }
    engine.services().settings = nullptr;
    audio::switchSound(engine, false);
    EXPECT_FALSE(engine::soundOn(engine)) << "without a store the switch still works for this run";
    EXPECT_TRUE(Log::contains("no settings store", engine::LogLevel::Error));
}

}  // namespace
