// The executable's pictures: a screenshot at a game time, in a headless run and
// in a window, and the refusal of SDL's software renderer.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "app/window.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl/sdl_video.h"
#include "support/run_app.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runApp;

std::string tempPng(const char* name) {
    return (fs::temp_directory_path() / (std::string("sprinkle-") + std::to_string(::getpid()) + "-" + name)).string();
}

TEST(AppPictures, ScreenshotIsSavedAtTheGameTimeAndTheRunEnds) {
    struct Case {
        const char* what;
        const char* flags;
        bool headless;
    };
    const Case cases[] = {{"headless", "--headless", true}, {"windowed", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = tempPng(c.headless ? "headless.png" : "window.png");
        const auto r = runApp(std::string(c.flags) + " --scene 0 --screenshot " + file + " --at 0.5 --seconds 30");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // Windowed runs step by real time, so the frame lands at 0.5 s or just after.
        EXPECT_TRUE(r.says("screenshot saved to " + file + (c.headless ? " at 0.50 s" : " at 0.5"))) << r.output;
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        if (c.headless) {
            EXPECT_EQ(s->w, 720);
            EXPECT_EQ(s->h, 1280);
        } else {
            EXPECT_NEAR(static_cast<double>(s->w) / s->h, 720.0 / 1280.0, 0.01) << "the picture without the bars";
        }
        SDL_FreeSurface(s);
        fs::remove(file);
    }
}

TEST(AppPictures, RunEndingBeforeTheScreenshotTimeFails) {
    const std::string file = tempPng("late.png");
    const auto r = runApp("--headless --frames 10 --screenshot " + file + " --at 5");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.says("before the screenshot time")) << r.output;
    EXPECT_FALSE(fs::exists(file));
}

TEST(AppPictures, SoftwareRendererIsRefused) {
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    const auto r = runApp("--headless --screenshot " + tempPng("soft.png") + " --at 0.1");
    ::unsetenv("SDL_RENDER_DRIVER");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_TRUE(r.says("'software' renderer")) << r.output;
}

// An engine with the app's hidden window, as headless screenshots open it.
class AppWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Log::setEcho(false);
        std::string error;
        window = app::Window::open(e, /*hidden=*/true, error);
        ASSERT_NE(window, nullptr) << error;
    }
    engine::Engine e;
    std::unique_ptr<app::Window> window;
};

TEST_F(AppWindow, LosingFocusPausesAndRegainingItResumesThroughTheHooks) {
    std::vector<std::string> calls;
    app::appHooks() = {[&] { calls.push_back("pause"); }, [&] { calls.push_back("resume"); }};

    auto windowEvent = [](Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        SDL_PushEvent(&ev);
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // waited for while paused
    EXPECT_TRUE(window->pumpEvents());
    EXPECT_FALSE(window->paused());
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->pumpEvents()) << "closing ends the run";
    app::appHooks() = {};
}

TEST_F(AppWindow, TheDisplaySizeFollowsTheWindowWhileThePictureKeepsItsShape) {
    EXPECT_TRUE(e.screen().portraitUpright());

    SDL_SetWindowSize(window->video().window(), 900, 500);  // turned on its side
    EXPECT_TRUE(window->pumpEvents());
    EXPECT_EQ(e.screen().displayWidth, 900);
    EXPECT_EQ(e.screen().displayHeight, 500);
    EXPECT_FALSE(e.screen().portraitUpright());
    EXPECT_EQ(e.screen().width, 720) << "the picture stays the portrait reference";
    EXPECT_EQ(e.screen().height, 1280);
}

}  // namespace
