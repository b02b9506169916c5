// Offscreen renders checked by their pixels: masks cut and keep, fill amounts
// fill, draw order, lines, the placeholder for a bad sprite, and the SVG cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <chrono>

#include "finish/tap_to_eat.h"
#include "runtime/screen.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/image.h"
#include "runtime/render/line_renderer.h"
#include "runtime/render/particle_system.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "backend/sdl_video.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"
#include "support/data_dir.h"
#include "support/gl_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::MaskInteraction;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Channels are kept as ints from 0 to 255, although the picture holds bytes, so that subtracting
// two of them can go below zero and the comparisons can take the absolute difference. The fourth
// byte of a pixel, its alpha, is left out.
struct Rgb {
    int r, g, b;
};
// Black is also what attach() in SetUp gives as the background, so a probe expecting kBlack means
// that nothing was drawn at that point, or that a mask cut it away.
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kWhite{255, 255, 255};
constexpr Rgb kBlue{0, 0, 255}, kYellow{255, 255, 0};

// A 180 × 320 picture (a quarter of the reference): the camera sees 10 units
// tall, so 32 pixels per world unit, on black.
class RenderPixels : public testsupport::GlWindowTest {
protected:
    // The window and its pictures are made once and shared by the tests of the suite. Most entries
    // give bare shapes in a 100 x 100 square; stripes.svg and broken.svg, marked true, carry the
    // full text of their file. In quarters.svg the top is red and green, the bottom blue and
    // yellow, and the white disc sits off centre so that a flipped picture can be told from an
    // upright one.
    static void SetUpTestSuite() {
        openWindow(
            "render-test",
            {{"red.svg", R"(<rect width="100" height="100" fill="#ff0000"/>)"},
             {"green.svg", R"(<rect width="100" height="100" fill="#00ff00"/>)"},
             {"disc.svg", R"(<circle cx="50" cy="50" r="50" fill="#000000"/>)"},
             {"quarters.svg",
              R"(<rect width="50" height="50" fill="#ff0000"/><rect x="50" width="50" height="50" fill="#00ff00"/>)"
              R"(<rect y="50" width="50" height="50" fill="#0000ff"/><rect x="50" y="50" width="50" height="50" fill="#ffff00"/>)"
              R"(<circle cx="40" cy="55" r="17" fill="#ffffff"/>)"},
             {"half.svg", R"(<rect width="50" height="100" fill="#ff0000"/>)"},
             {"blue.svg", R"(<rect width="100" height="100" fill="#0000ff"/>)"},
             {"stripes.svg", stripes(), true},
             {"broken.svg", "this is not a picture", true}});
    }
    static void TearDownTestSuite() { closeWindow(); }
    /// Stripes a pixel wide, red and blue, 260 x 322 pixels.
    static std::string stripes() {
        // The root element is written here because the size matters: the picture must be 260 x 322
        // pixels, not the square the other entries share.
        std::string svg =
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="260" height="322"><rect width="260" height="322" fill="#0000ff"/>)";
        // The background is blue and the loop steps by two, so the 130 red bars fill the even
        // columns 0, 2, up to 258, and the odd columns stay blue. The test of whole and half
        // pixels relies on this parity.
        for (int x = 0; x < 260; x += 2)
            svg += "<rect x=\"" + std::to_string(x) + "\" width=\"1\" height=\"322\" fill=\"#ff0000\"/>";
        return svg + "</svg>";
    }
    void SetUp() override { attach({0, 0, 0, 1}); }

    // A size of {0, 0} leaves the measure to the picture itself, which the placeholder test and
    // the test of pictures from bytes make use of. Without a parent the object stands at the root
    // of the scene.
    SceneObject* sprite(const char* name, const char* file, Vec3 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = engine.createObject(name, parent);
        o->setPosition(at);
        auto* s = o->addComponent<engine::SpriteRenderer>();
        s->sprite.path = file;
        s->size = size;
        return o;
    }
    // The mask's shape is the round disc, so a size of {1, 1} cuts a circle of radius 0.5 about
    // the position. The disc's own black is not drawn: a sprite that ignores masks stays red
    // beneath it.
    SceneObject* mask(const char* name, Vec3 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = engine.createObject(name, parent);
        o->setPosition(at);
        auto* m = o->addComponent<engine::SpriteMask>();
        m->sprite.path = "sprites/disc.svg";
        m->size = size;
        return o;
    }

    // Steps the scene, draws it and copies the result into pixels, where at() and atPixel() look.
    // Nothing is presented and endFrame() is not called, so a test that needs the device's work
    // between frames calls that itself or uses frame(). The helper returns void because
    // ASSERT_TRUE needs that.
    void draw() {
        step();  // objects wake and settle
        renderer->draw();
        ASSERT_TRUE(device->readPixels(pixels, width, height));
    }
    /// One frame as the window makes it: drawn, presented if it changed, ended. Whether it was drawn.
    bool frame() {
        // Unlike draw(), this follows the order of a real frame. presented() is told only of a
        // frame that was drawn, while endFrame() runs for a skipped one too. A false result means
        // that the device found nothing changed since the frame before.
        step();
        renderer->draw();
        const bool drawn = device->finishFrame();
        if (drawn) device->presented();
        device->endFrame();
        return drawn;
    }
    // The camera's scale puts a world point at pixel (90 + 32x, 160 - 32y), so {0.8, 0.8} lands at
    // (115.6, 134.4) and reads pixel (115, 134). The cast is there because worldToScreen takes an
    // engine that is not const, while the probes are const.
    Rgb at(Vec2 world) const { return atPixel(engine::worldToScreen(const_cast<engine::Engine&>(engine), {world, 0})); }
    Rgb atPixel(Vec2 p) const {
        // Fractions are cut off, and a point past the edge reads the nearest edge pixel: x = 180
        // becomes 179. The picture must have been read before, since with a width of 0 the upper
        // bound would be -1, below the lower one.
        const int x = std::clamp(static_cast<int>(p.x), 0, width - 1),
                  y = std::clamp(static_cast<int>(p.y), 0, height - 1);
        // Rows run from the top down, four bytes a pixel. Pixel (115, 134) in a picture 180 wide
        // starts at (134 * 180 + 115) * 4 = 96940. The cast comes before the multiplication, so
        // the index is computed in size_t.
        const unsigned char* q = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {q[0], q[1], q[2]};
    }
    // The same tolerance as looksLike(), but as a plain bool, for probes where either of two
    // colours is right and the two answers are joined with an or.
    static bool near(Rgb a, Rgb b) {
        return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
    }

    // Holds the last picture read, four bytes a pixel, and stays as it was until the next
    // readPixels(). A test that compares two frames must therefore copy it before drawing the
    // second.
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
};

::testing::AssertionResult looksLike(Rgb got, Rgb want, const char* where) {
    // Each channel may be off by up to 23, and 24 fails. That leaves room for filtering and
    // blending while keeping the pure test colours far apart. The result carries both colours and
    // the name of the place, so a failure can be understood without looking at the picture.
    if (std::abs(got.r - want.r) < 24 && std::abs(got.g - want.g) < 24 && std::abs(got.b - want.b) < 24)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

// Three probes tell the cases apart. The centre lies in the bite; {0.8, 0.8} is 1.13 from the
// centre, outside the bite's radius of 0.5 but still on the square, which reaches to 1; {1.5, 0}
// is off the cake, so it must be black whatever the mask does.
TEST_F(RenderPixels, MasksCutHolesOrKeepOnlyTheirInside) {
    // A 2 × 2 red square under "Cake"; a round bite of diameter 1 at its centre,
    // elsewhere in the hierarchy (masks act across the scene).
    struct Case {
        const char* what;
        MaskInteraction interaction;
        bool maskOn;
        // Set for the case in which the mask is enabled and overlaps the sprite, yet must not
        // count for it because of its sorting range alone.
        bool outOfRange;  // the mask's custom sorting range leaves the sprite out
        Rgb centre, corner;
    };
    const Case cases[] = {
        {"no interaction ignores the mask", MaskInteraction::None, true, false, kRed, kRed},
        {"visible outside: the bite is a hole", MaskInteraction::VisibleOutsideMask, true, false, kBlack, kRed},
        {"visible inside: only the bite shows", MaskInteraction::VisibleInsideMask, true, false, kRed, kBlack},
        {"a mask whose range leaves the sprite out does not cut", MaskInteraction::VisibleOutsideMask, true, true, kRed,
         kRed},
        {"visible outside with no mask: whole", MaskInteraction::VisibleOutsideMask, false, false, kRed, kRed},
        {"visible inside with no mask: nothing", MaskInteraction::VisibleInsideMask, false, false, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* cake = engine.createObject("Cake");
        SceneObject* s = sprite("Sponge", "sprites/red.svg", {0, 0}, {2, 2}, cake);
        s->getComponent<engine::SpriteRenderer>()->maskInteraction = c.interaction;
        SceneObject* surface = engine.createObject("BiteSurface");
        SceneObject* bite = mask("Bite", {0, 0}, {1, 1}, surface);
        bite->getComponent<engine::SpriteMask>()->setEnabled(c.maskOn);
        // The sprite keeps its default sorting order, which lies outside 5 to 10. Since the sprite
        // is shown outside masks, and this mask does not reach it, it must come out whole: red at
        // the centre as well.
        if (c.outOfRange) {
            auto* m = bite->getComponent<engine::SpriteMask>();
            m->customRange = true;
            m->backSortingOrder = 5;
            m->frontSortingOrder = 10;
        }
        draw();
        EXPECT_TRUE(looksLike(at({0, 0}), c.centre, "centre"));
        EXPECT_TRUE(looksLike(at({0.8f, 0.8f}), c.corner, "corner, outside the bite"));
        EXPECT_TRUE(looksLike(at({1.5f, 0}), kBlack, "beside the cake"));
        // The cases share one engine, so both trees go before the next one. The bite goes with its
        // surface; left behind, it would cut the next case's sprite as well.
        cake->destroy();
        surface->destroy();
    }
}

// The squares meet at x = 0, and each has its own bite. The bites stand at the root, not under the
// cake. Both must be cut when two masks act on two sprites in the same frame, and a bite over one
// sprite must leave the rest of that sprite and its neighbour whole.
TEST_F(RenderPixels, SeveralBitesCutOneLayerOfSeveralSprites) {
    SceneObject* cake = engine.createObject("Cake");
    for (auto [name, file, x] :
         {std::tuple{"Left", "sprites/red.svg", -1.0f}, std::tuple{"Right", "sprites/green.svg", 1.0f}}) {
        SceneObject* s = sprite(name, file, {x, 0}, {2, 2}, cake);
        s->getComponent<engine::SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutsideMask;
    }
    mask("Bite1", {-1, 0}, {1, 1});
    mask("Bite2", {1, 0.5f}, {1, 1});
    draw();
    EXPECT_TRUE(looksLike(at({-1, 0}), kBlack, "first bite"));
    EXPECT_TRUE(looksLike(at({1, 0.5f}), kBlack, "second bite"));
    // This point is 0.8 above the first bite's centre and the next one 1.1 below the second's,
    // both beyond the radius of 0.5 but still on their squares.
    EXPECT_TRUE(looksLike(at({-1, 0.8f}), kRed, "left sprite outside the bites"));
    EXPECT_TRUE(looksLike(at({1, -0.6f}), kGreen, "right sprite outside the bites"));
}

// The masked layers are kept from frame to frame: a bite that moves, a new one,
// one switched off and a change to the bitten sprite must show at once, not the
// layers of an earlier frame.
TEST_F(RenderPixels, KeptMaskLayersFollowBitesThatMoveComeAndGoAndTheSpriteTheyBite) {
    // The cake reaches from -2 to 2 both ways, so the bites used below, of radius 0.4 at {-1, 0},
    // {1, 1} and {-1, -1}, lie within it without touching one another.
    SceneObject* cake = sprite("Cake", "sprites/red.svg", {0, 0}, {4, 4});
    cake->getComponent<engine::SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutsideMask;
    // It covers y from 2.5 upwards, clear of the cake's top edge at 2, so it hides none of the
    // points probed.
    sprite("Above", "sprites/green.svg", {0, 4.5f}, {4, 4});  // the cake's next picture, made already
    SceneObject* bite = mask("Bite", {-1, 0}, {0.8f, 0.8f});
    draw();
    draw();  // the same frame again, the layer as it was
    EXPECT_TRUE(looksLike(at({-1, 0}), kBlack, "the bite"));

    // Two things can go wrong with a kept layer when a mask moves: the old hole may stay and the
    // new one may be missing. Both places are probed for that reason.
    bite->setPosition({1, 1});
    draw();
    EXPECT_TRUE(looksLike(at({-1, 0}), kRed, "where the bite was"));
    EXPECT_TRUE(looksLike(at({1, 1}), kBlack, "where it moved to"));

    SceneObject* second = mask("Second", {-1, -1}, {0.8f, 0.8f});
    draw();
    EXPECT_TRUE(looksLike(at({-1, -1}), kBlack, "a new bite"));
    EXPECT_TRUE(looksLike(at({1, 1}), kBlack, "the first still"));

    // Here the masks are the same as in the frame before, so a layer judged current by its masks
    // alone would still show the red cake.
    cake->getComponent<engine::SpriteRenderer>()->sprite.path =
        "sprites/green.svg";  // the bitten sprite changes, not the bites
    draw();
    EXPECT_TRUE(looksLike(at({0, 0}), kGreen, "the cake's new picture"));
    EXPECT_TRUE(looksLike(at({1, 1}), kBlack, "under the same bites"));

    second->getComponent<engine::SpriteMask>()->setEnabled(false);
    draw();
    EXPECT_TRUE(looksLike(at({-1, -1}), kGreen, "a bite switched off"));
    ASSERT_TRUE(device->readPixels(pixels, width, height));  // the frame drawn again after it was read
    EXPECT_TRUE(looksLike(at({-1, -1}), kGreen, "read again"));
    EXPECT_TRUE(looksLike(at({1, 1}), kBlack, "read again, the first bite"));

    // A phone's GL context lost and remade: the layers are drawn anew, even for
    // a frame that changes nothing.
    device->targetsLost();
    // Taken after the loss and before the draw. The scene has not changed since the last frame, so
    // an unchanged count shows that the loss by itself was enough to have the frame drawn.
    const int skipped = device->framesSkipped();
    draw();
    EXPECT_EQ(device->framesSkipped(), skipped) << "the frame after the loss is drawn";
    EXPECT_TRUE(looksLike(at({1, 1}), kBlack, "the first bite, from layers drawn anew"));
    EXPECT_TRUE(looksLike(at({0, 0}), kGreen, "the cake, from layers drawn anew"));
}

TEST_F(RenderPixels, ATapLeavesABiteThroughTheCakeAndItsToppingAndEatingAgainMakesItWhole) {
    SceneObject* cake = sprite("Cake", "sprites/red.svg", {0, 0}, {2, 2});
    // The topping reaches 0.4 from the centre, and a bite has a radius of 0.3. That leaves a ring
    // in which {0.36, 0} must still be green after the bite at the centre.
    SceneObject* topping = sprite("Cherry", "sprites/green.svg", {0, 0}, {0.8f, 0.8f}, cake);
    topping->getComponent<engine::SpriteRenderer>()->sortingOrder = 1;
    for (SceneObject* o : {cake, topping})
        o->getComponent<engine::SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutsideMask;
    // Piped cream across the cake, also shown only outside masks.
    auto* cream = engine.createObject("Cream")->addComponent<engine::LineRenderer>();
    // With a width of 0.4 the cream covers y from -0.8 to -0.4, below the topping. The tap at
    // {0.7, -0.6} lands in its middle and the probe at {-0.7, -0.6} is its untouched mirror image.
    cream->setPositions({{-1, -0.6f, 0}, {1, -0.6f, 0}});
    cream->startWidth = cream->endWidth = 0.4f;
    cream->sortingOrder = 2;
    cream->maskInteraction = MaskInteraction::VisibleOutsideMask;
    SceneObject* bite = mask("BiteTemplate", {0, 0}, {0.6f, 0.6f});
    // The template must be hidden, as it lies at the centre of the cake and would otherwise cut a
    // hole there before anybody taps. The first ASSERT on the picture checks that it does not.
    bite->setActive(false);
    SceneObject* surface = engine.createObject("BiteSurface");
    // The collider has the size of the cake, so both taps, at {0, 0} and {0.7, -0.6}, fall on it
    // and reach TapToEat.
    surface->addComponent<engine::BoxCollider>()->size = {2, 2};
    auto* eat = surface->addComponent<finish::TapToEat>();
    eat->maskPrefab = bite;
    draw();
    ASSERT_TRUE(looksLike(at({0, 0}), kGreen, "whole topping before the bite"));

    ASSERT_TRUE(harness.tap(Vec2{0, 0})) << harness.lastError();
    ASSERT_TRUE(harness.tap(Vec2{0.7f, -0.6f})) << harness.lastError();
    draw();
    EXPECT_TRUE(looksLike(at({0.7f, -0.6f}), kBlack, "the bite goes through the cream line"));
    EXPECT_TRUE(looksLike(at({-0.7f, -0.6f}), kWhite, "the cream line away from the bite"));
    EXPECT_TRUE(looksLike(at({0, 0}), kBlack, "the bite goes through the topping and the cake"));
    EXPECT_TRUE(looksLike(at({0.36f, 0}), kGreen, "topping beside the bite"));
    EXPECT_TRUE(looksLike(at({0.8f, 0.8f}), kRed, "cake away from the bite"));

    // No new cake is made: the same objects must show whole again once the bites are reset, so the
    // centre turns from black back to the topping's green.
    eat->ResetData();
    draw();
    EXPECT_TRUE(looksLike(at({0, 0}), kGreen, "eaten again: whole"));
}

// Sorting order decides first and scene order settles a tie. With 0 and 0 the later green square
// wins; with 1 and 0, or 0 and -1, the red one has the higher order and wins though it comes
// earlier; with -3 and 2 both rules favour green.
TEST_F(RenderPixels, LaterSiblingAboveEarlierThenSortingOrder) {
    struct Case {
        int first, second;
        Rgb expect;
    };
    const Case cases[] = {{0, 0, kGreen}, {1, 0, kRed}, {0, -1, kRed}, {-3, 2, kGreen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orders " << c.first << ", " << c.second);
        SceneObject* parent = engine.createObject("Parent");
        sprite("Red", "sprites/red.svg", {0, 0}, {2, 2}, parent)->getComponent<engine::SpriteRenderer>()->sortingOrder =
            c.first;
        // The green one sits deeper, under a later sibling: still above by scene order.
        SceneObject* later = engine.createObject("Later", parent);
        sprite("Green", "sprites/green.svg", {0, 0}, {2, 2}, later)
            ->getComponent<engine::SpriteRenderer>()
            ->sortingOrder = c.second;
        draw();
        EXPECT_TRUE(looksLike(at({0, 0}), c.expect, "overlap"));
        parent->destroy();
    }
}

// The samples are chosen on both sides of the edge each fill should have. The image covers columns
// 40 to 140, so a half fill from the left ends at column 90: the sample at -20 reads column 85,
// green, and the one at 20 reads column 95, black. A quarter fill ends at column 65, between the
// samples at -150 (52) and -80 (70).
TEST_F(RenderPixels, FillAmountFillsThatPartOfTheImage) {
    // A 400 × 400 reference-pixel green image at the canvas centre (100 × 100 pixels here).
    using engine::FillMethod;
    using engine::FillOrigin;
    struct Case {
        const char* what;
        bool filled;
        FillMethod method;
        FillOrigin origin;
        float amount;
        // Radial samples sit in the middle of the four quarters. The fill runs clockwise from the
        // top, so a quarter takes the top right and three quarters leave just the top left empty.
        std::vector<std::pair<Vec2, Rgb>> samples;  // reference pixels from the centre, y up
    };
    const Case cases[] = {
        {"not filled",
         false,
         FillMethod::Horizontal,
         FillOrigin::Start,
         0.5f,
         {{{-150, 0}, kGreen}, {{150, 0}, kGreen}}},
        {"half, from the left",
         true,
         FillMethod::Horizontal,
         FillOrigin::Start,
         0.5f,
         {{{-150, 0}, kGreen}, {{-20, 150}, kGreen}, {{20, 0}, kBlack}, {{150, 0}, kBlack}}},
        {"half, from the right",
         true,
         FillMethod::Horizontal,
         FillOrigin::End,
         0.5f,
         {{{-150, 0}, kBlack}, {{150, 0}, kGreen}}},
        {"a quarter, from the left",
         true,
         FillMethod::Horizontal,
         FillOrigin::Start,
         0.25f,
         {{{-150, 0}, kGreen}, {{-80, 0}, kBlack}}},
        {"half, from the bottom",
         true,
         FillMethod::Vertical,
         FillOrigin::Start,
         0.5f,
         {{{0, -150}, kGreen}, {{0, 150}, kBlack}}},
        {"radial quarter: the top right",
         true,
         FillMethod::Radial360,
         FillOrigin::Start,
         0.25f,
         {{{150, 150}, kGreen}, {{150, -150}, kBlack}, {{-150, -150}, kBlack}, {{-150, 150}, kBlack}}},
        {"radial three quarters: all but the top left",
         true,
         FillMethod::Radial360,
         FillOrigin::Start,
         0.75f,
         {{{150, 150}, kGreen}, {{150, -150}, kGreen}, {{-150, -150}, kGreen}, {{-150, 150}, kBlack}}},
        {"empty", true, FillMethod::Horizontal, FillOrigin::Start, 0.0f, {{{-190, 0}, kBlack}, {{0, 0}, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::CanvasScaler>();
        SceneObject* bar = engine.createObject("Bar", canvas);
        auto* img = bar->addComponent<engine::Image>();
        img->color = {0, 1, 0, 1};
        img->size = {400, 400};
        // The first case sets this to false with an amount of 0.5, which shows that the amount
        // counts for nothing unless the image is marked as filled.
        img->filled = c.filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        draw();
        // A reference pixel is a quarter of a window pixel, measured from the centre at (90, 160),
        // and y is turned round because samples count upwards while rows count downwards. {-150,
        // 150} becomes (52.5, 122.5).
        for (const auto& [p, want] : c.samples)
            EXPECT_TRUE(looksLike(
                atPixel({90 + p.x * 0.25f, 160 - p.y * 0.25f}), want,
                (std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y))).c_str()));
        canvas->destroy();
    }
}

TEST_F(RenderPixels, InterfaceDrawsOverTheWorld) {
    // The high order is the point of the test: sorting orders rank world sprites among themselves
    // and must not lift one above the interface.
    sprite("Red", "sprites/red.svg", {0, 0}, {2, 2})->getComponent<engine::SpriteRenderer>()->sortingOrder = 100;
    SceneObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    canvas->addComponent<engine::CanvasScaler>();  // a quarter of the reference: 25 × 25 pixels
    SceneObject* panel = engine.createObject("Panel", canvas);
    // The panel keeps its default size, which reaches 12.5 pixels from the centre, or about 0.39
    // units. The probe at {0.8, 0.8} is 25.6 pixels away on each axis, past the panel and still on
    // the red square.
    panel->addComponent<engine::Image>()->color = {0, 1, 0, 1};
    draw();
    EXPECT_TRUE(looksLike(at({0, 0}), kGreen, "centre"));
    EXPECT_TRUE(looksLike(at({0.8f, 0.8f}), kRed, "beside the panel"));
}

TEST_F(RenderPixels, LineIsAThickStripWithRoundEnds) {
    SceneObject* o = engine.createObject("Cream");
    auto* line = o->addComponent<engine::LineRenderer>();
    // Half the width is 0.25, which explains the probes: 0.2 from the middle is on the line and
    // 0.4 is not; {-2.15, 0} is 0.15 past the first point, so it shows just if the end is rounded;
    // {0.17, -0.17} is 0.24 from the corner, in the part that a join without rounding would leave
    // open.
    line->startWidth = line->endWidth = 0.5f;
    line->setPositionCount(3);
    line->setPosition(0, {-2, 0});
    line->setPosition(1, {0, 0});
    line->setPosition(2, {0, 2});
    // Three points have the indices 0 to 2. The write to 3 must leave the line as it is and put a
    // message in the log, which the last check looks for.
    line->setPosition(3, {9, 9});  // outside: logged, ignored
    draw();
    EXPECT_TRUE(looksLike(at({-1, 0}), kWhite, "on the first segment"));
    EXPECT_TRUE(looksLike(at({-1, 0.2f}), kWhite, "within half the width"));
    EXPECT_TRUE(looksLike(at({-1, 0.4f}), kBlack, "beyond half the width"));
    EXPECT_TRUE(looksLike(at({0, 1}), kWhite, "on the second segment"));
    EXPECT_TRUE(looksLike(at({-2.15f, 0}), kWhite, "the round end"));
    EXPECT_TRUE(looksLike(at({0.17f, -0.17f}), kWhite, "the round join's outer side"));
    EXPECT_TRUE(engine::Log::contains("point 3 is outside 0..2"));
}

// Both turns leave their outer corner round; a line's outline is kept between
// frames, so one that grows, changes colour or width must show that at once.
TEST_F(RenderPixels, LineJoinsAreRoundOnTheOuterSideAndALineShowsItsChanges) {
    auto* line = engine.createObject("Cream")->addComponent<engine::LineRenderer>();
    // Half the width is 0.3, the radius of a rounded corner. A probe 0.2 out on both axes is 0.28
    // from the corner and must be lit; one 0.3 out on both axes is 0.42 away and must not, which a
    // square corner would fail.
    line->startWidth = line->endWidth = 0.6f;
    // Right along, a left turn up, a right turn right, and back on itself.
    line->setPositions({{-3, 0, 0}, {-1, 0, 0}, {-1, 2, 0}, {1, 2, 0}, {-0.5f, 2, 0}});
    draw();
    struct Probe {
        Vec2 at;
        Rgb want;
        const char* what;
    } probes[] = {
        {{-0.8f, -0.2f}, kWhite, "left turn, outer side, inside the round"},
        {{-0.7f, -0.3f}, kBlack, "left turn, outer side, beyond the round"},
        {{-1.2f, 2.2f}, kWhite, "right turn, outer side, inside the round"},
        {{-1.3f, 2.3f}, kBlack, "right turn, outer side, beyond the round"},
        {{1.25f, 2}, kWhite, "turning back: the round end of the fold"},
        {{1.4f, 2}, kBlack, "beyond the fold"},
        {{-3.25f, 0}, kWhite, "the round start"},
    };
    for (const Probe& p : probes) EXPECT_TRUE(looksLike(at(p.at), p.want, p.what));

    // Growing the count by one makes index 5 valid and keeps the five points before it. The new
    // segment runs down from {-0.5, 2}, and {-0.5, -1} was bare before, so it lights up only if
    // the kept outline is made anew.
    line->setPositionCount(6);
    line->setPosition(5, {-0.5f, -2});
    draw();
    EXPECT_TRUE(looksLike(at({-0.5f, -1}), kWhite, "the point added since"));
    line->color = {0, 1, 0, 1};
    draw();
    EXPECT_TRUE(looksLike(at({-2, 0}), kGreen, "the new colour"));
    // Half the width is now 0.6, so {-2, 0.5}, outside the line while that was 0.3, must be
    // covered.
    line->startWidth = line->endWidth = 1.2f;
    draw();
    EXPECT_TRUE(looksLike(at({-2, 0.5f}), kGreen, "the new width"));
}

/// A still particle system that makes big green dots at a world point, on Emit.
engine::ParticleSystem* greenDots(engine::Engine& engine, SceneObject* parent, engine::Vec2 at) {
    SceneObject* o = engine.createObject("Sprinkles", parent);
    o->setPosition({at.x, at.y});
    auto* ps = o->addComponent<engine::ParticleSystem>();
    // Nothing comes out by itself, so a test knows that the dots it sees are those of its own
    // Emit().
    ps->playOnAwake = false;
    ps->shape = engine::ParticleShape::Point;
    // Together with the point shape this keeps the particles where the system stands. Several
    // emitted at once lie on top of one another, and they stay under the probe over the steps that
    // later draws take.
    ps->startSpeed = 0;
    ps->startSize = 0.6f;
    ps->startColor = {0, 1, 0, 1};
    return ps;
}

TEST_F(RenderPixels, ParticlesDrawWhereTheyAreInTheirSortingOrder) {
    sprite("Red", "sprites/red.svg", {0, 0}, {3, 3})->getComponent<engine::SpriteRenderer>()->sortingOrder = 1;
    auto* ps = greenDots(engine, nullptr, {0.5f, 0.5f});
    ps->sortingOrder = 2;
    // The new system has to wake before it is told to emit, hence the step between making it and
    // Emit().
    step();
    ps->Emit(3);
    draw();
    EXPECT_TRUE(looksLike(at({0.5f, 0.5f}), kGreen, "the soft dot's middle, over the sprite"));
    EXPECT_TRUE(looksLike(at({-0.5f, -0.5f}), kRed, "away from the particles"));
    // No more particles are emitted: the same ones are drawn again with an order below the
    // sprite's 1, so the change of colour comes from the order alone.
    ps->sortingOrder = 0;
    draw();
    EXPECT_TRUE(looksLike(at({0.5f, 0.5f}), kRed, "now under the sprite"));
}

TEST_F(RenderPixels, ParticlesUnderACanvasOrOverTheInterfaceShowOverItsImages) {
    SceneObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    canvas->addComponent<engine::CanvasScaler>();
    SceneObject* panel = engine.createObject("Panel", canvas);
    panel->addComponent<engine::Image>()->color = {1, 0, 0, 1};
    engine::ParticleSystem* world = greenDots(engine, nullptr, {0, 0});
    step();
    world->Emit(3);
    draw();
    EXPECT_TRUE(looksLike(at({0, 0}), kRed, "a world system is drawn under the interface"));
    // Set on a system that has already emitted, so the switch must act on particles that are
    // alive.
    world->drawOverInterface = true;
    draw();
    EXPECT_TRUE(looksLike(at({0, 0}), kGreen, "unless it is drawn over it"));
    // The first system lies on the same point as the next one and draws over the interface, so it
    // has to be gone before the second part can show anything.
    world->object().destroy();
    step();

    engine::ParticleSystem* inside = greenDots(engine, canvas, {0, 0});  // after the panel among the canvas's elements
    step();
    inside->Emit(3);
    draw();
    EXPECT_TRUE(looksLike(at({0, 0}), kGreen, "a system under the canvas draws after the panel before it"));
    // Within a canvas the order of siblings decides, for particles as for images. As first sibling
    // the system is drawn before the panel, which then covers it.
    inside->object().setAsFirstSibling();
    draw();
    EXPECT_TRUE(looksLike(at({0, 0}), kRed, "and under a panel after it"));
}

TEST_F(RenderPixels, BadSpriteDrawsThePlaceholderAndIsLoggedOnce) {
    struct Case {
        const char* file;
        const char* says;
    };
    const Case cases[] = {{"sprites/nope.svg", "sprite 'sprites/nope.svg' could not be loaded"},
                          {"sprites/broken.svg", "sprite 'sprites/broken.svg' could not be loaded"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SceneObject* o = sprite("Ghost", c.file, {0, 0}, {0, 0});  // sized from the picture: a 1 × 1 stand-in
        // Two draws, because the message must appear once although the sprite is asked for in both
        // frames; the count below would be 2 if the failure were not remembered.
        draw();
        draw();
        const Rgb centre = at({0.1f, 0.1f});
        // The placeholder has more than one colour, and which of them lies under the probe is left
        // open: either is accepted, and both differ from the black of a sprite that was not drawn.
        EXPECT_TRUE(near(centre, {255, 0, 200}) || near(centre, kWhite))
            << centre.r << "," << centre.g << "," << centre.b;
        EXPECT_TRUE(looksLike(at({0.7f, 0}), kBlack, "outside the 1 × 1 stand-in"));
        EXPECT_EQ(engine::Log::count(c.says), 1);
        o->destroy();
    }
}

TEST_F(RenderPixels, ABrokenPageOrAMissingManifestIsSaidAndDrawsThePlaceholder) {
    struct Case {
        const char* what;
        bool pages;  // made, then cut short; else no atlas at all
        const char* says;
    };
    const Case cases[] = {{"a page cut short", true, "cannot be drawn from"},
                          {"no manifest", false, "the pictures cannot be drawn: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::DataDir dir;
        fs::create_directories(dir.path() + "/sprites");
        std::ofstream(dir.path() + "/sprites/red.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff0000"/></svg>)";
        // The atlas is built whole and its pages are cut to 100 bytes afterwards. The manifest
        // therefore still names them, and the failure comes from the page itself; the other case
        // leaves the atlas out and fails at the manifest.
        if (c.pages) {
            ASSERT_EQ(testsupport::makeAtlas(dir.path()), "");
            for (const auto& e : fs::recursive_directory_iterator(dir.path() + "/atlas"))
                if (e.path().extension() == ".png") fs::resize_file(e.path(), 100);
        }
        engine.services().assetsDir = dir.path();
        // A new device is needed to read the new folder, since the fixture's belongs to the
        // suite's pictures. The window's renderer stays the same, and the device must be handed to
        // the engine's renderer before the next draw.
        device = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), dir.path());
        renderer->setDevice(device);
        SceneObject* o = sprite("Red", "sprites/red.svg", {0, 0}, {2, 2});
        draw();
        EXPECT_TRUE(engine::Log::contains(c.says));
        const Rgb centre = at({0.1f, 0.1f});
        EXPECT_TRUE(near(centre, {255, 0, 200}) || near(centre, kWhite))
            << centre.r << "," << centre.g << "," << centre.b;
        o->destroy();
        step();
    }
}

TEST_F(RenderPixels, APictureIsDrawnFromItsPageAtAnySize) {
    SceneObject* o = sprite("Red", "sprites/red.svg", {0, 0}, {1, 1});
    draw();
    EXPECT_EQ(device->step(), 1) << "a window a quarter of the reference";
    EXPECT_EQ(device->pagesDecoded(), 1) << "the suite's pictures share a page";
    // The square grows from 1 to 3 units, so its edge moves to 1.5. The probe at 1.4 must be red
    // and the one at 1.6 black: drawing a little too much of the page would bring in the pictures
    // that lie beside this one.
    o->setLocalScale({3, 3, 1});
    draw();
    EXPECT_TRUE(looksLike(at({1.4f, 1.4f}), kRed, "drawn at the new size"));
    EXPECT_TRUE(looksLike(at({1.6f, 1.6f}), kBlack, "and no further: nothing of its neighbours in the page"));
    EXPECT_EQ(device->pagesDecoded(), 1) << "the page is not made again";
}

// One picture drawn small and much larger in the same frame: both draws show.
TEST_F(RenderPixels, APictureDrawnTwiceInAFrameAtTwoSizesShowsBoth) {
    sprite("Small", "sprites/red.svg", {-1.5f, 2}, {1, 1});
    sprite("Large", "sprites/red.svg", {0, -1.5f}, {4, 4});
    // The first round makes what the two sizes need and the later ones draw from it, so a size
    // that pushed the other out would show in a later round.
    for (int frame = 0; frame < 3; ++frame) {
        draw();
        EXPECT_TRUE(looksLike(at({-1.5f, 2}), kRed, "the small one"));
        EXPECT_TRUE(looksLike(at({1.5f, -3}), kRed, "the large one"));
    }
}

TEST_F(RenderPixels, APictureFromBytesShowsInPlaceOfTheSpriteAndItsTextureGoesWithItsLastHandle) {
    // A green picture of 200 x 100 pixels on a red sprite: the picture wins, at its own 2 x 1 units.
    SceneObject* o = sprite("Banner", "sprites/red.svg", {0, 0}, {0, 0});
    // The colour reads as red, green, blue, alpha in hexadecimal. The sprite's size is {0, 0}, so
    // the picture sets it: 200 x 100 pixels at 100 to the unit give 2 x 1, and {0.9, 0.4} is
    // inside while {0, 0.7} is above the edge at 0.5.
    auto* s = o->getComponent<engine::SpriteRenderer>();
    s->picture = engine::solidPicture(200, 100, 0x00ff00ff);
    // And on an interface image, keeping its shape inside a 100 x 100 box.
    SceneObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    // With the reference equal to the window, one canvas unit is one pixel. The image stands 100
    // above the centre, at row 60.
    canvas->addComponent<engine::CanvasScaler>()->referenceResolution = {180, 320};
    SceneObject* ui = engine.createObject("Picture", canvas);
    ui->setLocalPosition({0, 100, 0});
    auto* img = ui->addComponent<engine::Image>();
    img->size = {100, 100};
    // The 100 x 50 picture fits the width of its box and so reaches 25 pixels above and below its
    // centre. The probe 40 above is in the box, which reaches 50, but outside the picture.
    img->preserveAspect = true;
    img->picture = engine::solidPicture(100, 50, 0x0000ffff);
    draw();
    EXPECT_TRUE(looksLike(at({0.9f, 0.4f}), kGreen, "inside the picture's 2 x 1 units"));
    EXPECT_TRUE(looksLike(at({0, 0.7f}), kBlack, "above it"));
    EXPECT_TRUE(looksLike(atPixel({90, 160 - 100}), {0, 0, 255}, "the image's centre"));
    EXPECT_TRUE(looksLike(atPixel({90, 160 - 100 - 40}), kBlack, "outside its kept shape"));
    EXPECT_EQ(device->pixelTextures(), 2u);

    // These were the last holders of the two pictures. The draw that follows no longer uses them,
    // and the count is read after endFrame().
    s->picture = nullptr;
    img->picture = nullptr;
    draw();
    device->endFrame();
    EXPECT_EQ(device->pixelTextures(), 0u) << "a picture nothing holds is freed";
    EXPECT_TRUE(looksLike(at({0.2f, 0.2f}), kRed, "the sprite shows again"));
}

TEST_F(RenderPixels, PreparedPagesAreDecodedAheadAndDrawTheSame) {
    SceneObject* panel = engine.createObject("Panel");
    sprite("Still", "sprites/red.svg", {-1, 0}, {1, 1}, panel);
    sprite("Grown", "sprites/green.svg", {1, 0}, {1.6f, 1.6f}, panel);
    // Hidden before the first step, so neither sprite has been drawn and a page decoded by now can
    // come from prepareScene() alone.
    panel->setActive(false);
    step();
    // Switched on around prepareScene() and off again, so that the draws below go the way they do
    // in the other tests.
    renderer->setDrawEachFrame(true);  // as a window's renderer is
    renderer->prepareScene();
    renderer->setDrawEachFrame(false);
    device->finishPages(0);
    EXPECT_EQ(device->pagesLoading(), 0u);
    EXPECT_EQ(device->pagesDecoded(), 1) << "decoded while hidden";

    panel->setActive(true);
    draw();
    EXPECT_EQ(device->pagesDecoded(), 1) << "the first draw waits for nothing";
    // A copy, because the next draw() writes over pixels. The comparison at the end is exact, byte
    // for byte, without the tolerance of the other probes.
    const std::vector<unsigned char> prepared = pixels;

    // The same frame from a device that prepared nothing.
    device = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), assets_);
    renderer->setDevice(device);
    draw();
    EXPECT_TRUE(pixels == prepared) << "preparing changes no pixel";
}

TEST_F(RenderPixels, TheNextScenesPagesAreDecodedAndUploadedBetweenFrames) {
    sprite("Red", "sprites/red.svg", {0, 0}, {1, 1});
    // A name that no group of pictures has asks for nothing, so the count must stay at 0 instead
    // of a failed load being left pending.
    device->expect("nothing_of_ours", true);
    EXPECT_EQ(device->pagesLoading(), 0u) << "a scene without pictures of its own";
    device->expect("other", false);  // the group of pictures no scene names: all of the suite's
    EXPECT_EQ(device->pagesLoading(), 0u) << "asked for while a scene is on show: once it lets go of the last";
    // The request made above waits until this point; now one page starts loading.
    device->releaseUnused();
    ASSERT_EQ(device->pagesLoading(), 1u);
    // The page becomes ready over several frames, with endFrame() moving it on. The loop is
    // bounded at 1000 rounds of at least a millisecond, so a page that never arrives ends in the
    // failed check below and not in a hanging test.
    for (int i = 0; i < 1000 && device->pagesLoading() > 0; ++i) {
        device->endFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(device->pagesLoading(), 0u);
    EXPECT_EQ(device->pagesHeld(), 1u);
    draw();
    EXPECT_EQ(device->pagesDecoded(), 1);
    EXPECT_TRUE(looksLike(at({0, 0}), kRed, "drawn from the page made ahead"));

    // Kept through the beginning of the scene it was asked for (asked by the
    // loading scene before its own began), then freed once no scene uses it.
    device->beginScene();
    // The first beginScene() starts the scene the page was asked for, so it survives this release
    // although nothing new has been drawn from it. After the second beginScene() the request is
    // used up, and the same call frees the page.
    device->releaseUnused();
    EXPECT_EQ(device->pagesHeld(), 1u);
    device->beginScene();
    device->releaseUnused();
    EXPECT_EQ(device->pagesHeld(), 0u);
}

TEST_F(RenderPixels, ANewSceneKeepsThePagesItSharesAndFreesTheRest) {
    SceneObject* gone = sprite("OnlyInTheFirst", "sprites/red.svg", {-1, 0}, {1, 1});
    SceneObject* shared = sprite("Shared", "sprites/green.svg", {1, 0}, {1, 1});
    auto* sparkles = greenDots(engine, nullptr, {0, 1});  // a persistent effect, say
    // The effect names a third picture of the shared page, so the page is held through a particle
    // system as well as through sprites.
    sparkles->sprite.path = "sprites/disc.svg";
    step();
    renderer->prepareScene();
    sparkles->Emit(2);
    draw();
    ASSERT_EQ(device->pagesHeld(), 1u);

    // The next scene still shows one of the page's pictures (hidden, as a panel may be).
    gone->destroy();
    // The destroyed sprite has to be gone from the scene before prepareScene() looks at which
    // pictures are still named.
    step();
    shared->setActive(false);
    sparkles->Stop();
    step();
    renderer->prepareScene();
    EXPECT_EQ(device->pagesHeld(), 1u) << "a page a picture of the scene lies in stays";
    shared->setActive(true);
    draw();
    EXPECT_EQ(device->pagesDecoded(), 1) << "what is kept is not made again";
    EXPECT_TRUE(looksLike(at({1, 0}), kGreen, "the kept page still draws"));

    // A scene with none of its pictures frees it; asked for again later, it is made again.
    shared->destroy();
    sparkles->object().destroy();
    step();
    // With the sprite and the effect gone, no object names a picture of the page, so this call
    // lets it go. The count of decoded pages then rises to 2 when the red sprite comes back, which
    // proves that the page had really been freed.
    renderer->prepareScene();
    EXPECT_EQ(device->pagesHeld(), 0u);
    sprite("Back", "sprites/red.svg", {-1, 0}, {1, 1});
    draw();
    EXPECT_EQ(device->pagesDecoded(), 2);
    EXPECT_TRUE(looksLike(at({-1, 0}), kRed, "made again"));
}

TEST_F(RenderPixels, ABackgroundLargerThanTheWindowShowsThePartsInView) {
    // The view is 5.6 x 10 units; the picture is 14 x 14, off centre, and shows in part.
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "upright");
        // The wall covers x from -5.5 to 8.5 and y from -9 to 5, with its quarters meeting at
        // {1.5, -2}. One unit of the drawing is 0.14 world units, so the disc's centre, (40, 55),
        // falls at {0.1, -2.7}.
        SceneObject* wall = sprite("Wall", "sprites/quarters.svg", {1.5f, -2, 0}, {14, 14});
        wall->getComponent<engine::SpriteRenderer>()->flipX = flip;
        draw();
        EXPECT_TRUE(looksLike(at({-1, 1}), flip ? kGreen : kRed, "the top quarter on the left"));
        EXPECT_TRUE(looksLike(at({2.5f, 1}), flip ? kRed : kGreen, "the top quarter on the right"));
        // Flipped, the disc's centre moves to x = 2.9, just past the view's right edge at 2.81.
        // The probe is at 2.5 instead, well within the disc's radius of 2.38.
        EXPECT_TRUE(looksLike(at({flip ? 2.5f : 0.1f, -2.7f}), kWhite, "the disc"));
        // The wall now covers x from -11 to 3 and y from -4 to 10, and its quarters meet at {-4,
        // 3}, out of view on the left. {2, -3} is in the bottom right quarter, a part that was out
        // of view before.
        wall->setPosition({-4, 3, 0});
        draw();
        EXPECT_TRUE(looksLike(at({2, -3}), flip ? kBlue : kYellow, "the bottom quarter that now shows"));
        wall->destroy();
        step();
    }
}

TEST_F(RenderPixels, TextChangingHeightReusesARenderingUntilItsHeightHolds) {
    const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!fs::exists(font)) GTEST_SKIP() << "no font at " << font;
    fs::create_directories(fs::path(assets_) / "fonts");
    // The assets folder is shared by the suite and another text test copies the same font, so a
    // file that is already there is left alone.
    fs::copy_file(font, fs::path(assets_) / "fonts" / "DejaVuSans-Bold.ttf", fs::copy_options::skip_existing);
    const engine::Picture first = device->text("Hello", 20);
    ASSERT_NE(first.texture, nullptr);
    device->endFrame();
    // The height differs from the last frame's, as in a growing label, so the rendering made at 20
    // is reused and its size scaled by 22 / 20. Asking for 22 again after endFrame() counts as
    // holding still and gives a rendering of its own.
    const engine::Picture moving = device->text("Hello", 22);
    EXPECT_EQ(moving.texture, first.texture) << "a height that changes from the last frame scales a near rendering";
    EXPECT_NEAR(moving.size.y, first.size.y * 22 / 20, 0.01);
    device->endFrame();
    const engine::Picture held = device->text("Hello", 22);
    EXPECT_NE(held.texture, first.texture) << "held for a frame: rendered at its own height";
    EXPECT_EQ(device->text("Hello", 22).texture, held.texture);
    // Two labels of the same words at two heights in one frame are each rendered as they are.
    EXPECT_NE(device->text("Yes", 30).texture, device->text("Yes", 24).texture);
    device->endFrame();
    EXPECT_EQ(device->text("Yes", 30).texture, device->text("Yes", 30).texture);
    EXPECT_NE(device->text("Yes", 60).texture, held.texture) << "far from every rendering: a new one";
}

TEST_F(RenderPixels, ATextTooWideForItsBoxWrapsIntoLinesOrShrinksOntoOne) {
    const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!fs::exists(font)) GTEST_SKIP() << "no font at " << font;
    fs::create_directories(fs::path(assets_) / "fonts");
    fs::copy_file(font, fs::path(assets_) / "fonts" / "DejaVuSans-Bold.ttf", fs::copy_options::skip_existing);
    // The canvas is a quarter of the reference: the box is 130 x 100 pixels, the words 30 high,
    // and "Wash Wash" at 30 is some 180 wide (at 85% still more than 130).
    SceneObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    canvas->addComponent<engine::CanvasScaler>();
    auto* text = engine.createObject("Words", canvas)->addComponent<engine::Text>();
    text->text = "Wash Wash";
    text->fontSize = 120;
    text->size = {520, 400};
    text->color = {1, 1, 1, 1};
    /// The rows (top to bottom) and the columns that hold lit pixels, as runs.
    struct Runs {
        std::vector<std::pair<int, int>> rows;
        // The starting values are beyond what a column can be, so the first lit pixel sets both
        // ends. If nothing is lit, right stays below left.
        int left = 1 << 30, right = -1;
    };
    // Finds the lines of text from the picture alone. White letters on black count as lit from
    // half brightness on. Neighbouring lit rows join into one run and a dark row ends it: lit rows
    // 5, 6, 7 and 20 give {5, 7} and {20, 20}. The letters used have no separate dots or accents,
    // so a line of text is one run.
    auto lit = [&] {
        Runs r;
        for (int y = 0; y < height; ++y) {
            bool any = false;
            for (int x = 0; x < width; ++x)
                if (atPixel({static_cast<float>(x), static_cast<float>(y)}).r > 128) {
                    any = true;
                    r.left = std::min(r.left, x);
                    r.right = std::max(r.right, x);
                }
            if (!any) continue;
            if (!r.rows.empty() && r.rows.back().second == y - 1)
                r.rows.back().second = y;
            else
                r.rows.push_back({y, y});
        }
        return r;
    };
    text->wrap = true;
    draw();
    const Runs wrapped = lit();
    ASSERT_EQ(wrapped.rows.size(), 2u) << "two lines, one above the other";
    EXPECT_GE(wrapped.rows[0].second - wrapped.rows[0].first, 18) << "at its own size (capitals 30 px high: some 22)";
    EXPECT_NEAR((wrapped.rows.front().first + wrapped.rows.back().second) / 2.0, height / 2.0, 6)
        << "the block centred";
    EXPECT_LT(wrapped.right - wrapped.left, 130);

    // The same words, box and font size again, so the difference comes from wrap alone: one run of
    // rows instead of two, with lower letters, because the whole text has to fit the 130 pixels.
    text->wrap = false;
    draw();
    const Runs shrunk = lit();
    ASSERT_EQ(shrunk.rows.size(), 1u);
    // Both ends are lit columns, hence the 1 added to get the width. The two bounds together say
    // that the text was shrunk to fit and not much further.
    EXPECT_LE(shrunk.right - shrunk.left + 1, 130) << "inside the box";
    EXPECT_GT(shrunk.right - shrunk.left + 1, 110) << "as large as the box takes";
    EXPECT_LT(shrunk.rows[0].second - shrunk.rows[0].first, wrapped.rows[0].second - wrapped.rows[0].first);
}

TEST_F(RenderPixels, AFrameThatChangesNothingIsNotDrawnAgain) {
    // Each change is followed by one frame, which must be drawn; the frames after an unchanged
    // scene must be skipped, and the counter agrees with the two false results.
    SceneObject* o = sprite("Red", "sprites/red.svg", {0, 0}, {2, 2});
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame()) << "the same sprites at the same places";
    EXPECT_FALSE(frame());
    EXPECT_EQ(device->framesSkipped(), 2);
    // Read after a present, the picture is still the frame's.
    renderer->draw();
    ASSERT_TRUE(device->readPixels(pixels, width, height));
    EXPECT_TRUE(looksLike(at({0, 0}), kRed, "read back after frames were skipped"));

    // A hundredth of a unit is about a third of a pixel. It still counts as a change, so positions
    // are not compared in whole pixels.
    o->setLocalPosition({0.01f, 0, 0});
    EXPECT_TRUE(frame()) << "moved";
    o->getComponent<engine::SpriteRenderer>()->sprite.path = "sprites/green.svg";
    EXPECT_TRUE(frame()) << "another picture";
    EXPECT_FALSE(frame());
    device->invalidate();
    EXPECT_TRUE(frame()) << "the window lost its picture";
    o->getComponent<engine::SpriteRenderer>()->color = {1, 1, 1, 0.5f};
    EXPECT_TRUE(frame()) << "another colour";
}

TEST_F(RenderPixels, ASpriteMovingOffScreenChangesNoFrameAndARenamedPictureShows) {
    SceneObject* shown = sprite("Shown", "sprites/half.svg", {0, 0, 0}, {2, 2});
    SceneObject* away = sprite("Away", "sprites/green.svg", {12, 0, 0}, {1, 1});
    EXPECT_TRUE(frame());
    // Both places, x = 12 and x = 14, are far beyond the view's edge at 2.81. The object did move,
    // yet nothing on the picture differs, so no frame is due. At 2.5 the sprite covers 2 to 3 and
    // enters the view.
    away->setLocalPosition({14, 1, 0});
    EXPECT_FALSE(frame()) << "only a sprite beyond the edge moved";
    away->setLocalPosition({2.5f, 0, 0});
    EXPECT_TRUE(frame()) << "it came into view";
    draw();
    EXPECT_TRUE(looksLike(at({2.7f, 0}), kGreen, "the sprite come into view"));
    EXPECT_TRUE(looksLike(at({-0.5f, 0}), kRed, "the left half"));
    // Another picture's name written over the first, at the same length: the
    // sprite is looked up again, not taken for the one it named before.
    shown->getComponent<engine::SpriteRenderer>()->sprite.path.replace(8, 4, "blue");
    draw();
    EXPECT_TRUE(looksLike(at({-0.5f, 0}), kBlue, "the renamed picture"));
}

TEST_F(RenderPixels, DrawsOfOneTextureInARowAreOneCallWithAndWithoutIndices) {
    // Plain colours: two quads by indices, a triangle pair without, then a quad
    // by indices again, side by side across the output.
    auto quad = [](float x0, Color c) {
        // Corners run clockwise from the top left, in output pixels: 40 wide, and from row 100 to
        // row 140. The index list below splits them into two triangles that share the diagonal.
        return std::vector<engine::Vertex>{
            {{x0, 100}, c, {0, 0}}, {{x0 + 40, 100}, c, {1, 0}}, {{x0 + 40, 140}, c, {1, 1}}, {{x0, 140}, c, {0, 1}}};
    };
    const std::vector<int> byIndex{0, 1, 2, 0, 2, 3};
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    // These calls go to the device without the engine's renderer, so the test has to choose the
    // target and clear it itself.
    device->target(engine::Layer::Screen);
    device->clear({0, 0, 0, 1});
    device->draw({}, quad(0, red), byIndex, engine::Blend::Normal);
    const std::vector<engine::Vertex> q = quad(45, green);
    // The same two triangles written out as six vertices, as a draw without indices needs them.
    const std::vector<engine::Vertex> pair{q[0], q[1], q[2], q[0], q[2], q[3]};
    device->draw({}, pair, {}, engine::Blend::Normal);
    // Its indices start at 0 again although ten vertices came before it. Drawn in one call with
    // them, they have to be moved past those, or this quad would land on an earlier one; the blue
    // probe at column 110 checks that.
    device->draw({}, quad(90, blue), byIndex, engine::Blend::Normal);
    device->draw({}, quad(300, blue), byIndex, engine::Blend::Normal);  // beyond the right edge: not drawn
    ASSERT_TRUE(device->readPixels(pixels, width, height));
    EXPECT_EQ(device->drawCalls(), 1);
    EXPECT_TRUE(looksLike(atPixel({20, 120}), kRed, "first"));
    EXPECT_TRUE(looksLike(atPixel({65, 120}), kGreen, "without indices"));
    EXPECT_TRUE(looksLike(atPixel({110, 120}), kBlue, "after it"));
    EXPECT_TRUE(looksLike(atPixel({160, 120}), kBlack, "nothing beyond"));
}

TEST_F(RenderPixels, SpritesAcrossAnEdgeShowTheirPartAndOnesOffScreenNothing) {
    // The view is 5.625 x 10 units: x in [-2.8125, 2.8125], y in [-5, 5].
    struct Case {
        const char* what;
        Vec3 at;
        Vec2 probe;  // a point of the sprite inside the view, or nothing of it shows
        bool shows;
    };
    // A sprite across an edge leaves a strip of about 0.1 units in view: at x = -3.2 it reaches
    // from -3.7 to -2.7, and the edge is at -2.8125, so the probe at -2.75 has some three pixels
    // to hit. Those waiting outside are clear of the edge by at least half a unit.
    const Case cases[] = {
        {"across the left edge", {-3.2f, 0, 0}, {-2.75f, 0}, true},
        {"across the right edge", {3.2f, 0, 0}, {2.75f, 0}, true},
        {"across the top edge", {0, 5.4f, 0}, {0, 4.95f}, true},
        {"across the bottom edge", {0, -5.4f, 0}, {0, -4.95f}, true},
        {"waiting beyond the right edge", {12, 0, 0}, {2.75f, 0}, false},
        {"beyond the left edge", {-4, 0, 0}, {-2.75f, 0}, false},
        {"above the view", {0, 7, 0}, {0, 4.95f}, false},
        {"below the view", {0, -7, 0}, {0, -4.95f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = sprite("Red", "sprites/red.svg", c.at, {1, 1});
        draw();
        EXPECT_TRUE(looksLike(at(c.probe), c.shows ? kRed : kBlack, c.what));
        o->destroy();
        step();
    }
}

TEST_F(RenderPixels, WarmingUpLeavesNoMarkOnTheFrameOnShowOrTheNext) {
    constexpr Rgb kBlue{0, 0, 255};
    // The blue background makes leftovers visible: anything the warm-up drew or cleared in the
    // corner would differ from it, while black could pass for a cleared target.
    engine.find("Main Camera")->getComponent<engine::Camera>()->background = {0, 0, 1, 1};
    sprite("Red", "sprites/red.svg", {0, 0}, {2, 2});
    SceneObject* bitten = sprite("Bitten", "sprites/green.svg", {0, -3, 0}, {2, 2});
    // A masked sprite belongs in the scene so that the frame also depends on mask layers, which a
    // warm-up could disturb just as well as the window's picture.
    bitten->getComponent<engine::SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutsideMask;
    mask("Bite", {0.5f, -3, 0}, {1, 1});
    // The first frame draws and the second is skipped, so the scene is known to be still before
    // the warm-up starts. A frame drawn later can then not be put down to the scene settling.
    ASSERT_TRUE(frame());
    ASSERT_FALSE(frame());
    renderer->draw();
    ASSERT_TRUE(device->readPixels(pixels, width, height));
    const std::vector<unsigned char> before = pixels;

    device->warmUp();
    // Read straight away (a screenshot), and after each step of the warm-up
    // (one a frame), the frame is the frame, its corner too.
    for (int i = 0; i < 60; ++i) {
        // Reading comes before frame(), so the first round checks the picture straight after
        // warmUp(), before a frame has ended. Later rounds check it after the endFrame() calls
        // that frame() makes even when it skips the drawing.
        ASSERT_TRUE(device->readPixels(pixels, width, height));
        EXPECT_TRUE(pixels == before) << "the frame on show while warming up, frame " << i;
        EXPECT_TRUE(looksLike(atPixel({0, 0}), kBlue, "the corner"));
        EXPECT_FALSE(frame()) << "nothing moved: nothing to draw again";
    }
    renderer->draw();
    ASSERT_TRUE(device->readPixels(pixels, width, height));
    EXPECT_TRUE(pixels == before) << "the next frame";
}

TEST_F(RenderPixels, AWindowsSceneWithMasksHasItsLayersMadeWhenItIsPrepared) {
    auto prepare = [&] {
        step();
        renderer->setDrawEachFrame(true);  // as a window's renderer is
        renderer->prepareScene();
        renderer->setDrawEachFrame(false);
    };
    sprite("Red", "sprites/red.svg", {0, 0}, {2, 2});
    prepare();
    EXPECT_EQ(device->layersMade(), 0) << "no mask in the scene";

    SceneObject* bitten = sprite("Bitten", "sprites/green.svg", {0, -3, 0}, {2, 2});
    bitten->getComponent<engine::SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutsideMask;
    SceneObject* bite = mask("Bite", {0.5f, -3, 0}, {1, 1});
    // Hidden before the scene is prepared, so the layers must be made because a mask exists in the
    // scene, not because one is at work.
    bite->setActive(false);  // the first bite comes later
    prepare();
    EXPECT_EQ(device->layersMade(), 2) << "a hidden mask is a mask to come";
    bite->setActive(true);
    draw();
    // The count did not grow when the mask came on: the layers made in prepare() were the ones
    // used, and the frame with the first bite had none to make.
    EXPECT_EQ(device->layersMade(), 2) << "the first bite's frame makes none";
    EXPECT_TRUE(looksLike(at({0.5f, -3}), kBlack, "bitten"));
    EXPECT_TRUE(looksLike(at({-0.6f, -3}), kGreen, "not bitten"));
    const std::vector<unsigned char> prepared = pixels;

    // A fresh device has no layers yet and has to make them during the draw. The picture must
    // match the prepared one exactly, byte for byte.
    device = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), assets_);
    renderer->setDevice(device);
    draw();
    EXPECT_TRUE(pixels == prepared) << "layers made ahead change no pixel";
}

TEST_F(RenderPixels, OnlyAnOpaquePictureOverTheWholeWindowHidesTheBackgroundColour) {
    engine.find("Main Camera")->getComponent<engine::Camera>()->background = {0, 0, 1, 1};
    // Half of sprites/half.svg is see-through.
    struct Case {
        const char* what;
        const char* file;
        Vec2 size;
        Vec2 probe;
        Rgb expected;
    };
    // At 8 x 12 a sprite covers the whole view of 5.625 x 10, and at 2 x 2 it ends at 1, far from
    // the probe in the corner. The third case covers the view but is empty on its right half, so
    // size alone must not decide that the background can be left out.
    const Case cases[] = {
        {"an opaque picture over the whole window", "sprites/red.svg", {8, 12}, {2.5f, 4.5f}, kRed},
        {"an opaque picture over part of it", "sprites/red.svg", {2, 2}, {2.5f, 4.5f}, {0, 0, 255}},
        {"a see-through part of a picture over the whole window", "sprites/half.svg", {8, 12}, {2.5f, 0}, {0, 0, 255}},
        {"its opaque part", "sprites/half.svg", {8, 12}, {-2.5f, 0}, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = sprite("Back", c.file, {0, 0}, c.size);
        draw();
        EXPECT_TRUE(looksLike(at(c.probe), c.expected, c.what));
        o->destroy();
        step();
    }
}

}  // namespace

// A background over the whole window drawn texel for pixel shows its texels as
// they are; one on half pixels is filtered.
TEST_F(RenderPixels, ABackgroundDrawnTexelForPixelShowsItsTexelsAndOneOnHalfPixelsIsFiltered) {
    // sprites/stripes.svg: a picture 40 pixels wider than the window on each side and one taller.
    const Vec2 size{260.0f / 32, 322.0f / 32};  // 32 pixels a unit: texel for pixel
    struct Case {
        const char* what;
        // Half a pixel is 0.5 / 32 of a world unit, which puts every column of the window midway
        // between two texels.
        float shift;  // pixels right of the centre
        bool crisp;
    };
    for (const Case& c : {Case{"on whole pixels", 0, true}, Case{"on half pixels", 0.5f, false}}) {
        SCOPED_TRACE(c.what);
        SceneObject* o = sprite("Back", "sprites/stripes.svg", {c.shift / 32, 0}, size);
        draw();
        // The picture's left edge lies 40 pixels (and the shift) left of the window's.
        for (int x : {10, 11, 90, 91}) {
            // Window column x shows texel column x + 40 when the picture is centred. As 40 is
            // even, an even x shows an even, red texel and an odd x a blue one, which is the
            // parity used below.
            const Rgb got = atPixel({static_cast<float>(x) + 0.5f, 160});
            if (c.crisp) {
                EXPECT_TRUE(looksLike(got, x % 2 == 0 ? kRed : Rgb{0, 0, 255}, "a texel as it is"));
                // Stricter than looksLike(), which would let a channel be off by up to 23: a texel
                // drawn as it is must be exactly full or exactly empty.
                EXPECT_TRUE(got.r == 255 || got.r == 0) << "column " << x << ": " << got.r;
            } else {
                // An even mix of red and blue gives about 128 in both channels. The bounds leave
                // room around that and still shut out an unmixed texel, which has one channel at 0
                // and the other at 255.
                EXPECT_TRUE(got.r > 60 && got.r < 195 && got.b > 60 && got.b < 195)
                    << "column " << x << ": two texels mixed, got " << got.r << ", " << got.b;
            }
        }
        o->destroy();
        step();
    }
}
