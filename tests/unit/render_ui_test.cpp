// Interface controls and the pointer: a press and release over a button calls
// its wiring; the interface takes a press before the world's colliders.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/screen.h"
#include "runtime/input.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/image.h"
#include "runtime/render/screen_anchor.h"
#include "runtime/render/ui.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using testsupport::Probe;

// The reference screen (720 × 1280, one screen pixel per reference pixel) with a
// canvas whose "Play" button (300 × 120) sits 300 reference pixels below the centre.
class UiInput : public testsupport::EngineTest {
protected:
    UiInput() {
        testsupport::registerProbes();
        SceneObject* target = engine.createObject("Menu");
        probe = target->addComponent<Probe>();
        canvas = engine.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::CanvasScaler>();
        play = engine.createObject("Play", canvas);
        play->setLocalPosition({0, -300, 0});
        play->addComponent<engine::Image>()->size = {300, 120};
        button = play->addComponent<engine::Button>();
        button->onClick.calls.push_back({engine::ObjectRef(target), "Poke", {}});
        step();
    }
    void press(Vec2 p) {
        engine.input().pointerDown(p);
        step();
    }
    void moveTo(Vec2 p) {
        engine.input().pointerMove(p);
        step();
    }
    void release() {
        engine.input().pointerUp(engine.input().pointerPosition());
        step();
    }

    static constexpr Vec2 kOnPlay{360 + 140, 640 + 300 + 50};  // near its corner
    Probe* probe = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* play = nullptr;
    engine::Button* button = nullptr;
};

TEST_F(UiInput, PressAndReleaseOverTheButtonClicks) {
    press(kOnPlay);
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(probe->countOf("Poke"), 0) << "a press alone does not click";
    release();
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(probe->countOf("Poke"), 1);
}

TEST_F(UiInput, NoClickWhenTheReleaseIsElsewhereOrTheButtonIsOff) {
    press(kOnPlay);
    moveTo({360, 200});
    release();
    EXPECT_EQ(probe->countOf("Poke"), 0) << "slid off before the release";

    press({360 + 160, 940});  // just beside it
    release();
    EXPECT_EQ(probe->countOf("Poke"), 0);

    button->interactable = false;
    press(kOnPlay);
    release();
    EXPECT_EQ(probe->countOf("Poke"), 0) << "not interactable";

    button->interactable = true;
    play->setLocalPosition({1200, -300, 0});  // slid out beyond the right edge: nothing left where it was
    press(kOnPlay);
    release();
    EXPECT_EQ(probe->countOf("Poke"), 0);
}

TEST_F(UiInput, InterfaceTakesThePressBeforeTheWorld) {
    // A world collider right under the button (the camera-less default view: 10 units tall).
    SceneObject* cake = engine.createObject("Cake");
    cake->setPosition(engine::screenToWorld(engine, kOnPlay));
    cake->addComponent<engine::BoxCollider>()->size = {2, 2};
    Probe* cakeProbe = cake->addComponent<Probe>();
    step();

    press(kOnPlay);
    release();
    EXPECT_EQ(probe->countOf("Poke"), 1);
    EXPECT_EQ(cakeProbe->countOf("down"), 0) << "the button lies over the cake";

    // An image that is no raycast target lets the press through; so does a hidden canvas.
    play->getComponent<engine::Image>()->raycastTarget = false;
    press(kOnPlay);
    EXPECT_FALSE(engine.input().pressOnUi());
    release();
    play->getComponent<engine::Image>()->raycastTarget = true;
    canvas->setActive(false);
    press(kOnPlay);
    release();
    EXPECT_EQ(cakeProbe->countOf("down"), 2);
    EXPECT_EQ(probe->countOf("Poke"), 1);
}

TEST_F(UiInput, TheTopmostElementTakesThePress) {
    // A later sibling covering the button, on a second canvas drawn later.
    SceneObject* over = engine.createObject("Overlay");
    over->addComponent<engine::Canvas>()->sortingOrder = 5;
    SceneObject* fader = engine.createObject("Fader", over);
    fader->addComponent<engine::Image>()->size = {720, 1280};
    step();
    EXPECT_EQ(engine::pickUi(engine, kOnPlay), fader);
    press(kOnPlay);
    release();
    EXPECT_EQ(probe->countOf("Poke"), 0);
    over->getComponent<engine::Canvas>()->sortingOrder = -1;  // now drawn first, under the button
    EXPECT_EQ(engine::pickUi(engine, kOnPlay), play);
}

TEST(CanvasScaler, MatchesWidthHeightOrBetweenOrFitsTheReference) {
    using Mode = engine::ScreenMatchMode;
    struct Case {
        int w, h;
        Mode mode;
        float match, expect;
    };
    const Case cases[] = {{720, 1280, Mode::MatchWidthOrHeight, 0, 1},
                          {1080, 1920, Mode::MatchWidthOrHeight, 0, 1.5f},
                          {1200, 1920, Mode::MatchWidthOrHeight, 0, 1200.0f / 720},
                          {1200, 1920, Mode::MatchWidthOrHeight, 1, 1.5f},
                          {1440, 1280, Mode::MatchWidthOrHeight, 0.5f, 1.41421356f},
                          // Expand keeps the whole reference in sight, whatever the match factor says.
                          {1080, 2400, Mode::Expand, 1, 1.5f},
                          {1536, 2048, Mode::Expand, 0, 1.6f},
                          {1080, 2400, Mode::Shrink, 0, 2400.0f / 1280},
                          {1536, 2048, Mode::Shrink, 1, 1536.0f / 720}};
    engine::CanvasScaler scaler;
    for (const Case& c : cases) {
        engine::Screen s;
        s.width = c.w;
        s.height = c.h;
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(engine::canvasScaleFactor(&scaler, s), c.expect, 1e-4f)
            << c.w << "x" << c.h << " mode " << static_cast<int>(c.mode) << " match " << c.match;
    }
}

// A corner button keeps its distance from the screen's own corner on a tall phone
// and a tablet, stays put on the reference shape and along a centred axis, and
// keeps taking the press where it is drawn.
TEST_F(UiInput, AnAnchoredElementKeepsItsDistanceFromTheScreensEdge) {
    canvas->getComponent<engine::CanvasScaler>()->screenMatchMode = engine::ScreenMatchMode::Expand;
    SceneObject* home = engine.createObject("Home", canvas);
    home->setLocalPosition({-285, 565, 0});
    home->addComponent<engine::Image>()->size = {100, 100};
    home->getComponent<engine::Image>()->raycastTarget = true;
    auto* anchor = home->addComponent<engine::ScreenAnchor>();
    anchor->anchor = {-1, 1};
    struct Case {
        int w, h;
        Vec2 place;  // reference pixels from the canvas centre
    };
    // 1080 × 2400 at 1.5: 1600 reference pixels high, 160 more above; 1536 × 2048 at 1.6: 960 wide, 120 more at the left.
    const Case cases[] = {
        {720, 1280, {-285, 565}}, {1080, 2400, {-285, 725}}, {1536, 2048, {-405, 565}}, {720, 1280, {-285, 565}}};
    for (const Case& c : cases) {
        engine.screen().width = c.w;
        engine.screen().height = c.h;
        step();
        EXPECT_NEAR(home->localPosition().x, c.place.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(home->localPosition().y, c.place.y, 1e-3f) << c.w << "x" << c.h;
        // Its distance from the screen's top-left corner, in screen pixels, is the reference one times the scale.
        const float scale = engine::canvasScaleFactor(canvas->getComponent<engine::CanvasScaler>(), engine.screen());
        const Vec2 centre{c.w * 0.5f + c.place.x * scale, c.h * 0.5f - c.place.y * scale};
        EXPECT_NEAR(centre.x, 75 * scale, 1e-2f);
        EXPECT_NEAR(centre.y, 75 * scale, 1e-2f);
        EXPECT_EQ(engine::pickUi(engine, centre), home);
    }
    // A centred axis does not move, and the shift is symmetric on the other side.
    const engine::CanvasScaler* scaler = canvas->getComponent<engine::CanvasScaler>();
    engine::Screen tall;
    tall.width = 1080;
    tall.height = 2400;
    EXPECT_EQ(engine::ScreenAnchor::shift({0, 0}, scaler, tall), (Vec2{0, 0}));
    EXPECT_EQ(engine::ScreenAnchor::shift({1, -1}, scaler, tall), (Vec2{0, -160}));
}

// The canvas an anchor goes by is looked up again when the tree changes.
TEST_F(UiInput, AnAnchorFollowsTheCanvasItIsUnderBetweenFrames) {
    SceneObject* other = engine.createObject("Other");
    other->addComponent<engine::Canvas>();
    other->addComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;  // fits the height
    SceneObject* home = engine.createObject("Home", canvas);
    home->setLocalPosition({-285, 565, 0});
    home->addComponent<engine::ScreenAnchor>()->anchor = {-1, 1};
    engine.screen().width = 1080;
    engine.screen().height = 2400;
    struct Change {
        const char* what;
        std::function<void()> make;
        Vec2 place;
    };
    // Fitting the width, 1.5: 160 more reference pixels above; fitting the height, 1.875: 72 fewer on each
    // side; unscaled, 180 more on each side and 560 above.
    const Change changes[] = {
        {"under the first canvas", [] {}, {-285, 725}},
        {"moved under a canvas that fits the height", [&] { home->setParent(other, false); }, {-213, 565}},
        {"that canvas's scaler removed: a pixel a reference pixel",
         [&] { other->removeComponent<engine::CanvasScaler>(); },
         {-465, 1125}},
    };
    for (const Change& c : changes) {
        c.make();
        step();
        EXPECT_NEAR(home->localPosition().x, c.place.x, 1e-3f) << c.what;
        EXPECT_NEAR(home->localPosition().y, c.place.y, 1e-3f) << c.what;
    }
}

TEST_F(UiInput, AnAnchorOutsideACanvasSaysSoAndLeavesItsObjectAlone) {
    SceneObject* loose = engine.createObject("Loose");
    loose->setLocalPosition({1, 2, 0});
    loose->addComponent<engine::ScreenAnchor>()->anchor = {-1, 1};
    engine.screen().height = 2400;
    step(3);
    EXPECT_EQ(loose->localPosition(), (engine::Vec3{1, 2, 0}));
    EXPECT_EQ(engine::Log::count("ScreenAnchor on 'Loose': is not under a canvas"), 1);
}

}  // namespace
