// Eating by taps: a bite per tap, the controls from the fifth bite, and eating again.
#include <gtest/gtest.h>

#include "finish/tap_to_eat.h"
#include "runtime/render/sprite_renderer.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

class TapToEatTest : public testsupport::GameSceneTest {
protected:
    TapToEatTest() {
        engine.loadSceneNow(testsupport::fixture("finish/tap_to_eat.json"));
        step();
        surface = engine.find("BiteSurface");
        eat = surface->getComponent<finish::TapToEat>();
    }
    void bite(Vec2 at) { ASSERT_TRUE(harness.tap(at)) << harness.lastError(); }
    bool controlsShown() {
        const bool again = named("EatAgainBtn")->activeSelf(), replay = named("ReplayBtn")->activeSelf();
        EXPECT_EQ(again, replay) << "the controls show and hide together";
        return again;
    }
    int shownBites() const {
        int n = 0;
        for (SceneObject* c : surface->children()) n += c->activeSelf();
        return n;
    }

    SceneObject* surface = nullptr;
    finish::TapToEat* eat = nullptr;
};

TEST_F(TapToEatTest, EveryTapLeavesABiteUnderThePointerAndTheFifthShowsTheControls) {
    const Vec2 spots[] = {{-1, -1}, {1, 1}, {0.5f, -1.5f}, {0, 0}, {-1.5f, 1.2f}, {1.2f, -0.4f}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(testing::Message() << "bite " << i + 1);
        bite(spots[i]);
        EXPECT_EQ(eat->maskCounter, i + 1);
        EXPECT_EQ(controlsShown(), i + 1 >= 5);
        SceneObject* b = surface->child(static_cast<size_t>(i));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->activeInHierarchy()) << "a copy of a hidden template shows";
        EXPECT_NEAR(b->position().x, spots[i].x, 1e-4f);
        EXPECT_NEAR(b->position().y, spots[i].y, 1e-4f);
        EXPECT_NEAR(b->position().z, 0, 1e-5f) << "at depth 0 whatever the surface's depth";
        EXPECT_NEAR(b->rotationZ(), 0, 1e-4f) << "not turned like the template";
        EXPECT_NE(b->getComponent<engine::SpriteMask>(), nullptr);
    }
    EXPECT_FALSE(named("Bite")->activeSelf()) << "the template stays hidden";
}

TEST_F(TapToEatTest, QuickTapsGiveOverlappingBiteSounds) {
    harness.press({-1, 0});
    step();
    harness.release();
    harness.press({1, 0});  // the next press lands one frame later
    step();
    harness.release();
    step();
    EXPECT_EQ(surface->childCount(), 2u);
    EXPECT_EQ(rec->playsOf("EatBite").size(), 2u);
    EXPECT_EQ(rec->soundingCount("EatBite"), 2) << "the first bite's sound is not cut off";
}

TEST_F(TapToEatTest, EatingAgainHidesBitesAndControlsAndNeedsFiveNewBites) {
    for (int i = 0; i < 5; ++i) bite({-1.0f + 0.4f * static_cast<float>(i), 0});
    ASSERT_TRUE(controlsShown());

    eat->ResetData();
    EXPECT_EQ(eat->maskCounter, 0);
    EXPECT_FALSE(controlsShown());
    EXPECT_EQ(shownBites(), 0);
    EXPECT_EQ(surface->childCount(), 5u) << "old bites stay as hidden children";

    for (int i = 0; i < 4; ++i) bite({0, -1.0f + 0.4f * static_cast<float>(i)});
    EXPECT_FALSE(controlsShown());
    bite({1, 1});
    EXPECT_TRUE(controlsShown());
    EXPECT_EQ(shownBites(), 5);
    EXPECT_EQ(surface->childCount(), 10u);
    EXPECT_EQ(finish::TapToEat::findActive(engine), eat);
}

TEST_F(TapToEatTest, NoTemplateOrNoControlsStillCountsAndSaysWhatIsMissing) {
    eat->maskPrefab = {};
    eat->completeBtns.clear();
    for (int i = 0; i < 5; ++i) bite({0, 0});
    EXPECT_EQ(eat->maskCounter, 5);
    EXPECT_EQ(surface->childCount(), 0u);
    EXPECT_TRUE(engine::Log::contains("TapToEat on 'BiteSurface': no maskPrefab", engine::LogLevel::Error));
    EXPECT_EQ(rec->playsOf("EatBite").size(), 5u);
}

}  // namespace
