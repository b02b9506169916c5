// The drag behaviours: free, bounded and returning drags, the held-state
// decorations, and the piping bags' shared rest position.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "drag/drag_behaviours.h"
#include "drag/game_manager.h"
#include "backend/recording_audio_device.h"
#include "runtime/render/image.h"
#include "support/game_scene_fixture.h"
#include "tasks/indication_handler.h"

namespace {

using drag::Drag_Generic;
using drag::Drag_Sponge;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

class DragTest : public testsupport::GameSceneTest {
protected:
    DragTest() {
        engine.loadSceneNow(testsupport::fixture("drag/kitchen.json"));
        step();
    }

    SceneObject* obj(const char* name) { return engine.find(name); }
    bool shadowOn() { return obj("EggShadow")->getComponent<engine::Image>()->enabled(); }
    /// Presses at `from`, moves to `to` (one drag frame), and holds there.
    void grabAndMove(Vec2 from, Vec2 to) {
        harness.press(from);
        step();
        harness.moveTo(to);
        step();
    }
};

void expectAt(const SceneObject* o, Vec3 p, const char* what) {
    EXPECT_NEAR(o->position().x, p.x, 1e-4) << what;
    EXPECT_NEAR(o->position().y, p.y, 1e-4) << what;
    EXPECT_NEAR(o->position().z, p.z, 1e-4) << what;
}

TEST_F(DragTest, FreeDragKeepsTheGrabOffsetAndDepthAndStaysWhereDropped) {
    SceneObject* cup = obj("Cup");
    grabAndMove({-2.8f, 3.2f}, {1.2f, 0.2f});  // touched 0.2 right and up of its centre
    expectAt(cup, {1.0f, 0.0f, 0.5f}, "follows with the grab offset, at its own depth");
    harness.release();
    step(40);
    expectAt(cup, {1.0f, 0.0f, 0.5f}, "a plain drag stays where it is let go");
    EXPECT_TRUE(rec->plays().empty()) << "and makes no sound";
}

TEST_F(DragTest, BoundedDragClampsEdgesInOrder) {
    auto* box = obj("Box")->getComponent<Drag_Generic>();
    struct Case {
        const char* what;
        Vec3 from;
        float min_x, max_x, min_y, max_y;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {"inside: untouched, depth kept", {0.5f, 0.5f, 0.3f}, -1, 1, -2, 2, {0.5f, 0.5f, 0.3f}},
        {"exactly on the edges: untouched", {1, 2, 0.3f}, -1, 1, -2, 2, {1, 2, 0.3f}},
        {"above and right: the corner, at depth 0", {3, 5, 0.3f}, -1, 1, -2, 2, {1, 2, 0}},
        {"below and left", {-4, -9, 0.3f}, -1, 1, -2, 2, {-1, -2, 0}},
        {"only x out: depth 0 all the same", {1.5f, 0, 0.3f}, -1, 1, -2, 2, {1, 0, 0}},
        {"reversed y pair: the minimum wins", {0, 0, 0.3f}, -1, 1, 2, -2, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        box->min_x = c.min_x;
        box->max_x = c.max_x;
        box->min_y = c.min_y;
        box->max_y = c.max_y;
        box->object().setPosition(c.from);
        box->clamp();
        expectAt(&box->object(), c.expected, c.what);
    }
}

TEST_F(DragTest, BoundedDragClampsInTheSameStepAndNotifiesInOrder) {
    auto* box = obj("Box")->getComponent<Drag_Generic>();
    std::vector<std::string> heard;
    box->ActionDownEvent.subscribe([&] { heard.push_back("down"); });
    const auto move = box->ActionMoveEvent.subscribe([&] { heard.push_back("move"); });
    box->ActionMoveEvent.subscribe([&] { heard.push_back("move 2"); });
    box->ActionUpEvent.subscribe([&] { heard.push_back("up"); });

    grabAndMove({0, 0}, {4, 6});
    expectAt(&box->object(), {1, 2, 0}, "clamped in the drag step that crossed both edges");
    box->ActionMoveEvent.unsubscribe(move);
    harness.moveTo({0.5f, 0.5f});
    step();
    harness.release();
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "move", "move 2", "move 2", "up"}));
    expectAt(&box->object(), {0.5f, 0.5f, 0.3f},
             "released inside: not moved; back inside, the grab offset restores its depth");
}

TEST_F(DragTest, ReturningDragSlidesBackToItsFirstGrabWithShadowOnArrival) {
    SceneObject* egg = obj("Egg");
    grabAndMove({2, -3}, {0, 1});
    EXPECT_FALSE(shadowOn()) << "shadow off while held";
    EXPECT_TRUE(obj("EggShadow")->activeSelf()) << "only its image goes off";
    harness.release();
    step();
    ASSERT_EQ(rec->playsOf("ItemBack").size(), 1u) << "heard at the release";
    stepSeconds(0.25f);
    EXPECT_GT(egg->position().y, -3.0f) << "still on its way";
    EXPECT_FALSE(shadowOn());

    // Grabbed again mid-way: it stops where it is and keeps its first return point.
    const Vec3 midway = egg->position();
    harness.press(midway.xy());
    step(5);
    expectAt(egg, midway, "a return in flight stops at the grab");
    EXPECT_FALSE(shadowOn());
    harness.moveTo({-1, 2});
    step();
    harness.release();
    step();
    stepSeconds(0.3f);
    EXPECT_FALSE(shadowOn()) << "the shadow waits for the arrival";
    stepSeconds(0.25f);
    expectAt(egg, {2, -3, 0}, "back at the first grab, at depth 0");
    EXPECT_TRUE(shadowOn());
    EXPECT_EQ(rec->playsOf("ItemBack").size(), 2u);
}

TEST_F(DragTest, BedDragShowsDragActiveHidesHintsAndTheCutPieceOnce) {
    tasks::IndicationHandler::instance(engine)->ShowIndication();
    ASSERT_TRUE(obj("Hint0"));
    SceneObject* active = engine.findAll("KnifeDragActive").front();
    SceneObject* corner = obj("CornerPiece");

    grabAndMove({-2, -3}, {0, 0});
    EXPECT_FALSE(engine.findAll("Hint0").front()->activeSelf()) << "every hint hidden on grab";
    EXPECT_TRUE(active->activeSelf()) << "DragActive shows while held";
    EXPECT_FALSE(corner->activeSelf()) << "the cut piece goes at the first grab";
    harness.release();
    step();
    stepSeconds(0.6f);
    EXPECT_FALSE(active->activeSelf()) << "hidden again when the return ends";

    corner->setActive(true);
    tasks::IndicationHandler::instance(engine) = {};  // a scene without hints: nothing to hide, nothing logged
    engine::Log::clear();
    grabAndMove({-2, -3}, {0, 0});
    EXPECT_TRUE(corner->activeSelf()) << "later grabs leave it alone";
    EXPECT_FALSE(engine::Log::contains("IndicationHandler"));
}

TEST_F(DragTest, RemovedMidDragNeitherReturnsNorSounds) {
    SceneObject* egg = obj("Egg");
    grabAndMove({2, -3}, {0, 1});
    egg->removeComponent<Drag_Sponge>();  // as a target does when it takes the egg over
    harness.moveTo({-2, 2});
    step();
    harness.release();
    step();
    stepSeconds(0.6f);
    expectAt(egg, {0, 1, 0.4f}, "stays where it was taken over");
    EXPECT_FALSE(rec->wasPlayed("ItemBack"));
    EXPECT_FALSE(shadowOn()) << "the shadow stays hidden";
}

TEST_F(DragTest, TheObjectsOwnHintGoesWhileHeldAndComesBackOnlyWhenItIsBackInPlace) {
    SceneObject* egg = obj("Egg");
    SceneObject* hint = engine.createObject("Hint", egg);
    SceneObject* other = engine.createObject("HintArrow", egg);  // named otherwise: left alone
    grabAndMove({2, -3}, {0, 1});
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    harness.release();
    step();
    stepSeconds(0.3f);
    EXPECT_FALSE(hint->activeSelf()) << "still on its way back";
    stepSeconds(0.3f);
    EXPECT_TRUE(hint->activeSelf()) << "back in place, waiting again";

    grabAndMove({2, -3}, {0, 1});
    egg->removeComponent<Drag_Sponge>();  // taken over by its target
    harness.release();
    step();
    stepSeconds(0.6f);
    EXPECT_FALSE(hint->activeSelf()) << "taken over: the hand does not come back";
}

TEST_F(DragTest, RemovedDuringItsReturnTheSlideStops) {
    SceneObject* egg = obj("Egg");
    grabAndMove({2, -3}, {0, 1});
    harness.release();
    step();
    stepSeconds(0.2f);
    egg->removeComponent<Drag_Sponge>();  // the sliding egg crossed a target
    const Vec3 taken = egg->position();
    stepSeconds(0.5f);
    expectAt(egg, taken, "the new owner is not fought by the old return");
    EXPECT_FALSE(shadowOn());
}

TEST(GameManagerTest, OneRestPositionForTheWholeRun) {
    engine::Engine e;
    drag::GameManager& a = drag::GameManager::Instance(e);
    EXPECT_EQ(&a, &drag::GameManager::Instance(e));
    EXPECT_EQ(a.old_pos, (Vec3{0, 0, 0})) << "piping bags return to their parent's origin";
}

}  // namespace
