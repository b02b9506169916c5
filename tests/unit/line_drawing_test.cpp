// Piping cream with the bag and drawing freely: when points are added, where
// lines begin and end, the widths, the sound and the bag's way home.
#include <gtest/gtest.h>

#include "drag/line_drawing.h"
#include "runtime/render/line_renderer.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

class LineDrawingTest : public testsupport::GameSceneTest {
protected:
    LineDrawingTest() {
        engine.loadSceneNow(testsupport::fixture("drag/piping.json"));
        step();
        bag = engine.find("Bag");
        piping = bag->getComponent<drag::DragDrop2D>();
        lines = engine.find("CreamLines");
    }
    /// The bag's rest is world (1, 1); its nozzle hangs 0.4 below it.
    void grab() {
        harness.press({1, 1});
        step();
    }
    void to(Vec2 world) {
        harness.moveTo(world);
        step();
    }
    engine::LineRenderer* lineAt(size_t i) {
        SceneObject* l = lines->child(i);
        return l ? l->getComponent<engine::LineRenderer>() : nullptr;
    }

    SceneObject* bag = nullptr;
    drag::DragDrop2D* piping = nullptr;
    SceneObject* lines = nullptr;
};

TEST_F(LineDrawingTest, InsideTheAreaTheLineFollowsTheNozzlePastTheThresholdOnly) {
    grab();
    to({1, 0.8f});  // local y -0.2: above the area, no line
    EXPECT_EQ(lines->childCount(), 0u);
    EXPECT_FALSE(rec->isSounding("Creaming"));

    to({1, -0.5f});  // inside
    ASSERT_EQ(lines->childCount(), 1u);
    EXPECT_TRUE(rec->isSounding("Creaming"));
    for (int i = 0; i < 5; ++i) to({1, -0.5f});  // standing still adds nothing
    to({1.03f, -0.5f});                          // within the threshold
    to({1.2f, -0.5f});
    to({1.4f, -0.6f});
    engine::LineRenderer* l = lineAt(0);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->positionCount(), 3);
    const Vec3 want[] = {{1, -0.9f, 1}, {1.2f, -0.9f, 1}, {1.4f, -1.0f, 1}};  // the nozzle's world points
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((l->getPosition(i) - want[i]).length(), 0, 1e-4f) << "point " << i;
    EXPECT_FLOAT_EQ(l->startWidth, 0.4f);
    EXPECT_FLOAT_EQ(l->endWidth, 0.2f);
    EXPECT_TRUE(l->object().activeInHierarchy()) << "a copy of the hidden template shows";
    EXPECT_NEAR(bag->position().z, 1, 1e-5f) << "the bag keeps its depth while dragged";
}

TEST_F(LineDrawingTest, LeavingEndsTheLineAndComingBackStartsANewOne) {
    grab();
    to({1, -0.5f});
    to({1.5f, -0.5f});
    to({1.5f, 1.5f});  // out over the top
    EXPECT_FALSE(rec->isSounding("Creaming"));
    EXPECT_FALSE(piping->isDrawLine);
    piping->TR.x = -9;  // no area for a moment: the bag stands at local x 1.2 outside
    to({2.2f, -1.0f});
    piping->TR.x = bag->localPosition().x;  // now exactly on the right edge: still outside
    to({2.2f, -1.0f});
    EXPECT_EQ(lines->childCount(), 1u);
    EXPECT_FALSE(rec->isSounding("Creaming"));

    piping->TR.x = 1.5f;
    to({2.2f, -1.0f});
    to({0.5f, -1.0f});
    ASSERT_EQ(lines->childCount(), 2u);
    EXPECT_TRUE(rec->isSounding("Creaming")) << "playing again on the way back in";
    EXPECT_EQ(rec->playsOf("Creaming").size(), 2u);
    EXPECT_EQ(lineAt(0)->positionCount(), 2) << "the first line keeps its points";
    // The second line's point 0 is placed when it is made; the points after it
    // are written at the right indexes although the count carried over.
    engine::LineRenderer* second = lineAt(1);
    ASSERT_EQ(second->positionCount(), 2);
    EXPECT_NEAR((second->getPosition(0) - Vec3(2.2f, -1.4f, 1)).length(), 0, 1e-4f);
    EXPECT_NEAR((second->getPosition(1) - Vec3(0.5f, -1.4f, 1)).length(), 0, 1e-4f);
}

TEST_F(LineDrawingTest, LettingGoAnywhereSnapsTheBagHomeAndStopsTheCream) {
    for (Vec2 dropAt : {Vec2{1, -1}, Vec2{-2, 3}}) {
        SCOPED_TRACE(dropAt.x);
        grab();
        to({1, -0.5f});
        to(dropAt);
        harness.release();
        step();
        EXPECT_EQ(bag->localPosition(), Vec3(0, 0, 0)) << "at once, to the bowl's origin";
        EXPECT_FALSE(rec->isSounding("Creaming"));
        EXPECT_FALSE(piping->initLine);
    }
    EXPECT_EQ(lines->childCount(), 2u);
}

TEST_F(LineDrawingTest, FreeDrawingStartsALineAtEveryPressAndLogsItsPoints) {
    engine.find("Pen")->getComponent<drag::DrawLine>()->setEnabled(true);
    harness.press({-2, 2});
    step();
    harness.release();
    step();
    ASSERT_EQ(lines->childCount(), 1u);
    EXPECT_EQ(lineAt(0)->positionCount(), 1) << "a press without moving draws a single point";
    EXPECT_TRUE(engine::Log::contains("(-2.00, 2.00, -9.50)")) << "the point, at the camera's near plane";

    harness.press({-2, 1});
    step();
    harness.moveTo({-1, 1});
    step();
    harness.moveTo({-1, 1.02f});  // within the threshold
    step();
    harness.release();
    step();
    ASSERT_EQ(lines->childCount(), 2u);
    EXPECT_EQ(lineAt(1)->positionCount(), 2);
    EXPECT_EQ(engine::Log::count("(-1.00, 1.00, -9.50)"), 1);
}

}  // namespace
