// The loading scene's bar is round at both ends at every fill amount: its
// straight middle is cut square where it is filled to, and a disc as tall as
// the bar rides on that edge.
#include <gtest/gtest.h>

#include <string>

#include "support/checkout_paths.h"
#include "runtime/engine.h"
#include "runtime/render/image.h"
#include "shell/round_fill_ends.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::SceneObject;

class LoadingBar : public testsupport::GameSceneTest {};

TEST_F(LoadingBar, RoundEndsRideOnTheFilledEdgeAndStayInsideTheFrame) {
    engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
    engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/loading.json", 1, "1.LoadingScene");
    const auto* fill = named("BarFill")->getComponent<engine::Image>();
    SceneObject* start = named("BarStart");
    SceneObject* end = named("BarEnd");
    ASSERT_TRUE(fill && start && end);
    const float left = fill->object().localPosition().x - fill->size.x / 2;
    const float radius = fill->size.y / 2;
    for (SceneObject* cap : {start, end}) {
        const auto* disc = cap->getComponent<engine::Image>();
        ASSERT_NE(disc, nullptr);
        EXPECT_EQ(disc->size.x, fill->size.y) << "a disc as tall as the bar";
        EXPECT_EQ(disc->size.y, fill->size.y);
    }
    const float frameHalf = named("BarFrame")->getComponent<engine::Image>()->size.x / 2;

    step();
    EXPECT_FALSE(start->activeSelf()) << "nothing filled: no ends either";
    EXPECT_FALSE(end->activeSelf());
    for (int i = 0; i < 7; ++i) {  // through both halves, 0.5 s apart
        stepSeconds(0.5f);
        step();  // the ends follow the amount of the frame before
        SCOPED_TRACE("amount " + std::to_string(fill->fillAmount));
        ASSERT_GT(fill->fillAmount, 0.0f);
        EXPECT_TRUE(start->activeSelf() && end->activeSelf());
        EXPECT_NEAR(start->localPosition().x, left, 0.01f);
        const float edge = left + fill->fillAmount * fill->size.x;
        EXPECT_NEAR(end->localPosition().x, edge, 3.0f) << "the end disc sits on the filled edge";
        EXPECT_EQ(end->localPosition().y, fill->object().localPosition().y);
        EXPECT_LT(end->localPosition().x + radius, frameHalf) << "and stays inside the frame";
    }
}

}  // namespace
