// The window's event path as a phone drives it: SDL's finger and mouse events,
// the app's moments (background and back, being ended, low memory) and a lost GL
// context, pushed with SDL_PushEvent into the frame loop of the app (a step, the
// present, the window's pumping) over the sponge kitchen, with the app's own
// services: the settings file, the SDL_mixer device on SDL's dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/platform_services.h"
#include "app/play_script.h"
#include "app/window.h"
#include "runtime/audio/audio_device.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "runtime/input.h"
#include "runtime/render/camera.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "runtime/services/settings_store.h"
#include "support/data_dir.h"
#include "support/engine_fixture.h"
#include "support/game_scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SceneObject;
using engine::Vec2;

constexpr SDL_TouchID kTouchScreen = 3;

std::string logText() {
    std::string all;
    for (const engine::LogEntry& e : engine::Log::entries()) all += e.text + "\n";
    return all;
}
constexpr int kWidth = 720, kHeight = 1280;  // the hidden window: all of it is the play area

// The sponge kitchen in the app's window, with the app's services.
class AppLoop : public testsupport::EngineTest {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        app::Options o;
        o.headless = true;
        const std::string assets = testsupport::builtAssetsDir();
        app::installPlatformServices(engine, o, assets, data.path());
        ASSERT_FALSE(app::installStrings(engine, o, assets));
        engine.buildTable().load(assets + "/scenes/build.json");
        std::string error;
        window = app::Window::open(engine, /*hidden=*/true, error);
        ASSERT_NE(window, nullptr) << error;
        window->pumpEvents();  // what an earlier test left in SDL's queue
        // After each frame, as the app's loop does: show it, then the window's events.
        harness.setFrameHook([this] {
            window->present();
            return window->pumpEvents();
        });
        openKitchen();
    }
    void TearDown() override { harness.setFrameHook({}); }

    /// The sponge kitchen, its recipe card tapped away, up to where the flour waits.
    void openKitchen() {
        const auto* entry = engine.buildTable().byIndex(4);
        ASSERT_NE(entry, nullptr);
        engine.loadSceneNow(entry->path, entry->index, entry->name);
        stepSeconds(1.3f);
        const Vec2 card = at("RecipeCard");
        finger(SDL_FINGERDOWN, 1, card);
        step(2);  // pumped after the first frame, heard in the second
        ASSERT_NE(engine.input().pressedObject(), nullptr)
            << card.x << "," << card.y << " " << engine.input().pointerHeld() << " t=" << engine.time().time;
        EXPECT_EQ(engine.input().pressedObject()->name(), "RecipeCard") << "a one-finger tap";
        finger(SDL_FINGERUP, 1, card);
        stepSeconds(2.6f);
        flour = named("Flour");
        bowl = named("MainBowl");
        ASSERT_TRUE(flour && bowl);
        home = flour->position();
    }

    SceneObject* named(const std::string& name) {
        auto all = engine.findAll(name);
        return all.empty() ? nullptr : all.front();
    }
    /// Where a press on the object lands, in the window's pixels.
    Vec2 at(const std::string& name) {
        const auto p = harness.pointOf(name);
        EXPECT_TRUE(p) << name;
        return p ? engine::worldToScreen(engine, {*p, 0}) : Vec2{};
    }
    Vec2 pressPoint(SceneObject* o) { return engine::worldToScreen(engine, {engine::pressPointOf(*o), 0}); }

    static void push(SDL_Event& ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    static void finger(Uint32 type, SDL_FingerID id, Vec2 px) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = kTouchScreen;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = px.x / kWidth;  // SDL's fingers are in parts of the window
        ev.tfinger.y = px.y / kHeight;
        ev.tfinger.pressure = 1;
        push(ev);
    }
    static void mouse(Uint32 type, Vec2 px) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = static_cast<Sint32>(px.x);
            ev.motion.y = static_cast<Sint32>(px.y);
            ev.motion.state = SDL_BUTTON_LMASK;
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.x = static_cast<Sint32>(px.x);
            ev.button.y = static_cast<Sint32>(px.y);
        }
        push(ev);
    }
    static void appEvent(Uint32 type) {
        SDL_Event ev{};
        ev.type = type;
        push(ev);
    }

    bool inBowl() const {
        for (const SceneObject* p = flour->parent(); p; p = p->parent())
            if (p == bowl) return true;
        return false;
    }

    /// The window's picture as it shows the state the engine is in now.
    std::vector<unsigned char> picture() {
        window->renderer().draw();
        window->present();
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(window->device().readPixels(rgba, w, h));
        return rgba;
    }
    std::string settingsFile() const {
        std::ifstream in(fs::path(data.path()) / engine::FileSettingsStore::kFileName);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// A change the store could not save: a folder stood where its file goes.
    void changeLeftInMemory(const char* key) {
        const fs::path file = fs::path(data.path()) / engine::FileSettingsStore::kFileName;
        fs::remove(file);
        fs::create_directory(file);
        engine.services().settings->setInt(key, 7);
        fs::remove(file);
        ASSERT_EQ(settingsFile().find(key), std::string::npos) << "the save failed";
    }

    testsupport::DataDir data;
    std::unique_ptr<app::Window> window;
    SceneObject* flour = nullptr;
    SceneObject* bowl = nullptr;
    engine::Vec3 home{};
};

using AppTouch = AppLoop;

// What each contact does, frame by frame; a contact is a finger of the touch
// screen (1, 2) or the mouse (0).
struct Act {
    int contact;
    enum What { Down, Move, Up } what;
    enum Where { OnFlour, Between, OnBowl } where;
};

TEST_F(AppTouch, OneContactDrivesThePointerAndNoOtherEndsOrMovesItsDrag) {
    struct Case {
        const char* what;
        std::vector<Act> acts;
        bool delivered;  // the bowl took the flour
        // The flour is just after the last act where the dragging contact is or
        // was lifted (else it is on its way home, and there in the end).
        bool atBetween;
    };
    using A = Act;
    const Case cases[] = {
        {"a tap on the flour", {{1, A::Down, A::OnFlour}, {1, A::Up, A::OnFlour}}, false, false},
        {"one finger drags it to the bowl",
         {{1, A::Down, A::OnFlour}, {1, A::Move, A::Between}, {1, A::Move, A::OnBowl}, {1, A::Up, A::OnBowl}},
         true,
         false},
        {"a second finger goes down on the bowl and up again during the drag",
         {{1, A::Down, A::OnFlour},
          {1, A::Move, A::Between},
          {2, A::Down, A::OnBowl},
          {2, A::Move, A::OnBowl},
          {2, A::Up, A::OnBowl}},
         false,
         true},
        {"the drag goes on to the bowl after the second finger's lift",
         {{1, A::Down, A::OnFlour},
          {1, A::Move, A::Between},
          {2, A::Down, A::OnBowl},
          {2, A::Up, A::OnBowl},
          {1, A::Move, A::OnBowl},
          {1, A::Up, A::OnBowl}},
         true,
         false},
        {"the first finger lifted while the second rests on the bowl: dropped where the first was",
         {{1, A::Down, A::OnFlour}, {1, A::Move, A::Between}, {2, A::Down, A::OnBowl}, {1, A::Up, A::Between}},
         false,
         true},
        {"the second finger then moves and lifts on the bowl: nothing",
         {{1, A::Down, A::OnFlour},
          {1, A::Move, A::Between},
          {2, A::Down, A::Between},
          {1, A::Up, A::Between},
          {2, A::Move, A::OnBowl},
          {2, A::Up, A::OnBowl}},
         false,
         false},
        {"the mouse drags; a finger on the bowl meanwhile is ignored",
         {{0, A::Down, A::OnFlour}, {0, A::Move, A::Between}, {1, A::Down, A::OnBowl}, {1, A::Up, A::OnBowl}},
         false,
         true},
        {"the mouse delivers; a finger's lift on the way changes nothing",
         {{0, A::Down, A::OnFlour},
          {0, A::Move, A::Between},
          {1, A::Down, A::Between},
          {1, A::Up, A::OnBowl},
          {0, A::Move, A::OnBowl},
          {0, A::Up, A::OnBowl}},
         true,
         false},
        {"a finger drags; the mouse's click on the bowl is ignored",
         {{1, A::Down, A::OnFlour}, {1, A::Move, A::Between}, {0, A::Down, A::OnBowl}, {0, A::Up, A::OnBowl}},
         false,
         true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) openKitchen();
        first = false;
        const Vec2 start = pressPoint(flour), target = at("MainBowl");
        // Halfway up from the flour, well clear of the bowl below it.
        const Vec2 between{start.x + (target.x - start.x) * 0.3f, start.y - 150};
        auto point = [&](Act::Where w) { return w == Act::OnFlour ? start : w == Act::Between ? between : target; };
        for (const Act& a : c.acts) {
            const Uint32 fingerType[] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP};
            const Uint32 mouseType[] = {SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP};
            if (a.contact == 0)
                mouse(mouseType[a.what], point(a.where));
            else
                finger(fingerType[a.what], a.contact, point(a.where));
            step();
        }
        step();  // the last act heard
        EXPECT_EQ(inBowl(), c.delivered);
        if (!c.delivered) {
            if (c.atBetween) {  // not at the bowl: a frame after a lift, its way home has only begun
                const Vec2 now = pressPoint(flour);
                EXPECT_NEAR(now.x, between.x, 20) << "where the contact that dragged it was";
                EXPECT_NEAR(now.y, between.y, 20);
            }
            // Let go, it goes home; nothing ever takes it.
            for (int id : {0, 1, 2}) {
                if (id == 0)
                    mouse(SDL_MOUSEBUTTONUP, between);
                else
                    finger(SDL_FINGERUP, id, between);
            }
            stepSeconds(2);
            EXPECT_FALSE(inBowl());
            EXPECT_NEAR(flour->position().x, home.x, 0.01f) << "gone back to its place";
            EXPECT_NEAR(flour->position().y, home.y, 0.01f);
        }
    }
}

using AppMoments = AppLoop;

TEST_F(AppMoments, GoingAwayOrBeingEndedSavesWhatTheSettingsHaveNotSaved) {
    struct Case {
        const char* what;
        std::vector<Uint32> events;
        bool goesOn;  // the window still runs after them
    };
    const Case cases[] = {
        {"to the background and back",
         {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND},
         true},
        {"ended by the system", {SDL_APP_TERMINATING}, false},
        {"closed", {SDL_QUIT}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        window.reset();  // each case ends a window of its own
        window = app::Window::open(engine, /*hidden=*/true, error);
        ASSERT_NE(window, nullptr) << error;
        window->pumpEvents();
        changeLeftInMemory("Rated");
        for (Uint32 type : c.events) appEvent(type);
        EXPECT_EQ(window->pumpEvents(), c.goesOn);
        EXPECT_NE(settingsFile().find("\"Rated\": 7"), std::string::npos) << settingsFile();
        EXPECT_TRUE(engine::Log::contains("settings saved")) << logText();
        engine::Log::clear();
    }
}

TEST_F(AppMoments, TheBackgroundHoldsTheGameAndItsSoundAndTheGameGoesOnFromWhereItWas) {
    // Two runs of the kitchen from the same seed: one goes to the background
    // halfway, and both must end the same.
    double lasted = 0;  // game time, from the kitchen's opening
    auto run = [&](bool away) {
        engine.random().seed(5);
        openKitchen();
        const double opened = engine.time().time;
        stepSeconds(1.5f);
        if (away) {
            ASSERT_NE(engine.services().audio, nullptr) << "the SDL_mixer device on the dummy driver";
            ASSERT_GT(Mix_Playing(-1), 0) << "the kitchen makes sound";
            const std::string before = engine::dumpTree(engine);
            const double time = engine.time().time;
            const long frames = engine.time().frameCount;
            window->elapsed();
            changeLeftInMemory("ShowRateUS");
            auto seen = std::make_shared<std::vector<std::string>>();  // the listener outlives this run
            engine.addPauseListener([this, seen](bool paused) {
                if (!paused) return;
                // In the background: the game held, every sound held in the mixer, the settings on disk.
                seen->push_back(engine.applicationPaused() ? "game held" : "game runs");
                seen->push_back(Mix_Paused(-1) == Mix_Playing(-1) ? "sound held" : "sound plays");
                seen->push_back(settingsFile().find("ShowRateUS") != std::string::npos ? "saved" : "not saved");
            });
            for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND})
                appEvent(type);
            EXPECT_TRUE(window->pumpEvents());
            EXPECT_EQ(*seen, (std::vector<std::string>{"game held", "sound held", "saved"}));
            EXPECT_FALSE(window->paused());
            EXPECT_FALSE(engine.applicationPaused());
            EXPECT_EQ(Mix_Paused(-1), 0) << "the sound goes on";
            EXPECT_EQ(window->elapsed(), 0) << "the time away is no game time";
            EXPECT_EQ(engine.time().time, time);
            EXPECT_EQ(engine.time().frameCount, frames);
            EXPECT_EQ(engine::dumpTree(engine), before) << "back where it was";
        }
        // On: the flour into the bowl, and the eggs come.
        finger(SDL_FINGERDOWN, 1, pressPoint(flour));
        step(2);
        finger(SDL_FINGERMOTION, 1, at("MainBowl"));
        step(2);
        finger(SDL_FINGERUP, 1, at("MainBowl"));
        stepSeconds(4);
        EXPECT_TRUE(inBowl());
        lasted = engine.time().time - opened;
    };
    run(false);
    const std::string stayed = engine::dumpTree(engine);
    const double stayedFor = lasted;
    run(true);
    EXPECT_EQ(engine::dumpTree(engine), stayed) << "the run that went away goes on as the one that stayed";
    EXPECT_DOUBLE_EQ(lasted, stayedFor) << "as long, in game time";
}

// The sponge bake with, in its middle, the GL context lost (the render targets'
// contents, or every texture) or the system short of memory: the frame drawn
// after it is the frame before, pixel for pixel, and the bake goes on to its
// finishing scene with every picture it needs.
TEST_F(AppMoments, TheBakeSurvivesALostGlContextOrLowMemoryInItsMiddleAndDrawsTheSameFrame) {
    const app::PlayScript script = app::loadPlayScript(checkout::sourceDir() + "/tests/play/sponge_bake.play");
    struct Case {
        const char* what;
        Uint32 event;
        const char* says;
    };
    const Case cases[] = {
        {"render targets reset", SDL_RENDER_TARGETS_RESET, "drawing them again"},
        {"render device reset", SDL_RENDER_DEVICE_RESET, "making them all again"},
        {"low memory", SDL_APP_LOWMEMORY, "low memory: freed"},
    };
    bool finished = false;
    engine.onSceneLoaded([&](engine::Engine& e) { finished = finished || e.currentSceneIndex() == 5; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        engine::Log::clear();
        const auto* entry = engine.buildTable().byIndex(4);
        engine.loadSceneNow(entry->path, entry->index, entry->name);
        const double start = engine.time().time;
        finished = false;
        bool done = false;
        std::vector<unsigned char> before, after;
        size_t texturesBefore = 0, texturesAfter = 0;
        int skipped = 0;
        harness.setFrameHook([&] {
            window->present();
            // Stirring, with the batter masked in the bowl, and the ingredients gone from view.
            if (!done && engine.time().time - start > 60) {
                done = true;
                picture();  // the hidden window draws only when asked: its first frame settles what was prepared
                before = picture();
                texturesBefore = window->device().pagesHeld();
                appEvent(c.event);
                if (!window->pumpEvents()) return false;
                texturesAfter = window->device().pagesHeld();
                skipped = window->device().framesSkipped();
                after = picture();
            }
            return window->pumpEvents();
        });
        const auto error = app::runPlayScript(script, engine, harness);
        EXPECT_FALSE(error) << *error;
        harness.stepUntil([&] { return finished; }, 10);  // the loading scene, then the finishing one
        ASSERT_TRUE(done);
        EXPECT_TRUE(finished) << "the bake reached its finishing scene";
        EXPECT_TRUE(engine::Log::contains(c.says)) << logText();
        ASSERT_EQ(before.size(), after.size());
        EXPECT_TRUE(before == after) << "the frame after is the frame before";
        if (c.event == SDL_APP_LOWMEMORY) {
            EXPECT_LT(texturesAfter, texturesBefore) << "pictures not on screen were freed";
            EXPECT_GT(texturesAfter, 0u) << "what is on screen stays";
        } else if (c.event == SDL_RENDER_TARGETS_RESET) {
            EXPECT_EQ(window->device().framesSkipped(), skipped)
                << "the frame after the loss was drawn, not taken as shown";
        }
        picture();
        EXPECT_FALSE(engine::Log::contains("could not", engine::LogLevel::Error)) << logText();
    }
}

}  // namespace
