// What the opaque middle of a picture hides: the rectangle found in a picture,
// the part of the output a quad drawn with it covers for certain (the same
// pixels over any background), and a rectangle cut round it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/render/sdl/opaque_inside.h"
#include "platform/render/sdl/picture_file.h"
#include "support/gl_window_fixture.h"

namespace {

using engine::sdl::cutOut;
using engine::sdl::hiddenBy;
using engine::sdl::opaqueInside;
using engine::sdl::PixelRect;

struct Surface {
    SDL_Surface* s;
    Surface(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {
        SDL_FillRect(s, nullptr, 0);  // see-through
    }
    ~Surface() { SDL_FreeSurface(s); }
    void fill(SDL_Rect r, Uint8 alpha = 255) { SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 200, 40, 90, alpha)); }
    bool opaqueAt(int x, int y) const {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b, &a);
        return a == 255;
    }
};

TEST(OpaqueInside, TheLargestOpaqueRectangleOfAPictureHoldsOnlyOpaquePixels) {
    struct Case {
        const char* what;
        int w, h;
        std::function<void(Surface&)> paint;
        long leastArea;  // 0: none expected
        PixelRect exactly = {};
    };
    const Case cases[] = {
        {"an opaque rectangle on the grid", 64, 48, [](Surface& s) { s.fill({8, 12, 40, 28}); }, 40 * 28, {8, 12, 40, 28}},
        {"an opaque rectangle off the grid", 64, 48, [](Surface& s) { s.fill({7, 13, 50, 33}); }, 48 * 28},
        {"an L: the larger arm", 64, 64,
         [](Surface& s) {
             s.fill({0, 0, 64, 16});
             s.fill({0, 0, 16, 40});
         },
         64 * 16},
        {"one see-through pixel in the middle", 64, 64,
         [](Surface& s) {
             s.fill({0, 0, 64, 64});
             s.fill({30, 30, 1, 1}, 254);
         },
         64 * 28},
        {"all opaque", 40, 40, [](Surface& s) { s.fill({0, 0, 40, 40}); }, 40 * 40, {0, 0, 40, 40}},
        {"too small to be worth it", 16, 16, [](Surface& s) { s.fill({0, 0, 16, 16}); }, 0},
        {"half see-through everywhere", 64, 64, [](Surface& s) { s.fill({0, 0, 64, 64}, 128); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s(c.w, c.h);
        c.paint(s);
        const PixelRect r = opaqueInside(s.s);
        if (c.leastArea == 0) {
            EXPECT_TRUE(r.w <= 0 || r.h <= 0);
            continue;
        }
        EXPECT_GE(static_cast<long>(r.w) * r.h, c.leastArea);
        if (c.exactly.w > 0) { EXPECT_EQ(r, c.exactly); }
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= c.w && r.y + r.h <= c.h);
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) ASSERT_TRUE(s.opaqueAt(x, y)) << x << ", " << y;
    }
    // Without an alpha channel, all of it.
    Surface rgb(20, 20, SDL_PIXELFORMAT_RGB888);
    EXPECT_EQ(opaqueInside(rgb.s), (PixelRect{0, 0, 20, 20}));
    EXPECT_EQ(opaqueInside(nullptr), PixelRect{});
}

TEST(OpaqueInside, ARectangleCutRoundAHoleKeepsAllButTheHole) {
    const SDL_Rect r{10, 20, 100, 50};
    const SDL_Rect holes[] = {{40, 30, 20, 10}, {0, 0, 30, 30}, {90, 60, 50, 50}, {200, 200, 5, 5}, {0, 0, 300, 300},
                              {10, 20, 100, 10}};
    std::vector<SDL_Rect> parts;
    for (const SDL_Rect& hole : holes) {
        SCOPED_TRACE(testing::Message() << hole.x << "," << hole.y << " " << hole.w << "x" << hole.h);
        cutOut(r, hole, parts);
        for (int y = r.y - 2; y < r.y + r.h + 2; ++y)
            for (int x = r.x - 2; x < r.x + r.w + 2; ++x) {
                const SDL_Point p{x, y};
                int in = 0;
                for (const SDL_Rect& part : parts) in += SDL_PointInRect(&p, &part);
                const bool wanted = SDL_PointInRect(&p, &r) && !SDL_PointInRect(&p, &hole);
                ASSERT_EQ(in, wanted ? 1 : 0) << x << ", " << y;
            }
    }
}

/// A quad of four corners round `centre`, `size` large, turned by `degrees`,
/// showing the picture's part [u0, u1] × [v0, v1].
std::vector<SDL_Vertex> quad(SDL_FPoint centre, SDL_FPoint size, float degrees, SDL_FRect uv = {0, 0, 1, 1},
                             Uint8 alpha = 255) {
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    std::vector<SDL_Vertex> q;
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& k : corners) {
        const float x = k[0] * size.x, y = k[1] * size.y;
        q.push_back({{centre.x + c * x - s * y, centre.y + s * x + c * y},
                     {255, 255, 255, alpha},
                     {uv.x + (k[0] + 0.5f) * uv.w, uv.y + (k[1] + 0.5f) * uv.h}});
    }
    return q;
}
const std::vector<int> kQuad{0, 1, 2, 0, 2, 3};

TEST(OpaqueInside, OnlyAQuadOfOpaqueCornersShowingAStraightPartOfThePictureHidesAnything) {
    const PixelRect inside{10, 10, 80, 80};
    const std::vector<SDL_Vertex> good = quad({100, 100}, {100, 100}, 0);
    ASSERT_GT(hiddenBy(good, kQuad, inside, 100, 100).w, 0);
    struct Case {
        const char* what;
        std::function<void(std::vector<SDL_Vertex>&, std::vector<int>&)> spoil;
    };
    const Case cases[] = {
        {"a corner a step see-through", [](auto& q, auto&) { q[2].color.a = 254; }},
        {"a corner pulled out of the parallelogram", [](auto& q, auto&) { q[2].position.x += 3; }},
        {"texture coordinates that are no rectangle", [](auto& q, auto&) { q[1].tex_coord.y = 0.3f; }},
        {"two triangles along an edge", [](auto&, auto& i) { i = {0, 1, 2, 1, 2, 3}; }},
        {"one triangle twice", [](auto&, auto& i) { i = {0, 1, 2, 0, 1, 2}; }},
        {"an index past the corners", [](auto&, auto& i) { i[5] = 4; }},
        {"a corner not a number", [](auto& q, auto&) { q[0].position.x = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SDL_Vertex> q = good;
        std::vector<int> indices = kQuad;
        c.spoil(q, indices);
        EXPECT_EQ(hiddenBy(q, indices, inside, 100, 100).w, 0);
    }
    EXPECT_EQ(hiddenBy(good, kQuad, PixelRect{}, 100, 100).w, 0) << "nothing opaque";
}

// ------------------------------------------------------------------ pixels

class OpaqueInsidePixels : public testsupport::GlWindowTest {
protected:
    static void SetUpTestSuite() {
        // Opaque in its middle, soft at its rim, colours that show a texel out of place.
        openWindow("opaque-inside-test",
                   {{"lid.svg", R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color="#ff2000"/>)svg"
                                R"svg(<stop offset="1" stop-color="#2040ff"/></linearGradient></defs>)svg"
                                R"svg(<rect x="8" y="14" width="84" height="72" rx="18" fill="url(#g)"/>)svg"
                                R"svg(<circle cx="50" cy="50" r="9" fill="#10e060"/>)svg"}});
    }
    static void TearDownTestSuite() { closeWindow(); }
    void SetUp() override { attach({0, 0, 0, 1}); }

    std::vector<Uint32> drawnOver(SDL_Texture* t, const std::vector<SDL_Vertex>& q, Uint8 grey) {
        SDL_Renderer* r = video_->renderer();
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, grey, grey, grey, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, t, q.data(), 4, kQuad.data(), 6);
        std::vector<Uint32> px(static_cast<size_t>(kWindowWidth) * kWindowHeight);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kWindowWidth * 4), 0);
        return px;
    }
};

TEST_F(OpaqueInsidePixels, WhatAQuadHidesIsTheSameOverABlackAndAWhiteBackground) {
    std::string error;
    SDL_Surface* s = engine::sdl::loadPicture(assets_ + "/sprites/lid.svg", {120, 120}, error);
    ASSERT_NE(s, nullptr) << error;
    const PixelRect inside = opaqueInside(s);
    const int tw = s->w, th = s->h;
    SDL_Texture* t = SDL_CreateTextureFromSurface(video_->renderer(), s);
    SDL_FreeSurface(s);
    ASSERT_NE(t, nullptr);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    ASSERT_GT(inside.w * inside.h, 60 * 60);

    struct Case {
        const char* what;
        std::vector<SDL_Vertex> quad;
    };
    const Case cases[] = {
        {"texel for pixel", quad({90, 160}, {120, 120}, 0)},
        {"between pixels", quad({90.37f, 160.71f}, {120, 120}, 0)},
        {"enlarged", quad({90.2f, 160.5f}, {170, 205}, 0)},
        {"shrunk", quad({90.6f, 160.1f}, {67, 53}, 0)},
        {"turned a little", quad({90.3f, 160.4f}, {130, 130}, 7)},
        {"turned more", quad({90, 160}, {130, 130}, -33)},
        {"flipped", quad({90.5f, 160.5f}, {-120, 120}, 0)},
        {"a part of the picture", quad({90.4f, 160.2f}, {150, 110}, 0, {0.3f, 0.1f, 0.55f, 0.8f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SDL_Rect h = hiddenBy(c.quad, kQuad, inside, tw, th);
        EXPECT_GT(h.w * h.h, 300) << "hides a good part";
        const std::vector<Uint32> black = drawnOver(t, c.quad, 0), white = drawnOver(t, c.quad, 255);
        int differing = 0;
        for (int y = std::max(0, h.y); y < std::min(kWindowHeight, h.y + h.h); ++y)
            for (int x = std::max(0, h.x); x < std::min(kWindowWidth, h.x + h.w); ++x)
                differing += black[static_cast<size_t>(y) * kWindowWidth + x] != white[static_cast<size_t>(y) * kWindowWidth + x];
        EXPECT_EQ(differing, 0) << "pixels of " << h.x << "," << h.y << " " << h.w << "x" << h.h << " show what is under";
    }
    SDL_DestroyTexture(t);
}

}  // namespace
