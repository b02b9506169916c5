// The game draws the same pictures under SDL's OpenGL ES 2 renderer (a phone's)
// as under its OpenGL one (the desktop's): a few frames that between them use
// every way the game draws (atlas pages at both art steps, masks, fills, lines,
// particles, text, panels, the cream kept in a render target), each taken under
// both and compared pixel for pixel. The renderer asked for is the one drawing,
// or the run fails.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/data_dir.h"
#include "support/run_app.h"
#include "support/screen_picture.h"

namespace {

using testsupport::runApp;

/// Resampled art may round differently by a hair between drivers: at most 2 of
/// 255 in a channel, in at most 1 channel in 10,000 by more than 1.
constexpr int kMostDifference = 2;
constexpr double kMostShareOver1 = 1e-4;

struct Difference {
    int most = 0;
    double shareOver1 = 0;
};

Difference compare(const SDL_Surface& a, const SDL_Surface& b) {
    Difference d;
    long over1 = 0;
    for (int y = 0; y < a.h; ++y) {
        const auto* p = static_cast<const Uint8*>(a.pixels) + y * a.pitch;
        const auto* q = static_cast<const Uint8*>(b.pixels) + y * b.pitch;
        for (int i = 0; i < a.w * 4; ++i) {
            const int diff = std::abs(p[i] - q[i]);
            d.most = std::max(d.most, diff);
            over1 += diff > 1;
        }
    }
    d.shareOver1 = static_cast<double>(over1) / (static_cast<double>(a.w) * a.h * 4);
    return d;
}

TEST(RendererPictures, OpenGlEs2DrawsWhatOpenGlDraws) {
    testsupport::DataDir fresh;
    ASSERT_FALSE(fresh.path().empty());
    struct Case {
        const char* name;
        std::string args;
        const char* at;
    };
    const Case cases[] = {
        {"showcase", "--scene 7.Showcase --seed 1", "1.4"},
        {"consent, tall phone", "--size 1080x2400 --seed 1", "1"},
        {"creamed cake, tablet", "--size 1536x2048 --scene 5 --seed 3 --play tests/play/sponge_finish.play", "9.6"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run starts from a data folder of its own: the shared one of the
        // tests changes under them as other tests run beside them.
        auto own = [&] { return " --data-dir " + fresh.path() + "/run" + std::to_string(++run); };
        const std::string gl = testsupport::screenshotAt(c.args + own() + " --renderer opengl", "gl", c.at);
        const std::string gles = testsupport::screenshotAt(c.args + own() + " --renderer opengles2", "gles", c.at);
        const testsupport::Picture a(gl), b(gles);
        std::filesystem::remove(gl);
        std::filesystem::remove(gles);
        ASSERT_NE(a.surface, nullptr);
        ASSERT_NE(b.surface, nullptr);
        ASSERT_EQ(a.surface->w, b.surface->w);
        ASSERT_EQ(a.surface->h, b.surface->h);
        const Difference d = compare(*a.surface, *b.surface);
        EXPECT_LE(d.most, kMostDifference);
        EXPECT_LE(d.shareOver1, kMostShareOver1);
    }
}

TEST(RendererPictures, TheRendererAskedForDrawsOrTheRunSaysWhy) {
    struct Case {
        const char* what;
        std::string env, flags;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"opengles2 asked for", "", "--renderer opengles2", 0, "renderer: opengles2"},
        {"the option over the variable", "SDL_RENDER_DRIVER=opengles2", "--renderer opengl", 0, "renderer: opengl"},
        {"a driver this machine lacks", "SDL_RENDER_DRIVER=direct3d", "", 2,
         "the 'direct3d' renderer was asked for, but SDL made"},
        {"a name the option does not take", "", "--renderer vulkan", 2,
         "--renderer needs 'opengl' or 'opengles2', not 'vulkan'"},
    };
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("sprinkle-" + std::to_string(::getpid()) + "-driver.png")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = runApp("--headless --scene 0 " + c.flags + " --screenshot " + shot + " --at 0.1", c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_TRUE(r.says(c.says)) << r.output;
    }
    std::filesystem::remove(shot);
}

}  // namespace
