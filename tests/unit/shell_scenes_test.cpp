// The game's frame scenes as data: each one loads, can be started directly and
// still has the full sound registry, and wires the screen fitting and the
// interface the way the shell's components expect.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>

#include "support/checkout_paths.h"
#include "audio/audio_manager.h"
#include "runtime/audio/audio_source.h"
#include "runtime/engine.h"
#include "core/scene_object.h"
#include "runtime/render/camera.h"
#include "runtime/render/particle_system.h"
#include "runtime/render/ui.h"
#include "shell/screen_fitting.h"
#include "support/engine_fixture.h"

namespace {

using audio::AudioManager;

std::string asset(const std::string& path) { return checkout::sourceDir() + "/assets/" + path; }

/// The names of the sounds the generator makes (assets/sounds/sounds.json).
std::set<std::string> generatedSounds() {
    // The stream is not checked here: if the list can't be opened, the parse below throws and
    // fails the test, so an empty set is not mistaken for a real list.
    std::ifstream in(asset("sounds/sounds.json"));
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::set<std::string> names;
    for (const auto& [name, _] : doc.at("sounds").items()) names.insert(name);
    return names;
}

// Every name the game's code asks the registry for.
const std::set<std::string> kSoundTable = {
    "Blender",       "CakeCutting",  "CheeseGrater", "Click",           "Creaming",        "EatBite",
    "EggBreak",      "EggHit",       "FlourPouring", "ItemBack",        "KnifeCutting",    "LiquidDrop",
    "LittleTask",    "MainParticle", "Mixing",       "NotYet",          "OvenComplete",    "OvenDoor",
    "OvenWorking",   "PanelOpening", "Particles",    "SelectionActive", "SelectionChange", "Sugar",
    "WaterDropLoop", "WaterPouring"};
// The sounds that run on until stopped.
const std::set<std::string> kLooping = {"BackgroundMusic", "Blender",       "CakeCutting", "Creaming",
                                        "FlourPouring",    "KnifeCutting",  "LiquidDrop",  "Mixing",
                                        "OvenWorking",     "WaterDropLoop", "WaterPouring"};

class ShellScenes : public testsupport::EngineTest {
protected:
};

// All the scenes go through one engine in turn, and SCOPED_TRACE adds the scene's file to each
// failure message. A failed ASSERT ends the whole test, leaving the later scenes unchecked, while
// a failed EXPECT lets the round go on.
TEST_F(ShellScenes, EachStartsDirectlyWithTheWholeRegistry) {
    const std::set<std::string> generated = generatedSounds();
    for (const char* file :
         {"splash.json", "home.json", "loading.json", "bed_cake_finish.json", "sponge_cake_finish.json"}) {
        SCOPED_TRACE(file);
        // Forgets the registry of the round before. A registry that finds another one in place
        // removes itself, so without this reset the checks below would look at the splash scene's
        // registry in each round instead of the one in the scene just loaded.
        AudioManager::instance(engine) = {};
        engine.loadSceneNow(asset(std::string("scenes/") + file));
        step();

        engine::Camera* camera = engine::Camera::main(engine);
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->object().name(), "Main Camera");
        EXPECT_TRUE(camera->object().getComponent<engine::AudioListener>());
        EXPECT_FLOAT_EQ(camera->orthographicSize, 5);

        AudioManager* registry = AudioManager::instance(engine).get();
        ASSERT_TRUE(registry) << "the scene includes the shared registry";

        std::set<std::string> names;
        for (const audio::Sound& s : registry->sounds) {
            names.insert(s.name);
            // The clip path must follow from the name: "Click" has to point at "sounds/Click.wav".
            EXPECT_EQ(s.clip.path, "sounds/" + s.name + ".wav");
            EXPECT_TRUE(generated.count(s.name)) << s.name << " is not made by the sound generator";
            // count() on a set gives 0 or 1, so this compares both ways: a listed sound that does
            // not loop fails, and so does a looping sound that is not listed.
            EXPECT_EQ(s.loop, kLooping.count(s.name) == 1) << s.name;
            EXPECT_EQ(s.playOnAwake, s.name == "BackgroundMusic") << s.name;
            EXPECT_GT(s.volum, 0.2f) << s.name;
            EXPECT_LE(s.volum, 1.0f) << s.name;
        }
        // Guards the index 0 used just below, which would be undefined on an empty list.
        ASSERT_FALSE(registry->sounds.empty());
        EXPECT_EQ(registry->sounds[0].name, "BackgroundMusic");
        EXPECT_LT(registry->sounds[0].volum, 0.5f) << "the music stays gentle";
        // Checks one direction only: the registry may hold more than the table. "BackgroundMusic"
        // is such an extra, absent from the table and checked by its position instead.
        for (const std::string& n : kSoundTable) EXPECT_TRUE(names.count(n)) << "no sound named " << n;
        // The set drops repeats, so two entries named "Click" would leave it one smaller than the
        // list.
        EXPECT_EQ(names.size(), registry->sounds.size()) << "a name is listed twice";

        EXPECT_EQ(registry->cheerClips.size(), 3u);
        EXPECT_TRUE(registry->cheerSource.get());

        // Effects 0..10, all resting under the registry's first child until played;
        // only the mixing specks run on until stopped. A finishing scene opens with
        // the scene-start sparkles (0 and 1); nothing else plays by itself.
        ASSERT_GE(registry->particles.size(), 11u);
        ASSERT_FALSE(registry->object().children().empty());
        const engine::SceneObject* rest = registry->object().children().front();
        // Runs over the whole list, so an entry added after 10 must also rest under the same
        // parent, not play on awake and not loop.
        for (size_t i = 0; i < registry->particles.size(); ++i) {
            const engine::ParticleSystem* ps = registry->particles[i].ps.get();
            ASSERT_TRUE(ps) << "effect " << i;
            EXPECT_EQ(ps->object().parent(), rest) << "effect " << i;
            EXPECT_FALSE(ps->playOnAwake) << "effect " << i;
            EXPECT_EQ(ps->looping, i == 9 || i == 10) << "effect " << i;
            // Entries 0 and 1 are left out because the scene-start sparkles may already be running
            // after the first step.
            if (i >= 2) {
                EXPECT_FALSE(ps->isPlaying()) << "effect " << i;
            }
        }

        // Every interface canvas works in the 720 x 1280 reference, and the scene's
        // screen fitting names its canvases.
        int canvases = 0;
        // An ASSERT inside this lambda returns from the lambda alone: the failure is recorded, but
        // the walk goes on to the next object and the test continues after it.
        engine.forEachObject([&](engine::SceneObject& o) {
            if (!o.getComponent<engine::Canvas>()) return;
            ++canvases;
            const auto* scaler = o.getComponent<engine::CanvasScaler>();
            ASSERT_TRUE(scaler) << o.name();
            EXPECT_EQ(scaler->referenceResolution.x, 720) << o.name();
            EXPECT_EQ(scaler->referenceResolution.y, 1280) << o.name();
        });
        // Without this, a scene with no canvas would pass, since the checks in the walk above
        // would not run at all.
        EXPECT_GE(canvases, 1);
        // Starts false, so a scene without a screen fitting fails in the same way as one whose
        // first canvas is not set.
        bool fitted = false;
        engine.forEachObject([&](engine::SceneObject& o) {
            if (const auto* fit = o.getComponent<shell::CameraMultiResolution>())
                fitted = fit->canvas1.get() != nullptr;
        });
        EXPECT_TRUE(fitted);
    }
}

// Unlike the test above, this one leaves the shared handle alone between the two loads, so the
// home scene's registry meets the splash scene's. Comparing addresses proves that the first object
// itself stayed, and counting objects by name proves that the second is gone.
TEST_F(ShellScenes, ARegistryMetInALaterSceneRemovesItself) {
    engine.loadSceneNow(asset("scenes/splash.json"));
    step();
    AudioManager* first = AudioManager::instance(engine).get();
    ASSERT_TRUE(first);
    engine.loadSceneNow(asset("scenes/home.json"));
    step(2);
    EXPECT_EQ(AudioManager::instance(engine).get(), first);
    EXPECT_EQ(engine.findAll("AudioManager").size(), 1u) << "the home scene's copy is gone";
}

}  // namespace
