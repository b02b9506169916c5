// Drawing only what changed: the rectangles ScreenDamage plans, and, offscreen,
// that a frame drawn in part over the last one gives the pixels of the frame
// drawn whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "support/checkout_paths.h"
#include "audio/audio_manager.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl/screen_damage.h"
#include "platform/render/sdl/sdl_device.h"
#include "platform/render/sdl/sdl_video.h"
#include "platform/render/sprite_renderer.h"
#include "app/play_script.h"
#include "support/game_scene_fixture.h"
#include "support/gl_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::sdl::DrawnPiece;
using engine::sdl::KeptBackBuffer;
using engine::sdl::ScreenDamage;

// ------------------------------------------------------------------ planning

SDL_Vertex vertex(float x, float y, Uint8 alpha = 255) { return {{x, y}, {255, 255, 255, alpha}, {0, 0}}; }

/// Quads of 10 × 10 pixels at the given corners, as one batch.
struct Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    explicit Batch(std::initializer_list<Vec2> corners) {
        for (Vec2 c : corners) {
            const int base = static_cast<int>(vertices.size());
            for (Vec2 d : {Vec2{0, 0}, Vec2{10, 0}, Vec2{10, 10}, Vec2{0, 10}}) vertices.push_back(vertex(c.x + d.x, c.y + d.y));
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    DrawnPiece piece(const void* texture = nullptr) const { return {texture, vertices, indices}; }
};

bool inside(const SDL_Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }
bool covers(const std::vector<SDL_Rect>& rs, Vec2 p) {
    for (const SDL_Rect& r : rs)
        if (inside(r, p)) return true;
    return false;
}

TEST(ScreenDamagePlan, OnlyTheQuadsThatChangedAreDrawnAgainRoundWhereTheyWereAndAre) {
    const int kTexture = 0;
    struct Case {
        const char* what;
        Batch now;
        const void* texture;
        std::vector<Vec2> drawn, untouched;  // points that must be, and must not be, in a rectangle
    };
    const Batch before{{0, 0}, {100, 100}, {200, 200}};
    const Case cases[] = {
        {"nothing changed", Batch{{0, 0}, {100, 100}, {200, 200}}, nullptr, {}, {{5, 5}, {105, 105}, {205, 205}}},
        {"one quad moved", Batch{{0, 0}, {140, 100}, {200, 200}}, nullptr, {{105, 105}, {145, 105}}, {{5, 5}, {205, 205}}},
        {"the last quad left", Batch{{0, 0}, {100, 100}}, nullptr, {{205, 205}}, {{5, 5}, {105, 105}}},
        {"a quad came", Batch{{0, 0}, {100, 100}, {200, 200}, {300, 10}}, nullptr, {{305, 15}}, {{5, 5}, {105, 105}}},
        {"another picture", Batch{{0, 0}, {100, 100}, {200, 200}}, &kTexture, {{5, 5}, {105, 105}, {205, 205}}, {{305, 305}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenDamage damage;
        damage.setTolerance({0, 0, 1, 0.9f});
        const DrawnPiece was[] = {before.piece()};
        damage.drewAll(was);
        const DrawnPiece now[] = {c.now.piece(c.texture)};
        std::vector<SDL_Rect> rects;
        ASSERT_TRUE(damage.plan(now, 400, 400, rects));
        for (Vec2 p : c.drawn) EXPECT_TRUE(covers(rects, p)) << p.x << ", " << p.y;
        for (Vec2 p : c.untouched) EXPECT_FALSE(covers(rects, p)) << p.x << ", " << p.y;
        ASSERT_TRUE(damage.plan(now, 400, 400, rects)) << "planned again";
        EXPECT_TRUE(rects.empty()) << "what was planned is on show";
    }
}

TEST(ScreenDamagePlan, AWholeRedrawIsAskedForWhenNothingIsKnownTheDrawsDifferOrMostOfTheWindowChanged) {
    const Batch one{{0, 0}}, two{{0, 0}, {50, 50}}, moved{{300, 300}};
    const Batch big{{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}};
    ScreenDamage damage;
    damage.setTolerance({0, 0, 1, 0.5f});
    std::vector<SDL_Rect> rects;
    const DrawnPiece first[] = {one.piece()};
    EXPECT_FALSE(damage.plan(first, 400, 400, rects)) << "nothing drawn yet";
    damage.drewAll(first);
    const DrawnPiece twoDraws[] = {one.piece(), two.piece()};
    EXPECT_FALSE(damage.plan(twoDraws, 400, 400, rects)) << "a draw more";
    const DrawnPiece most[] = {big.piece()};
    EXPECT_FALSE(damage.plan(most, 30, 20, rects)) << "the whole of a small window";
    damage.forget();
    EXPECT_FALSE(damage.plan(first, 400, 400, rects)) << "forgotten";
    damage.drewAll(first);
    const DrawnPiece far[] = {moved.piece()};
    EXPECT_TRUE(damage.plan(far, 400, 400, rects));
    EXPECT_EQ(rects.size(), 2u) << "where it was and where it is, apart";
}

TEST(ScreenDamagePlan, MotionUnderTheToleranceWaitsUntilItAddsUpOrForAFewFramesAtMost) {
    ScreenDamage damage;
    damage.setTolerance({1.0f, 4, 4, 0.9f});
    const Batch at{{100, 100}};
    const DrawnPiece was[] = {at.piece()};
    damage.drewAll(was);
    std::vector<SDL_Rect> rects;
    auto planAt = [&](float x) {
        Batch b{{x, 100}};
        const DrawnPiece now[] = {b.piece()};
        EXPECT_TRUE(damage.plan(now, 400, 400, rects));
        return !rects.empty();
    };
    EXPECT_FALSE(planAt(100.4f)) << "under a pixel";
    EXPECT_TRUE(damage.lagging());
    EXPECT_FALSE(planAt(100.8f));
    EXPECT_TRUE(planAt(101.2f)) << "a pixel from where it is on show";
    EXPECT_FALSE(damage.lagging());
    // Coming to rest a little away from where it is on show: drawn there after a few frames.
    EXPECT_FALSE(planAt(101.5f));
    EXPECT_FALSE(planAt(101.5f));
    EXPECT_FALSE(planAt(101.5f));
    EXPECT_TRUE(planAt(101.5f)) << "the fourth frame it waited";
    EXPECT_FALSE(planAt(101.5f)) << "at rest, drawn";

    // A colour a few steps away waits too; a larger step does not.
    Batch faded{{101.5f, 100}};
    for (SDL_Vertex& v : faded.vertices) v.color.a = 253;
    const DrawnPiece slightly[] = {faded.piece()};
    ASSERT_TRUE(damage.plan(slightly, 400, 400, rects));
    EXPECT_TRUE(rects.empty());
    for (SDL_Vertex& v : faded.vertices) v.color.a = 200;
    const DrawnPiece clearly[] = {faded.piece()};
    ASSERT_TRUE(damage.plan(clearly, 400, 400, rects));
    EXPECT_FALSE(rects.empty());
}

TEST(ScreenDamagePlan, RightAfterAFrameThatDrewOnlyGentleChangesWaitForTheNextFrame) {
    // A quad drawn at x = 100 in the frame before this one; now it is as `now`
    // (a second quad: one that came).
    struct Case {
        const char* what;
        Batch now;
        bool frameBeforeDrew;
        bool everyOtherFrame;
        bool waits;
        Uint8 cameAlpha = 255;  // of the quad that came, if one did
    };
    const Case cases[] = {
        {"a bob of a pixel and a bit", Batch{{101.2f, 100}}, true, true, true},
        {"the same when the frame before drew nothing", Batch{{101.2f, 100}}, false, true, false},
        {"a move of two pixels", Batch{{102.0f, 100}}, true, true, false},
        {"a quad that came", Batch{{100, 100}, {200, 200}}, true, true, false},
        {"a quad that came all but see-through", Batch{{100, 100}, {200, 200}}, true, true, true, 5},
        {"with every frame drawn", Batch{{101.2f, 100}}, true, false, false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t v = 4; v < c.now.vertices.size(); ++v) c.now.vertices[v].color.a = c.cameAlpha;
        ScreenDamage damage;
        engine::sdl::DamageTolerance tolerance{1.0f, 4, 8, 0.9f};
        tolerance.everyOtherFrame = c.everyOtherFrame;
        damage.setTolerance(tolerance);
        const Batch start{{90, 100}}, drawn{{100, 100}};
        const DrawnPiece first[] = {start.piece()};
        damage.drewAll(first);
        std::vector<SDL_Rect> rects;
        // The frame before: the quad moved to x = 100 and was drawn there, or it was already there.
        const DrawnPiece before[] = {drawn.piece()};
        if (!c.frameBeforeDrew) damage.drewAll(before);
        ASSERT_TRUE(damage.plan(before, 400, 400, rects));
        ASSERT_EQ(rects.empty(), !c.frameBeforeDrew);

        const DrawnPiece now[] = {c.now.piece()};
        ASSERT_TRUE(damage.plan(now, 400, 400, rects));
        EXPECT_EQ(rects.empty(), c.waits);
        if (!c.waits) continue;
        EXPECT_TRUE(damage.lagging()) << "the window is a frame behind";
        // The next frame draws it, where it is then, and from where it was on show.
        const Batch next{{101.5f, 100}};
        const DrawnPiece later[] = {next.piece()};
        ASSERT_TRUE(damage.plan(later, 400, 400, rects));
        EXPECT_TRUE(covers(rects, {100.5f, 105})) << "where it was on show";
        EXPECT_TRUE(covers(rects, {111.2f, 105})) << "where it is";
        EXPECT_FALSE(damage.lagging());
        EXPECT_FALSE(covers(rects, {305, 305}));
    }
}

TEST(ScreenDamagePlan, RectanglesCloseTogetherMergeAndOnesFarApartStaySo) {
    struct Case {
        const char* what;
        std::vector<SDL_Rect> rects;
        size_t left;
    };
    const Case cases[] = {
        {"one inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1},
        {"the same place, shifted a little", {{0, 0, 100, 100}, {2, 3, 100, 100}}, 1},
        {"side by side", {{0, 0, 100, 100}, {100, 0, 100, 100}}, 1},
        {"far apart", {{0, 0, 100, 100}, {500, 500, 100, 100}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SDL_Rect> rects = c.rects;
        engine::sdl::mergeRects(rects);
        EXPECT_EQ(rects.size(), c.left);
        for (const SDL_Rect& r : c.rects)
            for (Vec2 p : {Vec2{static_cast<float>(r.x), static_cast<float>(r.y)},
                           Vec2{static_cast<float>(r.x + r.w - 1), static_cast<float>(r.y + r.h - 1)}})
                EXPECT_TRUE(covers(rects, p)) << "lost a corner " << p.x << ", " << p.y;
    }
    // A row of small ones between two far apart does not join those two.
    std::vector<SDL_Rect> row{{0, 0, 200, 200}, {600, 600, 200, 200}, {200, 200, 20, 20}, {300, 300, 20, 20},
                              {400, 400, 20, 20}, {500, 500, 20, 20}};
    engine::sdl::mergeRects(row);
    for (const SDL_Rect& r : row) EXPECT_FALSE(inside(r, {100, 100}) && inside(r, {700, 700}));
}

TEST(ScreenDamagePlan, ManyRectanglesFarApartAreJoinedDownToAFewThatStillCoverThemAll) {
    // A scatter of sparks, too far apart to join on their own merits.
    std::vector<SDL_Rect> sparks;
    for (int i = 0; i < 120; ++i) sparks.push_back({(i * 97) % 1000, (i * 61) % 1900, 12, 12});
    std::vector<SDL_Rect> rects = sparks;
    engine::sdl::mergeRects(rects);
    EXPECT_LE(rects.size(), 32u);
    EXPECT_GT(rects.size(), 1u);
    for (const SDL_Rect& r : sparks)
        for (Vec2 p : {Vec2{static_cast<float>(r.x), static_cast<float>(r.y)},
                       Vec2{static_cast<float>(r.x + r.w - 1), static_cast<float>(r.y + r.h - 1)}})
            EXPECT_TRUE(covers(rects, p)) << "lost a corner " << p.x << ", " << p.y;
}

// ------------------------------------------------------------------ pixels

// A 180 × 320 offscreen window, 32 pixels per world unit.
class DamagePixels : public testsupport::GlWindowTest {
protected:
    static void SetUpTestSuite() {
        openWindow("damage-test",
                   {{"red.svg", R"(<circle cx="50" cy="50" r="45" fill="#ff2000"/>)"},
                    {"green.svg", R"(<rect x="10" y="10" width="80" height="80" rx="20" fill="#00e040"/>)"},
                    {"back.svg", R"(<rect width="100" height="100" fill="#3050f0"/><rect width="50" height="50" fill="#f0d020"/>)"},
                    {"lid.svg", R"(<rect x="4" y="4" width="92" height="92" rx="12" fill="#e08020"/><circle cx="50" cy="50" r="20" fill="#8020e0"/>)"}});
    }
    static void TearDownTestSuite() { closeWindow(); }
    void SetUp() override {
        attach({0.1f, 0.1f, 0.1f, 1});
        device->setDamageTolerance({0, 0, 1, 0.9f});  // exact, unless a test says otherwise
    }

    SceneObject* sprite(const char* name, const char* file, Vec3 at, Vec2 size) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(at);
        auto* s = o->addComponent<engine::SpriteRenderer>();
        s->sprite.path = file;
        s->size = size;
        return o;
    }
    /// One frame as the window runs it; true when it was drawn (whole or in part).
    bool frame() {
        step();
        renderer->draw();
        const bool drawn = device->finishFrame();
        if (drawn) {
            SDL_RenderPresent(video_->renderer());
            device->presented();
        }
        device->endFrame();
        return drawn;
    }
    /// Frames with `mover` going to and fro until the device has found out
    /// that the back buffer keeps its picture.
    bool settle(SceneObject* mover) {
        for (int i = 0; i < 12 && device->backBufferKept() == KeptBackBuffer::State::Unknown; ++i) {
            mover->setLocalPosition({i % 2 ? 0.5f : -0.5f, 0, 0});
            frame();
        }
        return device->backBufferKept() == KeptBackBuffer::State::Kept;
    }
    /// What the window holds now, read as it is.
    std::vector<unsigned char> shown() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(video_->renderer(), &w, &h);
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        SDL_SetRenderTarget(video_->renderer(), nullptr);
        EXPECT_EQ(SDL_RenderReadPixels(video_->renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4), 0);
        return px;
    }
    /// The current frame drawn whole, as a screenshot reads it.
    std::vector<unsigned char> whole() {
        renderer->draw();
        device->invalidate();
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readPixels(px, w, h));
        return px;
    }
    /// A screenshot of the current frame.
    std::vector<unsigned char> screenshot() {
        renderer->draw();
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readPixels(px, w, h));
        return px;
    }
    static int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        if (a.size() != b.size()) return 256;
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
        return most;
    }

};

TEST_F(DamagePixels, AFrameDrawnInPartOverTheLastIsTheFrameDrawnWhole) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& red, SceneObject& green)> change;
        bool inPart;  // drawn in part (otherwise whole)
    };
    const Case cases[] = {
        {"a sprite moves", [](SceneObject& r, SceneObject&) { r.setLocalPosition({0.37f, 0.21f, 0}); }, true},
        {"a sprite turns and grows",
         [](SceneObject& r, SceneObject&) {
             r.setLocalRotation({0, 0, 20});
             r.setLocalScale({1.2f, 1.2f, 1});
         },
         true},
        {"a sprite fades", [](SceneObject&, SceneObject& g) { g.getComponent<engine::SpriteRenderer>()->color.a = 0.4f; }, true},
        {"a sprite shows another picture",
         [](SceneObject&, SceneObject& g) { g.getComponent<engine::SpriteRenderer>()->sprite.path = "sprites/red.svg"; }, true},
        {"a sprite leaves the window", [](SceneObject& r, SceneObject&) { r.setLocalPosition({9, 0, 0}); }, true},
        {"a sprite goes", [](SceneObject&, SceneObject& g) { g.setActive(false); }, false},
    };
    for (bool background : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (background ? ", over a background" : ", over the clear colour"));
            for (SceneObject* o : engine.findAll("Back")) o->destroy();
            for (SceneObject* o : engine.findAll("Red")) o->destroy();
            for (SceneObject* o : engine.findAll("Green")) o->destroy();
            step();
            if (background) sprite("Back", "sprites/back.svg", {0, 0, 0}, {8, 12});
            SceneObject* red = sprite("Red", "sprites/red.svg", {0, 0, 0}, {2, 2});
            SceneObject* green = sprite("Green", "sprites/green.svg", {0.8f, 1.2f, 0}, {1.5f, 1.5f});
            // A see-through line zig-zagging over the window, drawn from its
            // triangles: a rectangle drawn again holds only some of them.
            auto* line = green->addComponent<engine::LineRenderer>();
            line->startWidth = line->endWidth = 0.3f;
            line->color = {0.9f, 0.9f, 0.2f, 0.6f};
            std::vector<Vec3> zigzag;
            for (int i = 0; i < 24; ++i) zigzag.push_back({-2.5f + 0.22f * static_cast<float>(i), i % 2 ? 0.9f : -0.9f, 0});
            line->setPositions(zigzag);
            ASSERT_TRUE(settle(red)) << "the offscreen back buffer keeps its picture";
            red->setLocalPosition({0, 0, 0});
            frame();
            const int before = device->framesDrawnInPart();
            c.change(*red, *green);
            ASSERT_TRUE(frame());
            EXPECT_EQ(device->framesDrawnInPart() - before, c.inPart ? 1 : 0);
            const std::vector<unsigned char> inPart = shown();
            EXPECT_LE(largestDifference(inPart, whole()), 1);
        }
    }
}

TEST_F(DamagePixels, UnderAnOpaqueMiddleWhatLiesBelowIsLeftOutAndTheFrameIsTheFrameDrawnWhole) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& lid, SceneObject& under, SceneObject& over)> change;
        bool hides;  // the lid's middle hides part of a rectangle drawn again
    };
    const Case cases[] = {
        {"the lid moves", [](SceneObject& l, SceneObject&, SceneObject&) { l.setLocalPosition({0.37f, -0.21f, 0}); }, true},
        {"the lid turns and grows",
         [](SceneObject& l, SceneObject&, SceneObject&) {
             l.setLocalRotation({0, 0, 8});
             l.setLocalScale({1.1f, 1.1f, 1});
         },
         true},
        {"a sprite under the lid moves", [](SceneObject&, SceneObject& u, SceneObject&) { u.setLocalPosition({0.4f, 0.9f, 0}); }, true},
        {"a sprite over the lid moves", [](SceneObject&, SceneObject&, SceneObject& o) { o.setLocalPosition({-0.3f, 0.5f, 0}); }, true},
        {"the lid fades", [](SceneObject& l, SceneObject&, SceneObject&) { l.getComponent<engine::SpriteRenderer>()->color.a = 0.7f; }, false},
    };
    // Each picture a texture of its own, or all prepared as a scene's are, in a shared page.
    for (const bool paged : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(paged ? "in a page" : "textures of their own");
            for (const char* name : {"Back", "Red", "Lid", "Green"})
                for (SceneObject* o : engine.findAll(name)) o->destroy();
            step();
            if (paged) {
                renderer->setDevice(nullptr);
                device = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), assets_);
                device->setDamageTolerance({0, 0, 1, 0.9f});
                renderer->setDevice(device);
            }
            sprite("Back", "sprites/back.svg", {0, 0, 0}, {8, 12});
            SceneObject* under = sprite("Red", "sprites/red.svg", {0.3f, 0.2f, 0}, {2, 2});
            SceneObject* lid = sprite("Lid", "sprites/lid.svg", {0, 0, 0}, {5, 5});
            SceneObject* over = sprite("Green", "sprites/green.svg", {-0.5f, -0.4f, 0}, {1.5f, 1.5f});
            if (paged) {
                step();
                renderer->prepareScene();
                device->finishPrepared(0);
                ASSERT_EQ(device->pagedPictures(), 4u);
            }
            ASSERT_TRUE(settle(lid)) << "the offscreen back buffer keeps its picture";
            lid->setLocalPosition({0, 0, 0});
            frame();
            const int before = device->framesDrawnInPart(), hidden = device->partsHidden();
            c.change(*lid, *under, *over);
            ASSERT_TRUE(frame());
            EXPECT_EQ(device->framesDrawnInPart() - before, 1) << "drawn in part";
            EXPECT_EQ(device->partsHidden() > hidden, c.hides);
            const std::vector<unsigned char> inPart = shown();
            EXPECT_LE(largestDifference(inPart, whole()), 1);
        }
    }
}

// Piped cream is kept in a picture whose quad stays put while what is drawn
// into it changes: the window must show that too.
TEST_F(DamagePixels, APipedLineDrawnInPartIsTheFrameDrawnWhole) {
    SceneObject* red = sprite("Red", "sprites/red.svg", {-1.5f, 3, 0}, {1, 1});
    auto* cream = engine.createObject("Cream")->addComponent<engine::LineRenderer>();
    cream->startWidth = cream->endWidth = 0.4f;
    cream->color = {1, 0.95f, 0.85f, 1};
    std::vector<Vec3> points;
    for (int i = 0; i < 30; ++i) points.push_back({-2 + 0.12f * static_cast<float>(i), (i % 4 == 1) ? 0.15f : 0.0f, 0});
    cream->setPositions(points);
    ASSERT_TRUE(settle(red)) << "the offscreen back buffer keeps its picture";
    frame();  // at rest: in its picture
    // The frame with every line drawn from its triangles, drawn whole.
    auto direct = [&] {
        renderer->setKeepLines(false);
        std::vector<unsigned char> px = whole();
        renderer->setKeepLines(true);
        return px;
    };
    // What the window shows against the frame drawn directly, read in that order.
    auto showsTheFrame = [&] {
        const std::vector<unsigned char> on = shown();
        return largestDifference(on, direct()) <= 1;
    };
    auto pipeOn = [&](Vec3 step) {
        points.push_back(points.back() + step);
        cream->setPositions(points);
        frame();
    };
    pipeOn({0.1f, -0.3f, 0});  // a draw more (what it grew by): drawn whole
    const int inPart = device->framesDrawnInPart();
    pipeOn({0.2f, 0.1f, 0});
    EXPECT_EQ(device->framesDrawnInPart(), inPart + 1) << "piped on: the same draws";
    EXPECT_TRUE(showsTheFrame()) << "piped on";
    frame();
    EXPECT_TRUE(showsTheFrame()) << "at rest: moved into its picture";
    frame();
    points[10] = points[10] + Vec3{0, 0.5f, 0};
    cream->setPositions(points);
    frame();
    EXPECT_TRUE(showsTheFrame()) << "a point in the middle moved: drawn anew into the same picture";
}

TEST_F(DamagePixels, AResizeOrALostRendererDrawsWholeAndFindsOutAgain) {
    SceneObject* red = sprite("Red", "sprites/red.svg", {0, 0, 0}, {2, 2});
    ASSERT_TRUE(settle(red));
    struct Case {
        const char* what;
        std::function<void()> lose;
        bool foundOutAgain;
    };
    const Case cases[] = {
        {"the renderer lost its targets", [&] { device->targetsLost(); }, true},
        {"the window was exposed", [&] { device->invalidate(); }, false},
        {"the window is resized",
         [&] {
             // As the window sees it: the new size among its events.
             SDL_SetWindowSize(video_->window(), 200, 300);
             SDL_PumpEvents();
             SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
             engine.screen().width = 200;
             engine.screen().height = 300;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(settle(red));
        const int before = device->framesDrawnInPart();
        c.lose();
        red->setLocalPosition({0.3f, 0.2f, 0});
        ASSERT_TRUE(frame());
        EXPECT_EQ(device->framesDrawnInPart(), before) << "drawn whole";
        EXPECT_EQ(device->backBufferKept() == KeptBackBuffer::State::Unknown, c.foundOutAgain);
        // The offscreen driver's surface does not follow the window's new size
        // at once, so its pixels are not compared.
        if (std::string(c.what) != "the window is resized") {
            const std::vector<unsigned char> drawn = shown();
            EXPECT_LE(largestDifference(drawn, whole()), 1);
        }
    }
}

TEST_F(DamagePixels, WithTheDefaultToleranceASmallMoveWaitsButAScreenshotIsTheFrameAskedFor) {
    device->setDamageTolerance({});
    SceneObject* red = sprite("Red", "sprites/red.svg", {0, 0, 0}, {2, 2});
    ASSERT_TRUE(settle(red));
    red->setLocalPosition({0, 0, 0});
    frame();
    const std::vector<unsigned char> before = shown();
    red->setLocalPosition({0.3f / 32, 0, 0});  // 0.3 pixels
    EXPECT_FALSE(frame()) << "under a pixel: not drawn";
    EXPECT_EQ(largestDifference(shown(), before), 0) << "the window still shows the frame before";
    // A screenshot now is the frame asked for, exactly.
    const std::vector<unsigned char> exact = screenshot();
    EXPECT_GT(largestDifference(exact, before), 0);
    EXPECT_LE(largestDifference(exact, whole()), 1);

    red->setLocalPosition({2.0f / 32, 0, 0});
    EXPECT_TRUE(frame()) << "two pixels: drawn at once";
    EXPECT_LE(largestDifference(shown(), whole()), 1);
    // Coming to rest under a pixel from what is on show: drawn there within the frames it may wait.
    red->setLocalPosition({2.5f / 32, 0, 0});
    int drawnAfter = 0;
    for (int i = 1; i <= engine::sdl::DamageTolerance{}.frames && !drawnAfter; ++i)
        if (frame()) drawnAfter = i;
    EXPECT_GT(drawnAfter, 1);
    const std::vector<unsigned char> rested = shown();
    EXPECT_LE(largestDifference(rested, whole()), 1);
}

TEST_F(DamagePixels, TheMenuDrawnInPartForSecondsShowsItsFrameWithinTheTolerance) {
    // The real menu: a bobbing title and cupcake, twinkling stars, sparks, a pulsing button.
    const std::string assets = checkout::sourceDir() + "/assets";
    renderer->setDevice(nullptr);
    device = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), assets);
    renderer->setDevice(device);
    engine.services().assetsDir = assets;
    engine.find("Main Camera")->destroy();
    audio::AudioManager::instance = {};
    engine.loadSceneNow(assets + "/scenes/home.json");
    struct Case {
        const char* what;
        engine::sdl::DamageTolerance tolerance;
        double differing;  // share of the picture's channels that may differ by more than a few steps
    };
    const Case cases[] = {{"exact", {0, 0, 1, 0.6f}, 0}, {"the default tolerance", {}, 0.03}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->setDamageTolerance(c.tolerance);
        const int before = device->framesDrawnInPart();
        for (int i = 0; i < 150; ++i) frame();
        EXPECT_GT(device->framesDrawnInPart() - before, 60) << "most frames drawn in part";
        const std::vector<unsigned char> inPart = shown();
        const std::vector<unsigned char> all = whole();
        ASSERT_EQ(inPart.size(), all.size());
        size_t off = 0;
        for (size_t i = 0; i < all.size(); ++i) off += std::abs(inPart[i] - all[i]) > 8;
        EXPECT_LE(static_cast<double>(off) / static_cast<double>(all.size()), c.differing) << off << " channels differ";
        if (c.differing == 0) {
            EXPECT_LE(largestDifference(inPart, all), 1);
        }
    }
    audio::AudioManager::instance = {};
}

TEST_F(DamagePixels, TheSpongeKitchenPlayedInPartShowsEveryFrameItAskedFor) {
    // A busy scene played by its script: ingredients sliding in and out, pours,
    // sparks, the bowl's fill, drags over opaque furniture. Every few frames the
    // window, drawn in part since the last whole frame, must hold the frame drawn whole.
    const std::string assets = testsupport::builtAssetsDir();
    testsupport::clearGameInstances();
    renderer->setDevice(nullptr);
    device = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), assets);
    renderer->setDevice(device);
    device->setDamageTolerance({0, 0, 1, 0.6f});
    engine.services().assetsDir = assets;
    engine.find("Main Camera")->destroy();
    engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/sponge_cake.json", 4);

    constexpr int kCompareEvery = 15, kFrames = 60 * 45;  // the first 45 s: up to the mixing
    int frames = 0, compared = 0, worst = 0, worstFrame = -1;
    harness.setFrameHook([&] {
        renderer->draw();
        if (device->finishFrame()) {
            SDL_RenderPresent(video_->renderer());
            device->presented();
        }
        device->endFrame();
        if (++frames % kCompareEvery == 0) {
            const int most = largestDifference(shown(), whole());
            ++compared;
            if (most > worst) worst = most, worstFrame = frames;
        }
        return frames < kFrames;
    });
    const auto script = app::loadPlayScript(checkout::sourceDir() + "/tests/play/sponge_bake.play");
    EXPECT_EQ(app::runPlayScript(script, engine, harness), std::nullopt);
    EXPECT_EQ(frames, kFrames);
    EXPECT_GT(device->framesDrawnInPart(), kFrames / 3) << "most frames drawn in part";
    EXPECT_GT(compared, 100);
    EXPECT_LE(worst, 1) << "at frame " << worstFrame;
    testsupport::clearGameInstances();
}

}  // namespace
