// Pictures sharing texture pages: where the packer puts them, and that a
// picture drawn from its page looks exactly as it does drawn from a texture of
// its own, at its edges too; a page lives as long as any of its pictures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/sdl/texture_pages.h"
#include "support/gl_window_fixture.h"

namespace {

using engine::Vec2;
using engine::sdl::kPageGutter;
using engine::sdl::PagePlan;
using engine::sdl::PixelRect;

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PixelRect withGutterRound(const PixelRect& r) {
    return {r.x - kPageGutter, r.y - kPageGutter, r.w + 2 * kPageGutter, r.h + 2 * kPageGutter};
}

TEST(TexturePages, PicturesAndTheirGuttersDoNotOverlapAndStayInsideTheirPages) {
    struct Case {
        const char* what;
        std::vector<PagePlan::Size> sizes;
        int maxSide;
        size_t pages;
    };
    std::vector<PagePlan::Size> many;
    for (int i = 0; i < 60; ++i) many.push_back({7 + (i * 37) % 150, 5 + (i * 53) % 120});
    const Case cases[] = {
        {"one picture", {{40, 30}}, 256, 1},
        {"a page exactly full", {{62, 62}, {62, 62}, {62, 62}, {62, 62}}, 128, 1},
        {"one of each size over a kitchen", many, 2048, 1},
        {"more than a page holds", many, 256, 0},
        {"a picture as large as a page", {{254, 254}, {10, 10}}, 256, 2},
        {"a tall and a wide one", {{10, 200}, {200, 10}, {3, 3}}, 256, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PagePlan plan = engine::sdl::planPages(c.sizes, c.maxSide);
        ASSERT_EQ(plan.places.size(), c.sizes.size());
        if (c.pages) EXPECT_EQ(plan.pages.size(), c.pages);
        else EXPECT_GT(plan.pages.size(), 1u);
        for (size_t i = 0; i < plan.places.size(); ++i) {
            const PagePlan::Place& p = plan.places[i];
            ASSERT_LT(static_cast<size_t>(p.page), plan.pages.size());
            EXPECT_EQ(p.rect.w, c.sizes[i].w);
            EXPECT_EQ(p.rect.h, c.sizes[i].h);
            const PixelRect g = withGutterRound(p.rect);
            const PagePlan::Size page = plan.pages[static_cast<size_t>(p.page)];
            EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= page.w && g.y + g.h <= page.h) << "picture " << i;
            for (size_t k = 0; k < i; ++k) {
                if (plan.places[k].page == p.page) {
                    EXPECT_FALSE(overlap(g, withGutterRound(plan.places[k].rect))) << "pictures " << k << " and " << i;
                }
            }
        }
        for (const PagePlan::Size& page : plan.pages) EXPECT_TRUE(page.w <= c.maxSide && page.h <= c.maxSide);
    }
}

TEST(TexturePages, APageIsNoLargerThanWhatItHoldsNeeds) {
    // Sixteen squares of 30 (32 with the gutter) fill about a 128 × 128 page.
    const std::vector<PagePlan::Size> sizes(16, PagePlan::Size{30, 30});
    const PagePlan plan = engine::sdl::planPages(sizes, 2048);
    ASSERT_EQ(plan.pages.size(), 1u);
    EXPECT_LE(static_cast<long>(plan.pages[0].w) * plan.pages[0].h, 16L * 32 * 32 * 3 / 2);
}

TEST(TexturePages, PicturesArePlannedIntoAPageThereAlreadyOnlyIfTheyFit) {
    const std::vector<PagePlan::Size> sizes{{100, 60}, {50, 50}, {40, 70}};
    const std::optional<PagePlan> in = engine::sdl::planOnePage(sizes, 200, 140);
    ASSERT_TRUE(in.has_value());
    ASSERT_EQ(in->pages.size(), 1u);
    EXPECT_EQ(in->pages[0].w, 200);
    EXPECT_EQ(in->pages[0].h, 140);
    for (const PagePlan::Place& p : in->places) {
        const PixelRect g = withGutterRound(p.rect);
        EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= 200 && g.y + g.h <= 140);
    }
    EXPECT_FALSE(engine::sdl::planOnePage(sizes, 120, 70).has_value()) << "not all fit";
    EXPECT_FALSE(engine::sdl::planOnePage(sizes, 101, 400).has_value()) << "the widest does not fit with its gutter";
}

// Each picture has a differently coloured border texel, its middle partly see-through:
// a texel of a neighbour or of nothing read at an edge shows.
class TexturePagePixels : public testsupport::GlWindowTest {
protected:
    static void SetUpTestSuite() {
        openWindow("texture-pages-test",
                   {{"a.svg", R"(<rect width="100" height="100" fill="#ff0000"/><rect x="4" y="4" width="92" height="92" fill="#00ff00"/>)"
                              R"(<circle cx="50" cy="50" r="30" fill="#0000ff" fill-opacity="0.5"/>)"},
                    {"b.svg", R"(<rect width="100" height="100" fill="#ffff00"/><rect x="10" y="0" width="80" height="100" fill="#ff00ff"/>)"},
                    {"c.svg", R"(<rect width="100" height="100" fill="#00ffff" fill-opacity="0.6"/><rect y="96" width="100" height="4" fill="#ffffff"/>)"},
                    {"d.svg", R"(<circle cx="50" cy="50" r="50" fill="#ff8000"/>)"}});
    }
    static void TearDownTestSuite() { closeWindow(); }
    void SetUp() override { attach({0, 0, 0, 1}); }

    static constexpr const char* kPictures[] = {"sprites/a.svg", "sprites/b.svg", "sprites/c.svg", "sprites/d.svg"};
    static constexpr Vec2 kSizes[] = {{23, 23}, {40, 17}, {31, 31}, {12, 12}};

    struct Placing {
        const char* what;
        float scale;    // of the quad against the texels
        float degrees;  // turned by
        float alpha;    // the vertices' alpha
        Vec2 offset;    // of the quads' centres from whole pixels
    };

    /// The pictures (all four, or the first `count` at `scale` times their
    /// sizes) drawn in a row with `p` on grey, by `d`, read back.
    static std::vector<unsigned char> drawn(engine::sdl::SdlRenderDevice& d, const Placing& p,
                                            size_t count = std::size(kPictures), float scale = 1) {
        d.target(engine::Layer::Screen);
        d.clear({0.5f, 0.5f, 0.5f, 1});
        float y = 30;
        for (size_t i = 0; i < count; ++i) {
            const engine::Picture pic = d.sprite(kPictures[i], kSizes[i] * scale);
            EXPECT_FALSE(pic.placeholder);
            const float hw = kSizes[i].x * p.scale / 2, hh = kSizes[i].y * p.scale / 2;
            const float a = p.degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
            const Vec2 centre{90 + p.offset.x, y + p.offset.y};
            auto corner = [&](float x, float yy) { return Vec2{centre.x + x * cs - yy * sn, centre.y + x * sn + yy * cs}; };
            const engine::Color colour{1, 1, 1, p.alpha};
            const engine::Vertex q[4] = {{corner(-hw, -hh), colour, {0, 0}},
                                         {corner(hw, -hh), colour, {1, 0}},
                                         {corner(hw, hh), colour, {1, 1}},
                                         {corner(-hw, hh), colour, {0, 1}}};
            static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
            d.draw(pic, q, kQuad, engine::Blend::Normal);
            y += std::max(kSizes[i].x, kSizes[i].y) * p.scale * 1.5f + 4;
        }
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(d.readPixels(px, w, h));
        return px;
    }
};

TEST_F(TexturePagePixels, APictureDrawnFromItsPageLooksAsDrawnFromATextureOfItsOwn) {
    // This device prepares the pictures: they share a page.
    device->beginScene();
    for (size_t i = 0; i < std::size(kPictures); ++i) device->prepare(kPictures[i], kSizes[i]);
    device->finishPrepared(0);
    ASSERT_EQ(device->pages(), 1u);
    ASSERT_EQ(device->pagedPictures(), std::size(kPictures));
    // This one makes each when it is drawn: a texture of its own.
    engine::sdl::SdlRenderDevice lone(video_->renderer(), assets_);

    const Placing placings[] = {
        {"texel for pixel", 1, 0, 1, {0.5f, 0.5f}},
        {"between pixels", 1, 0, 1, {0.3f, 0.8f}},
        {"enlarged", 3.7f, 0, 1, {0.21f, 0.63f}},
        {"shrunk", 0.45f, 0, 1, {0.4f, 0.1f}},
        {"turned", 2.2f, 33, 1, {0.1f, 0.2f}},
        {"turned upside down", 1.6f, 180, 1, {0.5f, 0.5f}},
        {"see-through", 2.5f, -12, 0.55f, {0.7f, 0.35f}},
    };
    for (const Placing& p : placings) {
        SCOPED_TRACE(p.what);
        const std::vector<unsigned char> paged = drawn(*device, p), own = drawn(lone, p);
        ASSERT_EQ(paged.size(), own.size());
        int most = 0;
        size_t lit = 0;
        for (size_t i = 0; i < own.size(); ++i) {
            most = std::max(most, std::abs(paged[i] - own[i]));
            lit += own[i] != 128 && i % 4 != 3;
        }
        EXPECT_GT(lit, 300u) << "the pictures were drawn";
        EXPECT_LE(most, 1);
    }
    EXPECT_EQ(device->pages(), 1u) << "drawn as prepared, from the page";
    EXPECT_EQ(lone.pages(), 0u);
}

TEST_F(TexturePagePixels, APageGoesWithTheLastOfItsPicturesAndStaysWhileOneIsHeld) {
    auto frame = [&] {
        device->target(engine::Layer::Screen);
        device->clear({0, 0, 0, 1});
        for (size_t i = 0; i < std::size(kPictures); ++i) {
            const engine::Picture pic = device->sprite(kPictures[i], kSizes[i]);
            const engine::Vertex q[3] = {{{10, 10}, {1, 1, 1, 1}, {0, 0}}, {{40, 10}, {1, 1, 1, 1}, {1, 0}}, {{10, 40}, {1, 1, 1, 1}, {0, 1}}};
            device->draw(pic, q, {}, engine::Blend::Normal);
        }
        device->finishFrame();
        device->endFrame();
    };
    device->beginScene();
    for (size_t i = 0; i < std::size(kPictures); ++i) device->prepare(kPictures[i], kSizes[i]);
    device->finishPrepared(0);
    frame();
    ASSERT_EQ(device->pages(), 1u);

    // The next scene keeps one of them.
    device->beginScene();
    device->keep(kPictures[2]);
    device->releaseUnused();
    EXPECT_EQ(device->pages(), 1u);
    EXPECT_EQ(device->pagedPictures(), 1u);
    EXPECT_EQ(device->spriteTextures(), 1u);
    // What it holds is still that picture: drawn from the page as from a texture of its own.
    engine::sdl::SdlRenderDevice lone(video_->renderer(), assets_);
    const Placing p{"kept", 2, 0, 1, {0.5f, 0.5f}};
    // (The others are made again as they are drawn, each a texture of its own.)
    const std::vector<unsigned char> kept = drawn(*device, p), own = drawn(lone, p);
    int most = 0;
    for (size_t i = 0; i < own.size(); ++i) most = std::max(most, std::abs(kept[i] - own[i]));
    EXPECT_LE(most, 1);
    EXPECT_EQ(device->pages(), 1u);

    // A scene that keeps none of them.
    device->beginScene();
    device->releaseUnused();
    EXPECT_EQ(device->pages(), 0u);
    EXPECT_EQ(device->pagedPictures(), 0u);
    EXPECT_EQ(device->spriteTextures(), 0u);
    // A screenshot before the next frame draws the last one, which drew from the page.
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    EXPECT_TRUE(device->readPixels(px, w, h));
    frame();
    frame();
}

TEST_F(TexturePagePixels, TheNextScenesPicturesInThePageOfTheSceneBeforeShowNothingOfIt) {
    device->beginScene();
    for (size_t i = 0; i < std::size(kPictures); ++i) device->prepare(kPictures[i], kSizes[i] * 1.6f);
    device->finishPrepared(0);
    const Placing p{"scaled", 2.3f, 21, 1, {0.3f, 0.6f}};
    drawn(*device, p, std::size(kPictures), 1.6f);
    // The next scene has two of them, smaller: they go where the four were.
    device->beginScene();
    device->releaseUnused();
    ASSERT_EQ(device->pages(), 0u);
    for (size_t i = 0; i < 2; ++i) device->prepare(kPictures[i], kSizes[i]);
    device->finishPrepared(0);
    ASSERT_EQ(device->pages(), 1u);
    engine::sdl::SdlRenderDevice lone(video_->renderer(), assets_);
    const std::vector<unsigned char> paged = drawn(*device, p, 2), own = drawn(lone, p, 2);
    int most = 0;
    for (size_t i = 0; i < own.size(); ++i) most = std::max(most, std::abs(paged[i] - own[i]));
    EXPECT_LE(most, 1);
}

TEST_F(TexturePagePixels, APicturePreparedAtOneSizeAndDrawnAtAnotherLeavesItsPlace) {
    device->beginScene();
    for (size_t i = 0; i < 3; ++i) device->prepare(kPictures[i], kSizes[i]);
    // The first drawn as prepared, the second much larger before its picture was
    // made: that one is made again at its size, on its own.
    EXPECT_FALSE(device->sprite(kPictures[0], kSizes[0]).placeholder);
    EXPECT_FALSE(device->sprite(kPictures[1], kSizes[1] * 3).placeholder);
    device->finishPrepared(0);
    EXPECT_EQ(device->pages(), 1u);
    EXPECT_EQ(device->pagedPictures(), 2u);
    // Made, but drawn first at another size: made again too.
    EXPECT_FALSE(device->sprite(kPictures[2], kSizes[2] * 3).placeholder);
    EXPECT_EQ(device->pagedPictures(), 1u);
    // The one drawn from the page grows in play.
    EXPECT_FALSE(device->sprite(kPictures[0], kSizes[0] * 3).placeholder);
    EXPECT_EQ(device->pages(), 0u) << "its last picture left it";
    EXPECT_EQ(device->spriteTextures(), 3u);
}

}  // namespace
