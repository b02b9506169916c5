// Cutting an SVG to a part of its raster: the part's pixels are those of the
// whole raster there, and pictures that cannot be cut come whole.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/sdl/picture_file.h"

namespace fs = std::filesystem;
using engine::sdl::PixelRect;

namespace {

// Gradients, curves and edges that fall between pixels: anything a shifted
// or rescaled drawing would change.
const char* kBody =
    R"svg(<defs><linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="100%"><stop offset="0%" stop-color="#ff4080"/>)svg"
    R"svg(<stop offset="100%" stop-color="#2040ff"/></linearGradient></defs>)svg"
    R"svg(<rect x="3.3" y="7.7" width="150" height="220" rx="20" fill="url(#g)"/>)svg"
    R"svg(<circle cx="120" cy="90" r="41.5" fill="#20c040" fill-opacity="0.6"/>)svg"
    R"svg(<path d="M10 250 C 60 180, 120 320, 190 240" stroke="#000" stroke-width="7" fill="none"/>)svg";

int channelAt(const SDL_Surface* s, int x, int y, int c) {
    return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + c];
}

struct Dir {
    fs::path path = fs::temp_directory_path() / ("sprinkle-cut-" + std::to_string(::getpid()));
    Dir() { fs::create_directories(path); }
    ~Dir() { fs::remove_all(path); }
    std::string write(const char* name, const std::string& root) const {
        std::ofstream(path / name) << root << kBody << "</svg>";
        return (path / name).string();
    }
};

}  // namespace

TEST(PictureCut, APartOfAnSvgHasTheWholeRastersPixelsThere) {
    Dir dir;
    struct Case {
        const char* name;
        std::string root;
        engine::Vec2 pixels;
    };
    const Case cases[] = {
        {"plain.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="300">)svg", {400, 600}},
        {"boxed.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="300" viewBox="-10 5 100 150">)svg",
         {333, 777}},
        {"boxonly.svg", R"svg(<svg viewBox="0 0 200 300" xmlns="http://www.w3.org/2000/svg">)svg", {157, 1000}},
        {"rounding.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="300">)svg", {401, 999}},
        // Taller than the largest raster: made smaller across too.
        {"tall.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="300" viewBox="0 0 40 60">)svg",
         {5000, 7500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write(c.name, c.root);
        std::string error;
        SDL_Surface* whole = engine::sdl::loadPicture(file, c.pixels, error);
        ASSERT_NE(whole, nullptr) << error;
        const engine::Vec2 size = engine::sdl::svgRasterSize({200, 300}, c.pixels);
        EXPECT_EQ(size.x, whole->w) << "the size foretold is the size made";
        EXPECT_EQ(size.y, whole->h);
        PixelRect part{whole->w / 5, whole->h / 3, whole->w / 2, whole->h / 2 + 1};
        const PixelRect asked = part;
        SDL_Surface* cut = engine::sdl::loadPicture(file, c.pixels, error, &part);
        ASSERT_NE(cut, nullptr) << error;
        EXPECT_EQ(part, asked);
        ASSERT_EQ(cut->w, part.w);
        ASSERT_EQ(cut->h, part.h);
        int worst = 0;
        for (int y = 0; y < cut->h; ++y)
            for (int x = 0; x < cut->w; ++x)
                for (int ch = 0; ch < 4; ++ch)
                    worst = std::max(worst, std::abs(channelAt(cut, x, y, ch) - channelAt(whole, x + part.x, y + part.y, ch)));
        EXPECT_LE(worst, 2) << "the cut draws what the whole raster has there";
        SDL_FreeSurface(cut);
        SDL_FreeSurface(whole);
    }
}

TEST(PictureCut, WhatCannotBeCutComesWholeAndSaysSo) {
    Dir dir;
    struct Case {
        const char* name;
        std::string root;
        PixelRect asked;
        PixelRect made;  // with the raster 200 x 300
    };
    const Case cases[] = {
        {"aspect.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="300" preserveAspectRatio="none">)svg",
         {10, 10, 50, 50}, {0, 0, 200, 300}},
        {"squeezed.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="300" viewBox="0 0 100 100">)svg",
         {10, 10, 50, 50}, {0, 0, 200, 300}},
        {"beyond.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="300">)svg", {-20, 250, 400, 400},
         {0, 250, 200, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write(c.name, c.root);
        std::string error;
        PixelRect part = c.asked;
        SDL_Surface* s = engine::sdl::loadPicture(file, {200, 300}, error, &part);
        ASSERT_NE(s, nullptr) << error;
        EXPECT_EQ(part, c.made);
        EXPECT_EQ(s->w, c.made.w);
        EXPECT_EQ(s->h, c.made.h);
        SDL_FreeSurface(s);
    }
}
