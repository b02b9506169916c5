// The atlas packer (tools/atlas): pictures placed apart with their gutters,
// every one found in its page with its own pixels, pages holding runs of the
// order a scene draws in, and the build's manifest naming every SVG of the game
// at every step.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "atlas/pack.h"
#include "atlas/scene_order.h"
#include "runtime/render/atlas_manifest.h"
#include "support/checkout_paths.h"
#include "support/data_dir.h"

namespace {

namespace fs = std::filesystem;

// Takes pictures through the packer and looks at what comes out: sizes go into atlas::pack, its
// page plans into atlas::writePage, and the PNG written is loaded again and compared pixel by
// pixel. Pictures are named by their number, so a placed one can be traced back to its place in
// the input, and their colours are computed from number and position, so a misplaced pixel shows.
// Other tests cover what decides the packer's input, the draw order and the visible part of each
// picture, and the manifest the game reads at the end.
struct Rect {
    int x0, y0, x1, y1;
    // The right and bottom edges are not part of the rectangle, so two that only touch do not
    // overlap: 0 to 10 and 10 to 20 fail the test 10 < 10.
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

/// A picture whose every pixel says where it is and which picture it is.
uint32_t pixelOf(int picture, int x, int y) {
    // Opaque, with the picture's number in the third byte, x in the second and y in the lowest:
    // pixelOf(1, 12, 8) is 0xff1b0c08, as 1 * 20 + 7 is 0x1b. Numbers up to 12 fit their byte (12
    // gives 247); coordinates repeat after 256 pixels.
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
        // Width and height are not set by hand here: readSize takes them from the PNG just
        // written, and pack works from them.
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
        // A negative white.x marks a page without a white square, made for one picture too large
        // for the normal page. The size limit does not hold for it, and its picture has no gutter.
        const bool alone = page.white.x < 0;
        if (!alone) {
            EXPECT_LE(page.w, 256);
            EXPECT_LE(page.h, 256);
        } else {
            EXPECT_EQ(page.placed.size(), 1u)
                << "a page without a white square holds one picture too large for the others";
        }
        std::vector<Rect> taken;
        // The white square goes in first, so that the pictures are checked against it as well as
        // against each other.
        if (!alone)
            taken.push_back({page.white.x, page.white.y, page.white.x + atlas::kWhite, page.white.y + atlas::kWhite});
        const int g = alone ? 0 : atlas::kGutter;
        for (const atlas::Placed& p : page.placed) {
            // Grown by the gutter on every side. As the grown rectangles may not overlap, two
            // pictures on a page lie at least two gutters apart.
            const Rect r{p.x - g, p.y - g, p.x + p.w + g, p.y + p.h + g};
            EXPECT_GE(r.x0, 0);
            EXPECT_GE(r.y0, 0);
            EXPECT_LE(r.x1, page.w);
            EXPECT_LE(r.y1, page.h);
            for (const Rect& t : taken) EXPECT_FALSE(r.overlaps(t)) << p.picture.path << " with its gutter overlaps";
            taken.push_back(r);
            // "sprites/p" is nine characters long and stoi stops at the dot, so "sprites/p11.svg"
            // counts for picture 11.
            ++found[static_cast<size_t>(std::stoi(p.picture.path.substr(9)))];
        }
        // The page's pixels: each picture's own, its edges again in the gutter, the white square white.
        const std::string file = dir.path() + "/page" + std::to_string(n) + ".png";
        std::string error;
        ASSERT_TRUE(atlas::writePage(page, file, error)) << error;
        int w = 0, h = 0, c = 0;
        // Asking for 4 channels gives four bytes a pixel whatever the file holds; c only receives
        // the file's own count.
        std::unique_ptr<unsigned char, void (*)(void*)> loaded(stbi_load(file.c_str(), &w, &h, &c, 4), stbi_image_free);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(w, page.w);
        ASSERT_EQ(h, page.h);
        // Puts the bytes together with the first one lowest, the order in which a little-endian
        // machine wrote the uint32_t pixels of pixelOf.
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
                    // Clamping gives the gutter's expected colour: at x = -1 it is the pixel at x
                    // = 0, and in a corner the picture's corner pixel. With its edge repeated like
                    // this, a picture drawn with smoothing blends with itself there and not with
                    // its neighbour on the page.
                    const uint32_t want = pixelOf(i, std::clamp(x, 0, p.w - 1), std::clamp(y, 0, p.h - 1));
                    if (at(p.x + x, p.y + y) != want) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " of the picture";
                        // Ends the outer loop too, as break leaves only the inner one; a shifted
                        // picture then reports one pixel instead of thousands.
                        y = p.h + g;
                        break;
                    }
                }
        }
    }
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], 1) << "picture " << i << " placed once";
}

TEST(AtlasPack, EachPageHoldsARunOfTheOrderGiven) {
    // The second large picture does not fit beside the first; the small ones after
    // it would, but go with it, so that what is drawn one after another shares a page.
    const testsupport::DataDir dir;
    const std::vector<std::pair<int, int>> sizes{{40, 40}, {200, 200}, {200, 200}, {20, 20},
                                                 {16, 16}, {300, 300}, {30, 30}};
    std::vector<atlas::Picture> pictures;
    for (size_t i = 0; i < sizes.size(); ++i) {
        atlas::Picture p;
        p.path = "sprites/p" + std::to_string(i) + ".svg";
        // Sizes alone are enough here: pack plans without opening a picture's file, which only
        // writePage needs.
        std::tie(p.w, p.h) = sizes[i];
        pictures.push_back(p);
    }
    const std::vector<atlas::PagePlan> pages = atlas::pack(pictures, 256);
    // An unplaced picture keeps -1, so it cannot pass for one on page 0.
    std::vector<int> pageOf(pictures.size(), -1);
    for (size_t n = 0; n < pages.size(); ++n)
        for (const atlas::Placed& p : pages[n].placed)
            pageOf[static_cast<size_t>(std::stoi(p.picture.path.substr(9)))] = static_cast<int>(n);
    // The one too large for a page has its own, wherever it comes; the rest in runs.
    EXPECT_EQ(pages[static_cast<size_t>(pageOf[5])].placed.size(), 1u);
    // Page 0 is the 300 x 300 picture's own. The 40 and the first 200 share page 1; the second 200
    // opens page 2, and the 20 and 16 follow it there although page 1 has room. The 30 comes after
    // the oversized picture and still joins page 2, so a page of its own does not break the run.
    EXPECT_EQ(pageOf, (std::vector<int>{1, 1, 2, 2, 2, 0, 2}));
}

TEST(AtlasPack, ScenesGiveTheirPicturesInTheOrderTheyAreDrawn) {
    const testsupport::DataDir dir;
    // The stream is a temporary, closed at the end of this statement, so the part is complete on
    // disk before drawOrder follows the includes.
    std::ofstream(dir.path() + "/part.json") << R"({"name": "Shelf", "components": [
        {"type": "SpriteRenderer", "sprite": "sprites/shelf.svg", "sortingOrder": 2}]})";
    const nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Title", "components": [{"type": "Image", "sprite": "sprites/title.svg"}]}]},
        {"name": "Cake", "components": [{"type": "SpriteRenderer", "sprite": "sprites/cake.svg", "sortingOrder": 5},
                                        {"type": "Decorator", "choices": ["sprites/red.svg", "sprites/cake.svg", "sprites/blue.svg"]}]},
        {"name": "Room", "components": [{"type": "SpriteRenderer", "sprite": "sprites/room.svg", "sortingOrder": -10}]},
        {"include": "part.json"},
        {"include": "part.json"},
        {"name": "Table", "children": [{"name": "Cloth", "components": [{"type": "SpriteRenderer", "sprite": "sprites/cloth.svg"}]}]},
        {"name": "Crumbs", "components": [{"type": "ParticleSystem", "sprite": "sprites/crumb.svg", "sortingOrder": 2}]},
        {"name": "Hint", "components": [{"type": "Image", "sprite": "sprites/hand.svg"}, {"type": "Image", "sprite": "icon.png"}]}
    ]})");
    // Sprites and particles come first by sortingOrder, 0 where none is given: room -10, cloth 0,
    // shelf 2, crumb 2, cake 5. Shelf and crumb tie and keep the scene's order. The Images follow,
    // though the Canvas is listed first, and then the choices that no component draws at the
    // start. A picture is named once, so the second include and the cake among the choices add
    // nothing, and icon.png is left out as it is no SVG.
    EXPECT_EQ(atlas::drawOrder(scene, dir.path()),
              (std::vector<std::string>{"sprites/room.svg", "sprites/cloth.svg", "sprites/shelf.svg",
                                        "sprites/crumb.svg", "sprites/cake.svg", "sprites/title.svg",
                                        "sprites/hand.svg", "sprites/red.svg", "sprites/blue.svg"}));
}

TEST(AtlasPack, APagesHoldsOnlyThePartOfAPictureItIsGiven) {
    // A 40 x 30 picture, transparent but for a 10 x 6 block at (12, 8) with a faint
    // pixel at (25, 20): its box is what is not wholly transparent, and a pixel more.
    constexpr int w = 40, h = 30;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
    for (int y = 8; y < 14; ++y)
        for (int x = 12; x < 22; ++x) px[static_cast<size_t>(y) * w + x] = pixelOf(1, x, y);
    // Alpha 1 of 255: hardly visible, yet it has to widen the box.
    px[20 * w + 25] = 0x01000000u;
    const atlas::Box box = atlas::opaqueBox(reinterpret_cast<const unsigned char*>(px.data()), w, h);
    // What is not transparent spans x 12 to 25 and y 8 to 20, which is 14 x 13; a pixel more on
    // each side gives 16 x 15 from (11, 7).
    EXPECT_EQ(box, (atlas::Box{11, 7, 16, 15}));
    // At the edges the box stops at the picture's; nothing at all keeps a pixel.
    std::vector<uint32_t> edge(16, 0);
    // Opaque in the first and last corner, so the extra pixel would reach outside on all four
    // sides and has to be cut off.
    edge[0] = edge[15] = 0xff000000u;
    EXPECT_EQ(atlas::opaqueBox(reinterpret_cast<const unsigned char*>(edge.data()), 4, 4), (atlas::Box{0, 0, 4, 4}));
    const std::vector<uint32_t> none(16, 0);
    // One pixel and not an empty box, so even a blank picture has something to place.
    EXPECT_EQ(atlas::opaqueBox(reinterpret_cast<const unsigned char*>(none.data()), 4, 4), (atlas::Box{0, 0, 1, 1}));

    // Placed with that part, the page holds the part's pixels, its edges again round it.
    const testsupport::DataDir dir;
    atlas::Picture pic;
    pic.path = "sprites/p1.svg";
    pic.file = dir.path() + "/p1.png";
    ASSERT_TRUE(stbi_write_png(pic.file.c_str(), w, h, 4, px.data(), w * 4));
    ASSERT_TRUE(atlas::readSize(pic));
    std::string error;
    atlas::Box read;
    ASSERT_TRUE(atlas::readOpaqueBox(pic, read, error)) << error;
    EXPECT_EQ(read, box);
    // Given as x, y, width and height in the picture's own pixels. It is tighter than the box
    // found above and leaves the faint pixel out.
    pic.part = {12, 8, 10, 6};  // the block alone
    const std::vector<atlas::PagePlan> pages = atlas::pack({pic}, 64);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].placed.size(), 1u);
    const atlas::Placed& p = pages[0].placed[0];
    // The plan takes its size from the part, not from the 40 x 30 of the file.
    EXPECT_EQ(p.w, 10);
    EXPECT_EQ(p.h, 6);
    const std::string file = dir.path() + "/page.png";
    ASSERT_TRUE(atlas::writePage(pages[0], file, error)) << error;
    int pw = 0, ph = 0, c = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> page(stbi_load(file.c_str(), &pw, &ph, &c, 4), stbi_image_free);
    ASSERT_TRUE(page);
    for (int y = -atlas::kGutter; y < 6 + atlas::kGutter; ++y)
        for (int x = -atlas::kGutter; x < 10 + atlas::kGutter; ++x) {
            uint32_t got = 0;
            std::memcpy(&got, page.get() + (static_cast<size_t>(p.y + y) * pw + static_cast<size_t>(p.x + x)) * 4, 4);
            // Pixel (x, y) of the placed part is (12 + x, 8 + y) of the picture. The clamp stops
            // at the part's edge, so the gutter repeats the block's own border and not the
            // transparent pixels that lie next to it in the source.
            ASSERT_EQ(got, pixelOf(1, 12 + std::clamp(x, 0, 9), 8 + std::clamp(y, 0, 5))) << x << "," << y;
        }
    // A part past the picture is refused, not read beyond it.
    atlas::PagePlan bad = pages[0];
    // 35 + 10 reaches 45 in a picture 40 wide. The plan is changed after packing, so it is
    // writePage that has to refuse it.
    bad.placed[0].picture.part = {35, 0, 10, 6};
    EXPECT_FALSE(atlas::writePage(bad, dir.path() + "/bad.png", error));
    EXPECT_NE(error.find("outside the picture"), std::string::npos) << error;
}

TEST(AtlasPack, OnlyStillBackgroundsBeyondEveryScreenAreCutToWhatShows) {
    // Builds a scene of the given objects behind a camera at the given position, so the same
    // objects can be looked at from two places.
    const auto uses = [](const std::string& camera, const std::string& objects) {
        return atlas::pictureUses(
            nlohmann::json::parse(R"({"objects": [{"name": "Main Camera", "position": )" + camera +
                                  R"(, "components": [{"type": "Camera", "orthographicSize": 5}]}, )" + objects + "]}"),
            ".");
    };
    const std::string objects = R"(
        {"name": "Wall", "position": [0, 0], "components": [{"type": "SpriteRenderer", "sprite": "wall.svg", "size": [16, 20]}]},
        {"name": "Floor", "position": [0, -7], "components": [{"type": "SpriteRenderer", "sprite": "floor.svg", "size": [16, 4]}]},
        {"name": "Turned", "rotation": [0, 0, 10], "components": [{"type": "SpriteRenderer", "sprite": "turned.svg", "size": [16, 20]}]},
        {"name": "Grown", "scale": [2, 2, 1], "components": [{"type": "SpriteRenderer", "sprite": "grown.svg", "size": [16, 20]}]},
        {"name": "Shelf", "children": [{"name": "Board", "components": [{"type": "SpriteRenderer", "sprite": "board.svg", "size": [16, 20]}]}]},
        {"name": "Sparks", "components": [{"type": "ParticleSystem", "sprite": "spark.svg"}]},
        {"name": "Bar", "components": [{"type": "Image", "sprite": "fill.svg", "filled": true}, {"type": "Picker", "choices": ["red.svg"]}]})";
    const std::map<std::string, atlas::Use> u = uses("[0, 0, -10]", objects);
    // The wall reaches 8 units each side and 10 up and down; the screens, 4 and 6.8 (with the margin).
    const std::array<float, 4> wall = u.at("wall.svg").shown;
    // The part shown is left, top, right and bottom as fractions, counted from the picture's top
    // left corner. Across, -8 to 8 is seen from -4 to 4, so 4/16 to 12/16; down, 10 to -10 is seen
    // from 6.8125 to -6.8125, so 3.1875/20 to 16.8125/20.
    EXPECT_NEAR(wall[0], 4.0f / 16, 1e-4f);
    EXPECT_NEAR(wall[1], 3.1875f / 20, 1e-4f);
    EXPECT_NEAR(wall[2], 12.0f / 16, 1e-4f);
    EXPECT_NEAR(wall[3], 16.8125f / 20, 1e-4f);
    // The floor, from -9 to -5: its top 1.8125 units show, down to -6.8125.
    const std::array<float, 4> floor = u.at("floor.svg").shown;
    EXPECT_NEAR(floor[1], 0.0f, 1e-4f);
    EXPECT_NEAR(floor[3], 1.8125f / 4, 1e-4f);
    // One reason each for staying whole: a rotation, a scale, a parent object, particles, an
    // Image, and a picture that is only among a component's choices.
    for (const char* whole : {"turned.svg", "grown.svg", "board.svg", "spark.svg", "fill.svg", "red.svg"})
        EXPECT_EQ(u.at(whole).shown, (std::array<float, 4>{0, 0, 1, 1})) << whole;
    for (const char* quad : {"wall.svg", "turned.svg", "board.svg"}) EXPECT_TRUE(u.at(quad).quadOnly) << quad;
    // quadOnly is a separate answer from the cut: the turned sprite and the child sprite above
    // stay whole and still have it, while particles, a filled Image and a mere choice do not.
    for (const char* spread : {"spark.svg", "fill.svg", "red.svg"}) EXPECT_FALSE(u.at(spread).quadOnly) << spread;
    // A camera standing elsewhere: nothing is cut.
    EXPECT_EQ(uses("[1, 0, -10]", objects).at("wall.svg").shown, (std::array<float, 4>{0, 0, 1, 1}));
    // Two uses of a picture keep what either shows, and its border only when both draw it whole.
    const atlas::Use m = atlas::merged({true, {0.2f, 0.1f, 0.6f, 0.9f}}, {false, {0.3f, 0.0f, 0.8f, 0.5f}});
    EXPECT_FALSE(m.quadOnly);
    // The smaller left and top and the larger right and bottom of the two: 0.2 of 0.2 and 0.3, 0
    // of 0.1 and 0, 0.8 of 0.6 and 0.8, 0.9 of 0.9 and 0.5.
    EXPECT_EQ(m.shown, (std::array<float, 4>{0.2f, 0.0f, 0.8f, 0.9f}));
}

TEST(AtlasPack, TheGameReadsThePartAPlaceHoldsAndRefusesOneOutsideThePicture) {
    const testsupport::DataDir dir;
    std::filesystem::create_directories(dir.path() + "/atlas");
    const auto read = [&](const std::string& at, std::string& error) {
        // Written anew on each call, and closed at the end of the statement so that the reader
        // below finds the whole file.
        std::ofstream(dir.path() + "/atlas/manifest.json")
            << R"({"reference": [720, 1280], "steps": [1], "pages": [{"file": "atlas/1x/a_0.png", "step": 1, "size": [64, 64]}],
                   "pictures": {"sprites/wall.svg": {"size": [100, 50], "at": {"1x": )"
            << at << "}}}}";
        return engine::AtlasManifest::read(dir.path(), error);
    };
    std::string error;
    const auto whole = read("[0, 2, 2, 40, 20]", error);
    ASSERT_TRUE(whole) << error;
    // Without the four extra numbers the place stands for the whole picture, 0 to 1 both ways.
    const float* all = whole->find("sprites/wall.svg")->places[0].part;
    EXPECT_EQ(std::vector<float>(all, all + 4), (std::vector<float>{0, 0, 1, 1}));
    // The last four are the part's left, top, right and bottom. They agree with the 40 x 20 place:
    // 0.65 - 0.25 of 100 is 40, and 0.5 - 0.1 of 50 is 20.
    const auto cut = read("[0, 2, 2, 40, 20, 0.25, 0.1, 0.65, 0.5]", error);
    ASSERT_TRUE(cut) << error;
    const float* part = cut->find("sprites/wall.svg")->places[0].part;
    EXPECT_EQ(std::vector<float>(part, part + 4), (std::vector<float>{0.25f, 0.1f, 0.65f, 0.5f}));
    // In turn: a left edge below 0, a right edge past 1, and a left edge to the right of the right
    // one.
    for (const char* bad : {"[0, 2, 2, 40, 20, -0.1, 0, 0.5, 0.5]", "[0, 2, 2, 40, 20, 0, 0, 1.5, 1]",
                            "[0, 2, 2, 40, 20, 0.6, 0, 0.4, 1]"}) {
        // Emptied so that the message of the case before cannot satisfy the checks below.
        error.clear();
        EXPECT_FALSE(read(bad, error)) << bad;
        EXPECT_NE(error.find("manifest.json"), std::string::npos) << error;
        EXPECT_NE(error.find("'sprites/wall.svg' holds a part"), std::string::npos) << error;
    }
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
        // The manifest's names are relative to the assets folder with forward slashes, which
        // generic_string gives on any platform.
        const std::string path = fs::relative(e.path(), assets).generic_string();
        const engine::AtlasPicture* p = atlas->find(path);
        ASSERT_TRUE(p) << path;
        // A picture's places run parallel to the manifest's steps, so one index serves both.
        for (size_t s = 0; s < atlas->steps.size(); ++s) {
            const engine::AtlasPlace& at = p->places[s];
            // A negative page means the picture has no place at this step; it has to stop the test
            // here, before the page is used as an index.
            ASSERT_GE(at.page, 0) << path << " at " << atlas->steps[s] << "x";
            EXPECT_EQ(atlas->pages[static_cast<size_t>(at.page)].step, atlas->steps[s]);
            // Its part drawn at the step's density, but for one made smaller to fit the largest page.
            const float step = static_cast<float>(atlas->steps[s]);
            if (std::max(at.w, at.h) < atlas::kMaxSide) {
                // For example, a picture 100 wide whose part runs from 0.25 to 0.65 takes 100 * 2
                // * 0.4 = 80 pixels at step 2. The tolerance of one pixel leaves room for
                // rounding.
                EXPECT_NEAR(at.w, p->size.x * step * (at.part[2] - at.part[0]), 1.0f) << path;
                EXPECT_NEAR(at.h, p->size.y * step * (at.part[3] - at.part[1]), 1.0f) << path;
            }
        }
    }
    // Each SVG was found above, so an equal count leaves no room for an entry without a source.
    EXPECT_EQ(static_cast<size_t>(svgs), atlas->pictures.size()) << "the manifest holds the SVGs of assets/, no more";
    for (const engine::AtlasPage& page : atlas->pages)
        EXPECT_TRUE(fs::is_regular_file(checkout::builtAssetsDir() + "/" + page.file)) << page.file;
    // The game ships the pages, not their sources.
    for (const auto& e : fs::recursive_directory_iterator(checkout::builtAssetsDir()))
        EXPECT_NE(e.path().extension(), ".svg") << e.path();
}

}  // namespace
