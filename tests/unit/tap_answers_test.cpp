// Every tap a child makes is answered by a sound: a control at its turn by its
// own sound, a control before its turn (or a thing that takes no tap) by the
// soft "NotYet". Each case plays a scene with the game's own scripts up to the
// moment of the tap, taps, and asks the recording device what was heard.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "audio/not_yet_sound.h"
#include "audio/sound_switch.h"
#include "finish/bed_shape_handler.h"
#include "runtime/render/ui.h"
#include "runtime/services/settings_store.h"
#include "support/checkout_paths.h"
#include "support/data_dir.h"
#include "support/game_scene_fixture.h"

namespace {

struct Case {
    const char* what;
    int scene;           // build index
    const char* script;  // under tests/play/, played up to `until`; none: the scene as it opens
    const char* until;   // the script's first step not played (nullptr: all of it)
    const char* tap;
    const char* heard;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case kCases[] = {
    // the consent panel of a first start (scene 6, the splash)
    {"Accept before the tick", 6, nullptr, nullptr, "AcceptBtn", "NotYet"},
    {"the tick box", 6, nullptr, nullptr, "ToggleBox", "Click"},
    {"Accept after the tick", 6, "shell_to_bed.play", "tap AcceptBtn", "AcceptBtn", "Click"},
    // the menu
    {"Play", 0, nullptr, nullptr, "PlayBtn", "Click"},
    {"Rate us", 0, nullptr, nullptr, "RateBtn", "Click"},
    // the bed-cake kitchen: the stove knob before and at its turn
    {"the stove before its turn", 2, nullptr, nullptr, "StoveBtn", "NotYet"},
    {"the stove at its turn", 2, "bed_bake.play", "tap StoveBtn", "StoveBtn", "SelectionActive"},
    {"the kitchen's home button", 2, nullptr, nullptr, "HomeBtn", "Click"},
    // the sponge-cake kitchen: the oven before the tin, and the dials before their turn
    {"the oven before the tin", 4, "sponge_bake.play", "drag CakeMold to Oven over 0.7", "Oven", "NotYet"},
    {"the oven door before the tin", 4, "sponge_bake.play", "drag CakeMold to Oven over 0.7", "DoorOpen", "NotYet"},
    {"the timer before the door is shut", 4, "sponge_bake.play", "tap DoorOpen", "TimerDial", "NotYet"},
    {"the heat before the timer", 4, "sponge_bake.play", "tap TimerDial", "TempDial", "NotYet"},
    {"the oven door at its turn", 4, "sponge_bake.play", "tap DoorOpen", "DoorOpen", "OvenDoor"},
    {"the recipe card as it slides in", 4, nullptr, nullptr, "RecipeCard", "NotYet"},
    {"the bowl, which takes things by a drag", 4, "sponge_bake.play", "drag Egg_1 to MainBowl over 0.5", "MainBowl",
     "NotYet"},
    {"an ingredient let go where it was", 4, "sponge_bake.play", "drag Egg_1 to MainBowl over 0.5", "Egg_1",
     "ItemBack"},
    // the bed's eating screen
    {"bed: eat", 3, "bed_finish_bites.play", "tap NextBtn", "NextBtn", "Click"},
    {"bed: eat again", 3, "bed_finish.play", "tap EatAgainBtn", "EatAgainBtn", "Click"},
    {"bed: bake again", 3, "bed_finish.play", "tap ReplayBtn", "ReplayBtn", "Click"},
    {"bed: the table's home button", 3, nullptr, nullptr, "HomeBtn", "Click"},
    // the sponge cake's eating screen
    {"sponge: eat", 5, "sponge_finish.play", "tap NextBtn", "NextBtn", "Click"},
    {"sponge: eat again", 5, "sponge_finish.play", "tap EatAgainBtn", "EatAgainBtn", "Click"},
    {"sponge: bake again", 5, "sponge_finish.play", "tap ReplayBtn", "ReplayBtn", "Click"},
};

/// The steps of a play script before its first line that reads `until`.
std::string scriptUntil(const std::string& file, const char* until) {
    std::ifstream in(file);
    std::stringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (until && line == until) return out.str();
        out << line << '\n';
    }
    ADD_FAILURE() << file << " has no step '" << (until ? until : "") << "'";
    return out.str();
}

class TapAnswers : public testsupport::GameSceneTest, public ::testing::WithParamInterface<Case> {
protected:
    TapAnswers() {
        engine.services().settings = std::make_shared<engine::FileSettingsStore>(data.path());
        engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
    }

    void play(const std::string& text, const std::string& file) {
        const auto error = app::runPlayScript(app::parsePlayScript(text, file), engine, harness);
        ASSERT_FALSE(error) << *error;
    }

    testsupport::DataDir data;
};

TEST_P(TapAnswers, TheTapIsHeard) {
    const Case& c = GetParam();
    const auto* entry = engine.buildTable().byIndex(c.scene);
    ASSERT_TRUE(entry);
    engine.loadSceneNow(entry->path, entry->index, entry->name);
    if (c.script) {
        const std::string file = checkout::sourceDir() + "/tests/play/" + c.script;
        play(scriptUntil(file, c.until), file);
    } else {
        play("wait 0.6\n", "opening");
    }
    const double tapped = engine.time().unscaledTime;
    play(std::string("tap ") + c.tap + "\nwait 0.3\n", "the tap");
    const auto heardSinceTap = [&](const char* sound) {
        for (const auto& p : rec->heardPlaysOf(sound))
            if (p.time >= tapped) return true;
        return false;
    };
    EXPECT_TRUE(heardSinceTap(c.heard)) << c.tap << " answered no " << c.heard;
    if (std::string(c.heard) != "NotYet") {
        EXPECT_FALSE(heardSinceTap("NotYet")) << "a right tap is no 'not yet'";
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, TapAnswers, ::testing::ValuesIn(kCases));

}  // namespace

namespace {

// Whatever control a child can see as a scene opens answers a tap with some
// sound, each tapped on a fresh opening of the scene; the sound switch going off
// answers with its crossed speaker instead.
class EveryControlAnswers : public testsupport::GameSceneTest, public ::testing::WithParamInterface<int> {
protected:
    EveryControlAnswers() {
        engine.services().settings = std::make_shared<engine::FileSettingsStore>(data.path());
        engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
    }

    void open() {
        const auto* entry = engine.buildTable().byIndex(GetParam());
        ASSERT_TRUE(entry);
        engine.loadSceneNow(entry->path, entry->index, entry->name);
        harness.stepSeconds(1.5f);
    }

    testsupport::DataDir data;
};

TEST_P(EveryControlAnswers, AsTheSceneOpens) {
    open();
    std::vector<std::string> controls;
    engine.forEachObject([&](engine::SceneObject& o) {
        if (o.activeInHierarchy() && (o.getComponent<engine::Button>() || o.getComponent<audio::NotYetSound>()))
            controls.push_back(o.name());
    });
    ASSERT_FALSE(controls.empty());
    int tapped = 0;
    for (const std::string& name : controls) {
        SCOPED_TRACE(name);
        open();
        const double at = engine.time().unscaledTime;
        if (!harness.tap(name)) continue;  // covered, or off the screen: not for a child to tap
        ++tapped;
        harness.stepSeconds(0.3f);
        if (name == "SoundBtn") {
            EXPECT_TRUE(engine.find("SoundOff")->activeInHierarchy());
            audio::switchSound(engine, true);
            continue;
        }
        bool heard = false;
        for (const auto& p : rec->heardPlays()) heard = heard || p.time >= at;
        EXPECT_TRUE(heard) << name << " answered no sound";
    }
    EXPECT_GT(tapped, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryControlAnswers, ::testing::Values(6, 0, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return "scene" + std::to_string(i.param); });

}  // namespace
