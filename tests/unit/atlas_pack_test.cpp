// The atlas packer (tools/atlas): pictures placed apart with their gutters,
// every one found in its page with its own pixels, and the build's manifest
// naming every SVG of the game at every step.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "atlas/pack.h"
#include "runtime/render/atlas_manifest.h"
#include "support/checkout_paths.h"
#include "support/data_dir.h"

namespace {

namespace fs = std::filesystem;

struct Rect {
    int x0, y0, x1, y1;
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

/// A picture whose every pixel says where it is and which picture it is.
uint32_t pixelOf(int picture, int x, int y) {
    return 0xff000000u | (static_cast<uint32_t>(picture * 20 + 7) << 16) | (static_cast<uint32_t>(x & 0xff) << 8) |
           static_cast<uint32_t>(y & 0xff);
}

TEST(AtlasPack, PicturesLieApartWithTheirGuttersAndKeepTheirPixels) {
    const testsupport::DataDir dir;
    // Sizes that fill a 256-pixel page several times over, and one too large for any.
    const std::vector<std::pair<int, int>> sizes{{100, 60}, {37, 120}, {250, 20}, {1, 1},    {64, 64}, {90, 90},
                                                 {120, 37}, {13, 200}, {80, 80},  {300, 40}, {5, 250}, {128, 128}};
    std::vector<atlas::Picture> pictures;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = pixelOf(static_cast<int>(i), x, y);
        atlas::Picture p;
        p.path = "sprites/p" + std::to_string(i) + ".svg";
        p.file = dir.path() + "/p" + std::to_string(i) + ".png";
        ASSERT_TRUE(stbi_write_png(p.file.c_str(), w, h, 4, px.data(), w * 4));
        ASSERT_TRUE(atlas::readSize(p));
        EXPECT_EQ(p.w, w);
        pictures.push_back(p);
    }
    const std::vector<atlas::PagePlan> pages = atlas::pack(pictures, 256);
    ASSERT_GT(pages.size(), 2u) << "more than a page's worth";

    std::vector<int> found(pictures.size(), 0);
    for (size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        const atlas::PagePlan& page = pages[n];
        const bool alone = page.white.x < 0;
        if (!alone) {
            EXPECT_LE(page.w, 256);
            EXPECT_LE(page.h, 256);
        } else {
            EXPECT_EQ(page.placed.size(), 1u)
                << "a page without a white square holds one picture too large for the others";
        }
        std::vector<Rect> taken;
        if (!alone)
            taken.push_back({page.white.x, page.white.y, page.white.x + atlas::kWhite, page.white.y + atlas::kWhite});
        const int g = alone ? 0 : atlas::kGutter;
        for (const atlas::Placed& p : page.placed) {
            const Rect r{p.x - g, p.y - g, p.x + p.w + g, p.y + p.h + g};
            EXPECT_GE(r.x0, 0);
            EXPECT_GE(r.y0, 0);
            EXPECT_LE(r.x1, page.w);
            EXPECT_LE(r.y1, page.h);
            for (const Rect& t : taken) EXPECT_FALSE(r.overlaps(t)) << p.picture.path << " with its gutter overlaps";
            taken.push_back(r);
            ++found[static_cast<size_t>(std::stoi(p.picture.path.substr(9)))];
        }
        // The page's pixels: each picture's own, its edges again in the gutter, the white square white.
        const std::string file = dir.path() + "/page" + std::to_string(n) + ".png";
        std::string error;
        ASSERT_TRUE(atlas::writePage(page, file, error)) << error;
        int w = 0, h = 0, c = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> loaded(stbi_load(file.c_str(), &w, &h, &c, 4), stbi_image_free);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(w, page.w);
        ASSERT_EQ(h, page.h);
        const auto at = [&](int x, int y) {
            const unsigned char* q = loaded.get() + (static_cast<size_t>(y) * w + x) * 4;
            return static_cast<uint32_t>(q[3]) << 24 | static_cast<uint32_t>(q[2]) << 16 |
                   static_cast<uint32_t>(q[1]) << 8 | q[0];
        };
        if (!alone) {
            EXPECT_EQ(at(page.white.x + 4, page.white.y + 4), 0xffffffffu);
        }
        for (const atlas::Placed& p : page.placed) {
            SCOPED_TRACE(p.picture.path);
            const int i = std::stoi(p.picture.path.substr(9));
            for (int y = -g; y < p.h + g; ++y)
                for (int x = -g; x < p.w + g; ++x) {
                    const uint32_t want = pixelOf(i, std::clamp(x, 0, p.w - 1), std::clamp(y, 0, p.h - 1));
                    if (at(p.x + x, p.y + y) != want) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " of the picture";
                        y = p.h + g;
                        break;
                    }
                }
        }
    }
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], 1) << "picture " << i << " placed once";
}

TEST(AtlasPack, TheBuildsManifestPlacesEverySvgOfTheGameAtEveryStep) {
    std::string error;
    const auto atlas = engine::AtlasManifest::read(checkout::builtAssetsDir(), error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->steps, (std::vector<int>{1, 2, 3}));
    int svgs = 0;
    const fs::path assets = checkout::sourceDir() + "/assets";
    for (const auto& e : fs::recursive_directory_iterator(assets)) {
        if (e.path().extension() != ".svg") continue;
        ++svgs;
        const std::string path = fs::relative(e.path(), assets).generic_string();
        const engine::AtlasPicture* p = atlas->find(path);
        ASSERT_TRUE(p) << path;
        for (size_t s = 0; s < atlas->steps.size(); ++s) {
            const engine::AtlasPlace& at = p->places[s];
            ASSERT_GE(at.page, 0) << path << " at " << atlas->steps[s] << "x";
            EXPECT_EQ(atlas->pages[static_cast<size_t>(at.page)].step, atlas->steps[s]);
            // Drawn at the step's density, but for a picture made smaller to fit the largest page.
            if (std::max(at.w, at.h) < atlas::kMaxSide) {
                EXPECT_NEAR(at.w, p->size.x * static_cast<float>(atlas->steps[s]), 1.0f) << path;
                EXPECT_NEAR(at.h, p->size.y * static_cast<float>(atlas->steps[s]), 1.0f) << path;
            }
        }
    }
    EXPECT_EQ(static_cast<size_t>(svgs), atlas->pictures.size()) << "the manifest holds the SVGs of assets/, no more";
    for (const engine::AtlasPage& page : atlas->pages)
        EXPECT_TRUE(fs::is_regular_file(checkout::builtAssetsDir() + "/" + page.file)) << page.file;
    // The game ships the pages, not their sources.
    for (const auto& e : fs::recursive_directory_iterator(checkout::builtAssetsDir()))
        EXPECT_NE(e.path().extension(), ".svg") << e.path();
}

}  // namespace
