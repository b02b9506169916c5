// The executable's pictures: a screenshot at a game time, in a headless run and
// in a window, and the refusal of SDL's software renderer.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <SDL.h>

#include "app/window.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "backend/sdl_video.h"
#include "support/checkout_paths.h"
#include "support/data_dir.h"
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
        int width, height;  // the size asked for (720 × 1280 by default)
    };
    const Case cases[] = {{"headless", "--headless", true, 720, 1280},
                          {"headless tablet", "--headless --size 1536x2048", true, 1536, 2048},
                          {"windowed tall phone", "--size 540x1200 --log info", false, 540, 1200}};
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
            EXPECT_EQ(s->w, c.width);
            EXPECT_EQ(s->h, c.height);
        } else {  // scaled down on a small desktop, but in the shape asked for, without bars
            EXPECT_NEAR(static_cast<double>(s->w) / s->h, static_cast<double>(c.width) / c.height, 0.01);
        }
        SDL_FreeSurface(s);
        fs::remove(file);
    }
}

TEST(AppPictures, AScreenshotThatCannotBeWrittenFailsTheRunAndNeverBlocks) {
    testsupport::DataDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path fifo = fs::path(dir.path()) / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path filling = fs::path(dir.path()) / "filling.png";
    const fs::path good = fs::path(dir.path()) / "good.png";
    // A run that wrote into the FIFO would wait for a reader for ever; the timeout turns that into a failure.
    const std::string bounded = "timeout 120";
    // A disk that fills up mid-picture: a 4 KB file-size limit (the settings file fits), with the
    // signal it raises ignored, so that the write fails as on a full disk.
    const std::string fullDisk = bounded + " sh -c 'trap \"\" XFSZ; ulimit -f 8; exec \"$0\" \"$@\"'";
    struct Case {
        const char* what;
        std::string file, env;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {"the full device", "/dev/full", bounded, 2, "'/dev/full' is a character device, not a regular file"},
        {"a FIFO", fifo.string(), bounded, 2, "'" + fifo.string() + "' is a FIFO, not a regular file"},
        {"a folder that does not exist", dir.path() + "/none/shot.png", bounded, 2,
         "the folder '" + dir.path() + "/none' does not exist"},
        {"a disk that fills up", filling.string(), fullDisk, 1,
         "could not be written (writing " + filling.string() + ".tmp."},
        {"a good path", good.string(), bounded, 0, "screenshot saved to " + good.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& f : {filling, good}) std::ofstream(f) << "an earlier picture";
        const auto r = runApp(
            "--headless --scene 0 --data-dir " + dir.path() + "/data --screenshot " + c.file + " --at 0.2 --seconds 5",
            c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_TRUE(r.says(c.says)) << r.output;
        EXPECT_EQ(r.says("screenshot saved"), c.exitCode == 0) << r.output;
        std::ifstream in(filling);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier picture") << "left whole";
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
    }
    SDL_Surface* s = IMG_Load(good.c_str());
    ASSERT_NE(s, nullptr) << "the earlier file was replaced by the picture: " << IMG_GetError();
    EXPECT_EQ(s->w, 720);
    SDL_FreeSurface(s);
}

TEST(AppPictures, BadSizesAreRefused) {
    for (const char* size : {"1080", "1080x", "x2400", "0x100", "1080x2400x3", "-5x100", "99999x100", "10x10"}) {
        const auto r = runApp(std::string("--headless --frames 1 --size ") + size);
        EXPECT_EQ(r.exitCode, 2) << size << "\n" << r.output;
        EXPECT_TRUE(r.says("--size needs a picture size WxH")) << size << "\n" << r.output;
    }
}

TEST(AppPictures, RunEndingBeforeTheScreenshotTimeFails) {
    const std::string file = tempPng("late.png");
    const auto r = runApp("--headless --frames 10 --screenshot " + file + " --at 5");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.says("before the screenshot time")) << r.output;
    EXPECT_FALSE(fs::exists(file));
}

TEST(AppPictures, AWindowWithoutADisplayIsRefusedUnlessAskedToRunUnseen) {
    struct Case {
        const char* what;
        const char* env;
        const char* flags;
        int exitCode;
    };
    const char* noDisplay = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY";
    const Case cases[] = {
        {"no display, a window", noDisplay, "--frames 5", 2},
        {"no display, headless", noDisplay, "--headless --frames 5", 0},
        {"offscreen asked for", "", "--frames 5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = runApp(std::string("--scene 0 ") + c.flags, c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_EQ(r.says("no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); run with "
                         "--headless"),
                  c.exitCode == 2)
            << r.output;
    }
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
        // What an earlier test's window left in SDL's queue (a quit ends its
        // pumping early, with SDL's end-of-poll mark still queued) goes first.
        window->pumpEvents();
    }
    engine::Engine e;
    std::unique_ptr<app::Window> window;
};

TEST_F(AppWindow, LosingFocusPausesTheGameAndRegainingItResumesItUnlessAnAdPausedItFirst) {
    std::vector<std::string> calls;
    e.addPauseListener([&](bool paused) { calls.push_back(paused ? "pause" : "resume"); });
    auto awayAndBack = [&] {
        for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {  // the second waited for
            SDL_Event ev{};
            ev.type = SDL_WINDOWEVENT;
            ev.window.event = what;
            SDL_PushEvent(&ev);
        }
        EXPECT_TRUE(window->pumpEvents());
        EXPECT_FALSE(window->paused());
    };
    awayAndBack();
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_FALSE(e.applicationPaused());

    e.setApplicationPaused(true);  // an ad covers the game
    awayAndBack();
    EXPECT_TRUE(e.applicationPaused()) << "coming back to the window must not resume the game under the ad";
    EXPECT_EQ(calls.size(), 3u);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->pumpEvents()) << "closing ends the run";
}

TEST_F(AppWindow, F11SwitchesTheFullScreenOnAndOff) {
    // What the desktop then does is its own (the offscreen driver has no full
    // screen to speak of): the window asks for it, and for the window again.
    ASSERT_FALSE(window->fullscreen());
    for (bool expected : {true, false}) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&ev);
        EXPECT_TRUE(window->pumpEvents());
        EXPECT_EQ(window->fullscreen(), expected);
    }
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.keysym.sym = SDLK_F11;
    held.key.repeat = 1;  // a key held down repeats: not another switch
    SDL_PushEvent(&held);
    EXPECT_TRUE(window->pumpEvents());
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(AppWindow, ThePictureIsTheWindowsPlayAreaAndFollowsItsSize) {
    EXPECT_EQ(e.screen().width, 720) << "the engine's default size";
    EXPECT_EQ(e.screen().height, 1280);
    EXPECT_TRUE(e.screen().portraitUpright());
    EXPECT_FALSE(window->device().composes());

    struct Case {
        int w, h;
        engine::PixelRect area;  // in the window's pixels
    };
    const Case cases[] = {
        {900, 500, {262, 0, 375, 500}},    // on its side: a 3:4 play area in the middle
        {1080, 2400, {0, 0, 1080, 2400}},  // a 20:9 phone: all of it
        {400, 1200, {0, 133, 400, 933}},   // taller than 9:21: cut to 9:21
        {1536, 2048, {0, 0, 1536, 2048}},  // 3:4 exactly: all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        SDL_SetWindowSize(window->video().window(), c.w, c.h);
        EXPECT_TRUE(window->pumpEvents());
        EXPECT_EQ(e.screen().width, c.area.w);
        EXPECT_EQ(e.screen().height, c.area.h);
        EXPECT_TRUE(e.screen().portraitUpright());
        const engine::PixelRect a = window->device().playArea();
        EXPECT_EQ((std::vector<int>{a.x, a.y, a.w, a.h}), (std::vector<int>{c.area.x, c.area.y, c.area.w, c.area.h}));
        EXPECT_EQ(window->device().composes(), c.area.w != c.w || c.area.h != c.h);
        EXPECT_EQ(window->device().outputSize(),
                  (engine::Vec2{static_cast<float>(c.area.w), static_cast<float>(c.area.h)}));
    }
}

// The icon is the PNG the build drew of the cupcake; without it the window
// still opens, and the warning names the file it looked for.
TEST(AppWindowIcon, TheWindowTakesTheBuildsIconOrSaysWhichFileIsMissing) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);  // asked for, so a shown window may open on it
    engine::Log::setEcho(false);
    const std::string empty = (fs::temp_directory_path() / "sprinkle-no-icon").string();
    fs::create_directories(empty);
    struct Case {
        std::string assets;
        bool warned;
    };
    const Case cases[] = {{checkout::builtAssetsDir(), false}, {empty, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets);
        engine::Log::clear();
        engine::Engine e;
        e.services().assetsDir = c.assets;
        app::WindowOptions o;
        o.hidden = false;
        std::string error;
        auto window = app::Window::open(e, o, error);
        ASSERT_NE(window, nullptr) << error;
        EXPECT_EQ(engine::Log::contains("the window's icon could not be made"), c.warned);
        if (c.warned) {
            EXPECT_TRUE(engine::Log::contains("icon/window_icon.png"));
        }
    }
    fs::remove_all(empty);
}

}  // namespace
