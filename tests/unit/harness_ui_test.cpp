// The harness presses interface controls by name as a player would: on the
// centre of the element's box, through whatever the canvas scaler does, and
// refuses when something else would take the press there.
#include <gtest/gtest.h>

#include "runtime/screen.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using testsupport::Probe;

// A canvas (matching the width) with a "PlayBtn" 300 reference pixels below its
// centre, labelled by a Text that takes no presses itself.
class HarnessUi : public testsupport::EngineTest {
protected:
    HarnessUi() {
        testsupport::registerProbes();
        SceneObject* camera = engine.createObject("Main Camera");
        camera->setPosition({0, 0, -10});
        camera->addComponent<engine::Camera>();
        SceneObject* menu = engine.createObject("Menu");
        probe = menu->addComponent<Probe>();
        canvas = engine.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::CanvasScaler>();
        play = engine.createObject("PlayBtn", canvas);
        play->setLocalPosition({0, -300, 0});
        play->addComponent<engine::Image>()->size = {300, 120};
        play->addComponent<engine::Button>()->onClick.calls.push_back({engine::ObjectRef(menu), "Poke", {}});
        SceneObject* label = engine.createObject("PlayLabel", play);
        label->addComponent<engine::Text>()->text = "Play";
        step();
    }
    SceneObject* addOverlay(const char* name) {
        SceneObject* o = engine.createObject(name, canvas);
        o->addComponent<engine::Image>()->size = {720, 1280};
        step();
        return o;
    }

    Probe* probe = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* play = nullptr;
};

TEST_F(HarnessUi, TapsAButtonByItsNameOrItsLabelOnAnyScreen) {
    struct Case {
        int width, height;
        Vec2 centre;  // screen pixels: the canvas scales by width
    };
    const Case cases[] = {{720, 1280, {360, 940}}, {1080, 1920, {540, 1410}}, {1200, 1920, {600, 1460}}};
    int clicks = 0;
    for (const Case& c : cases) {
        engine.screen().width = c.width;
        engine.screen().height = c.height;
        const auto at = harness.pointOf("PlayBtn");
        ASSERT_TRUE(at);
        const Vec2 s = engine::worldToScreen(engine, {*at, 0});
        EXPECT_NEAR(s.x, c.centre.x, 0.5f) << c.width << "x" << c.height;
        EXPECT_NEAR(s.y, c.centre.y, 0.5f) << c.width << "x" << c.height;
        for (const char* name : {"PlayBtn", "PlayLabel"}) {
            ASSERT_TRUE(harness.tap(name)) << name << ": " << harness.lastError();
            EXPECT_EQ(probe->countOf("Poke"), ++clicks) << name << " on " << c.width << "x" << c.height;
        }
    }
}

TEST_F(HarnessUi, RefusesWhenSomethingElseWouldTakeThePress) {
    // An element drawn over the button.
    SceneObject* fader = addOverlay("Fader");
    EXPECT_FALSE(harness.tap("PlayBtn"));
    EXPECT_EQ(harness.lastError(), "'Fader' lies over 'PlayBtn' at screen (360, 940)");
    EXPECT_EQ(probe->countOf("Poke"), 0);

    // An element that takes no presses lets it through.
    fader->getComponent<engine::Image>()->raycastTarget = false;
    EXPECT_TRUE(harness.tap("PlayBtn")) << harness.lastError();
    EXPECT_EQ(probe->countOf("Poke"), 1);

    // A world collider under the interface: the interface would take the press.
    SceneObject* cake = engine.createObject("Cake");
    cake->setPosition(*harness.pointOf("PlayBtn"));
    cake->addComponent<engine::BoxCollider>()->size = {1, 1};
    Probe* cakeProbe = cake->addComponent<Probe>();
    step();
    EXPECT_FALSE(harness.tap("Cake"));
    EXPECT_NE(harness.lastError().find("'PlayBtn' lies over 'Cake'"), std::string::npos) << harness.lastError();
    EXPECT_EQ(cakeProbe->countOf("down"), 0);
    canvas->setActive(false);
    step();
    EXPECT_TRUE(harness.tap("Cake")) << harness.lastError();
    EXPECT_EQ(cakeProbe->countOf("down"), 1);

    // A hidden element is not there to press; one that takes no presses says so.
    EXPECT_FALSE(harness.tap("PlayBtn"));
    EXPECT_EQ(harness.lastError(), "no active object named 'PlayBtn'");
    canvas->setActive(true);
    play->getComponent<engine::Image>()->raycastTarget = false;
    step();
    EXPECT_FALSE(harness.tap("PlayBtn"));
    EXPECT_NE(harness.lastError().find("it takes no presses"), std::string::npos) << harness.lastError();
    EXPECT_EQ(probe->countOf("Poke"), 1);
}

TEST_F(HarnessUi, DumpGivesTheScreenRectOfInterfaceElements) {
    const std::string tree = engine::dumpTree(engine);
    EXPECT_NE(tree.find("PlayBtn [on] pos (0.00, -300.00) screen rect (210, 880)-(510, 1000)"), std::string::npos)
        << tree;
}

}  // namespace
