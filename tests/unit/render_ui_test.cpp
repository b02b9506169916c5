// Interface controls and the pointer: a press and release over a button calls
// its wiring; the interface takes a press before the world's colliders.
#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/ui.h"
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

}  // namespace
