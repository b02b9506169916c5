// The decorative tween helpers: what each plays on its first frame, and the
// move helpers' one-time routine with its run-wide flag.
#include <gtest/gtest.h>

#include "finish/tween_helpers.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using finish::TweenMoveHelper;

class TweenHelpersTest : public testsupport::GameSceneTest {
protected:
    TweenHelpersTest() { TweenMoveHelper::playTweenForOnce(engine) = false; }

    template <class H>
    H* helper(const char* name, Vec3 at, SceneObject* parent = nullptr) {
        SceneObject* o = engine.createObject(name, parent);
        o->setLocalPosition(at);
        return o->addComponent<H>();
    }
    static void expectAt(const SceneObject& o, Vec3 want, const char* when, float within = 2e-3f) {
        EXPECT_NEAR((o.position() - want).length(), 0, within)
            << when << ": at (" << o.position().x << ", " << o.position().y << ", " << o.position().z << ")";
    }
};

TEST_F(TweenHelpersTest, AMoveHelperWithDefaultsGoesToTheOriginInASecondKeepingItsDepth) {
    auto* h = helper<TweenMoveHelper>("Cherry", {2, 4, 3});
    step();
    stepSeconds(0.5f - engine::kFrameStep);
    expectAt(h->object(), {1, 2, 3}, "half way, linearly");
    stepSeconds(0.5f);
    expectAt(h->object(), {0, 0, 3}, "there");
}

TEST_F(TweenHelpersTest, MoveFromStartsAtTheEndPointAndGlidesBackInItsParentsSpace) {
    SceneObject* plate = engine.createObject("Plate");
    plate->setPosition({1, -2, 0});
    auto* h = helper<TweenMoveHelper>("Cherry", {0.5f, 0.5f, 0}, plate);
    h->toTransform = TweenMoveHelper::ToTransform::MoveFrom;
    h->islocal = true;
    h->EndPoint = {0, 2, 0};
    step();
    expectAt(h->object(), {1, 0, 0}, "at the end point, in the plate's space, one frame on its way", 0.03f);
    stepSeconds(1);
    expectAt(h->object(), {1.5f, -1.5f, 0}, "back where it was placed");
}

TEST_F(TweenHelpersTest, PingPongRotationSwingsForEver) {
    auto* h = helper<finish::TweenRotateHelper>("Star", {});
    h->EndingRotation = {0, 0, 40};
    h->loopType = engine::LoopType::pingPong;
    const float expected[] = {20, 40, 20, 0, 20};  // every half second
    step();
    stepSeconds(0.5f - engine::kFrameStep);
    for (float z : expected) {
        EXPECT_NEAR(h->object().localRotation().z, z, 0.05f);
        stepSeconds(0.5f);
    }
}

TEST_F(TweenHelpersTest, AScaleHelperScalesXAndYOnly) {
    auto* h = helper<finish::TweenScaleHelper>("Button", {});
    h->object().setLocalScale({1, 1, 0.5f});
    h->EndPoint = {1.2f, 0.8f, 9};
    h->toTransform = finish::TweenScaleHelper::ToTransform::ScaleFrom;
    step();
    EXPECT_NEAR(h->object().localScale().x, 1.2f, 0.01f) << "from the end point, one frame on its way";
    EXPECT_NEAR(h->object().localScale().y, 0.8f, 0.01f);
    EXPECT_EQ(h->object().localScale().z, 0.5f);
    stepSeconds(1);
    EXPECT_EQ(h->object().localScale(), Vec3(1, 1, 0.5f));
}

TEST_F(TweenHelpersTest, OnlyTheFirstMoveHelperOfTheRunPlaysTheOneTimeRoutine) {
    TweenMoveHelper::playTweenForOnce(engine) = true;
    auto* first = helper<TweenMoveHelper>("Sign", {3, 0, 0});
    first->playOnce = true;
    first->EndPoint = {0, 1, 0};
    first->time = 0.5f;
    auto* second = helper<TweenMoveHelper>("Cloud", {-3, 0, 0});
    second->playOnce = true;
    step();
    EXPECT_FALSE(TweenMoveHelper::playTweenForOnce(engine)) << "taken by the first helper's frame step";
    stepSeconds(0.5f);
    expectAt(first->object(), {0, 1, 0}, "the routine moved it, though it plays once");
    stepSeconds(1.5f);
    expectAt(first->object(), {0, 1, 0}, "and it settled there, no loop");
    expectAt(second->object(), {-3, 0, 0}, "the flag was taken: it never moves");

    // A later scene's move helpers find the flag cleared.
    engine.loadSceneNow(testsupport::fixture("finish/tap_to_eat.json"));
    auto* later = helper<TweenMoveHelper>("Later", {2, 2, 0});
    later->playOnce = true;
    stepSeconds(2);
    expectAt(later->object(), {2, 2, 0}, "never moves");
}

}  // namespace
