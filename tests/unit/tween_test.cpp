#include "runtime/tween/tween_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/component.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "core/type_registry.h"
#include "runtime/platform_types.h"
#include "runtime/render/image.h"

namespace engine {
namespace {

// A component with one plain float, for floatTo.
class Gauge : public Component {
public:
    float value = 0;
    static void bind(Binder<Gauge>& b) {
        b.name("TweenTestGauge");
        b.field("value", &Gauge::value);
    }
};

void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        Log::setEcho(false);
        registerPlatformTypes();
        TypeRegistry::global().add<Gauge>();
    }

    TweenEngine& tweens() { return engine.tweens(); }
    // Steps the tween engine alone, `n` times.
    void stepTweens(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) tweens().step(dt);
    }

    Engine engine;
};

// ------------------------------------------------------------------ eases

TEST(TweenEase, CurvesStartAndEndOnTheirValues) {
    struct Case {
        Ease ease;
        float atQuarter;
    };
    const Case cases[] = {
        {Ease::Default, 0.4375f},       {Ease::Linear, 0.25f},          {Ease::InQuad, 0.0625f},
        {Ease::OutQuad, 0.4375f},       {Ease::InOutQuad, 0.125f},      {Ease::InCubic, 0.015625f},
        {Ease::OutCubic, 0.578125f},    {Ease::InOutCubic, 0.0625f},    {Ease::OutBack, 0.8174097f},
        {Ease::InOutSine, 0.1464466f},  {Ease::InQuart, 0.00390625f},   {Ease::OutQuint, 0.7626953f},
        {Ease::InExpo, 0.0055243f},     {Ease::OutCirc, 0.6614378f},    {Ease::OutBounce, 0.4726563f},
        {Ease::InOutBack, -0.0996818f}, {Ease::OutElastic, 0.9116117f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(applyEase(c.ease, 0), 0, 1e-6f);
        EXPECT_NEAR(applyEase(c.ease, 1), 1, 1e-6f);
        EXPECT_NEAR(applyEase(c.ease, 0.25f), c.atQuarter, 1e-5f);
    }
}

TEST(TweenEase, EveryCurveEndsOnTheTargetButAPunchComesBack) {
    for (int i = 0; i <= static_cast<int>(Ease::Punch); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(i);
        EXPECT_NEAR(applyEase(e, 0), 0, 1e-6f);
        EXPECT_NEAR(applyEase(e, 1), e == Ease::Punch ? 0 : 1, 1e-6f);
    }
    EXPECT_GT(applyEase(Ease::Punch, 0.1f), 0.3f) << "a punch kicks out towards the target";
}

// ------------------------------------------------------------------ values

TEST_F(TweenTest, PropertyTweensPassTheMidpointAndEndExactly) {
    // The child sits under a moved, scaled parent so world and local differ:
    // local (1, 2, 3) is world (12, 4, 3).
    SceneObject* parent = engine.createObject("parent");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalScale({2, 2, 1});

    struct Case {
        const char* name;
        std::function<Tween(TweenEngine&, SceneObject&, Image&, Gauge&)> start;
        std::function<Vec3(SceneObject&, Image&, Gauge&)> read;
        Vec3 mid, end;
    };
    auto world = [](SceneObject& o, Image&, Gauge&) { return o.position(); };
    auto local = [](SceneObject& o, Image&, Gauge&) { return o.localPosition(); };
    auto scale = [](SceneObject& o, Image&, Gauge&) { return o.localScale(); };
    auto rotation = [](SceneObject& o, Image&, Gauge&) { return o.localRotation(); };
    const Case cases[] = {
        {"moveTo",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) {
             return t.moveTo(o, {20, 10, 5}, 1);
         },
         world,
         {16, 7, 4},
         {20, 10, 5}},
        {"moveX",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) { return t.moveX(o, 20, 1); },
         world,
         {16, 4, 3},
         {20, 4, 3}},
        {"moveY",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) { return t.moveY(o, 10, 1); },
         world,
         {12, 7, 3},
         {12, 10, 3}},
        {"localMoveTo",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) {
             return t.localMoveTo(o, {3, 4, 5}, 1);
         },
         local,
         {2, 3, 4},
         {3, 4, 5}},
        {"localMoveX",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) { return t.localMoveX(o, 3, 1); },
         local,
         {2, 2, 3},
         {3, 2, 3}},
        {"localMoveY",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) { return t.localMoveY(o, 4, 1); },
         local,
         {1, 3, 3},
         {1, 4, 3}},
        {"localRotateTo",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) {
             return t.localRotateTo(o, {0, 0, 90}, 1);
         },
         rotation,
         {0, 0, 45},
         {0, 0, 90}},
        {"scaleTo",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) {
             return t.scaleTo(o, {3, 5, 7}, 1);
         },
         scale,
         {2, 3, 4},
         {3, 5, 7}},
        {"scaleX",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) { return t.scaleX(o, 3, 1); },
         scale,
         {2, 1, 1},
         {3, 1, 1}},
        {"scaleY",
         [](TweenEngine& t, SceneObject& o, Image&, Gauge&) { return t.scaleY(o, 5, 1); },
         scale,
         {1, 3, 1},
         {1, 5, 1}},
        {"fade",
         [](TweenEngine& t, SceneObject&, Image& i, Gauge&) { return t.fade(i, 0.3f, 1); },
         [](SceneObject&, Image& i, Gauge&) { return Vec3(i.color.a, i.color.r); },
         {0.65f, 1},
         {0.3f, 1}},
        {"fillTo",
         [](TweenEngine& t, SceneObject&, Image& i, Gauge&) { return t.fillTo(i, 0.3f, 1); },
         [](SceneObject&, Image& i, Gauge&) { return Vec3(i.fillAmount, 0); },
         {0.65f, 0},
         {0.3f, 0}},
        {"floatTo",
         [](TweenEngine& t, SceneObject&, Image&, Gauge& g) {
             return t.floatTo(
                 g, [&g] { return g.value; }, [&g](float v) { g.value = v; }, 0.3f, 1);
         },
         [](SceneObject&, Image&, Gauge& g) { return Vec3(g.value, 0); },
         {0.15f, 0},
         {0.3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = engine.createObject(c.name, parent);
        o->setLocalPosition({1, 2, 3});
        auto* image = o->addComponent<Image>();
        auto* gauge = o->addComponent<Gauge>();

        int completions = 0;
        c.start(tweens(), *o, *image, *gauge).ease(Ease::Linear).onComplete([&] { ++completions; });
        stepTweens(0.5f);
        expectNear(c.read(*o, *image, *gauge), c.mid, "midpoint");
        EXPECT_EQ(completions, 0);
        stepTweens(0.5f);
        EXPECT_EQ(c.read(*o, *image, *gauge), c.end);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(tweens().count(), 0u);
    }
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
    SceneObject* o = engine.createObject("o");
    tweens().localMoveX(*o, 10, 1).delay(0.5f).ease(Ease::Linear);
    stepTweens(0.25f);
    EXPECT_EQ(o->localPosition().x, 0);
    o->setLocalPosition({4, 0, 0});  // moved by someone else while the tween waits
    stepTweens(0.25f);
    EXPECT_EQ(o->localPosition().x, 4);
    stepTweens(0.5f);
    EXPECT_NEAR(o->localPosition().x, 7, 1e-5f);
    stepTweens(0.5f);
    EXPECT_EQ(o->localPosition().x, 10);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    SceneObject* o = engine.createObject("o");
    tweens().localMoveX(*o, 1, 1);
    stepTweens(0.5f);
    EXPECT_NEAR(o->localPosition().x, 0.75f, 1e-5f);
}

TEST_F(TweenTest, RotationTurnsEachAxisTheShortestWay) {
    struct Case {
        Vec3 from, to, mid;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -180}, {0, 0, 90}},  // a half turn goes the positive way
        {{0, 0, -180}, {0, 0, -0.5f}, {0, 0, -90.25f}},
        {{0, 0, 350}, {0, 0, 10}, {0, 0, 360}},  // across 360, not back through 180
        {{0, 0, 10}, {0, 0, 350}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 720}, {0, 0, 0}},          // never a full spin
        {{350, 10, 0}, {10, 350, 90}, {360, 0, 45}},  // every axis on its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.z << " -> " << c.to.z);
        SceneObject* o = engine.createObject("spinner");
        o->setLocalRotation(c.from);
        tweens().localRotateTo(*o, c.to, 1).ease(Ease::Linear);
        stepTweens(0.25f, 2);
        expectNear(o->localRotation(), c.mid, "midpoint");
        stepTweens(0.25f, 2);
        EXPECT_EQ(o->localRotation(), c.to);
    }
}

TEST_F(TweenTest, JumpHopsAboveTheStraightPathAndLandsOnTheTarget) {
    SceneObject* o = engine.createObject("hopper");
    const Vec3 target{4, 2, 1};
    tweens().jumpTo(*o, target, 3, 2, 1).ease(Ease::Linear);

    // Quarter steps: the peak of the first hop, between the hops, the second peak.
    stepTweens(0.25f);
    expectNear(o->position(), {1, 0.5f + 3, 0.25f}, "first peak");
    stepTweens(0.25f);
    expectNear(o->position(), {2, 1, 0.5f}, "between hops");
    stepTweens(0.25f);
    expectNear(o->position(), {3, 1.5f + 3, 0.75f}, "second peak");
    stepTweens(0.25f);
    EXPECT_EQ(o->position(), target);

    // With the default ease and frame steps that do not add up exactly.
    SceneObject* p = engine.createObject("hopper2");
    tweens().jumpTo(*p, target, 1, 1, 1);
    for (int i = 0; i < 59; ++i) {
        engine.step(1 / 60.f);
        const Vec3 at = p->position();
        const float straightY = target.y * (at.x / target.x);
        EXPECT_GT(at.y, straightY) << "frame " << i;
    }
    engine.step(1 / 60.f);
    EXPECT_EQ(p->position(), target);
    EXPECT_EQ(tweens().count(), 0u);
}

// ------------------------------------------------------------------ completion and kill

TEST_F(TweenTest, CompletionRunsOnceAfterTheEndValue) {
    SceneObject* o = engine.createObject("o");
    int runs = 0;
    float seen = -1;
    Tween t = tweens().localMoveX(*o, 0.7f, 0.5f).onComplete([&] {
        ++runs;
        seen = o->localPosition().x;
    });
    for (int i = 0; i < 60; ++i) engine.step(1 / 60.f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, 0.7f);
    EXPECT_FALSE(t.active());
    t.kill(true);  // finished: nothing to complete again
    EXPECT_EQ(runs, 1);

    // Zero duration, no delay: the end value and the completion come with the next step.
    int zeroRuns = 0;
    tweens().scaleX(*o, 3, 0).onComplete([&] { ++zeroRuns; });
    EXPECT_EQ(o->localScale().x, 1);
    stepTweens(0);
    EXPECT_EQ(o->localScale().x, 3);
    EXPECT_EQ(zeroRuns, 1);

    // A plain timer on an inactive object still runs out.
    o->setActive(false);
    bool timed = false;
    tweens().timer(*o, 0.5f).onComplete([&] { timed = true; });
    for (int i = 0; i < 31; ++i) engine.step(1 / 60.f);
    EXPECT_TRUE(timed);
}

TEST_F(TweenTest, KillCompletesOnlyWhenAsked) {
    SceneObject* o = engine.createObject("o");
    auto* image = o->addComponent<Image>();
    int moveDone = 0, fadeDone = 0;
    auto start = [&] {
        o->setLocalPosition({});
        image->color.a = 1;
        tweens().localMoveX(*o, 10, 1).ease(Ease::Linear).onComplete([&] { ++moveDone; });
        tweens().fade(*image, 0, 1).ease(Ease::Linear).onComplete([&] { ++fadeDone; });
        stepTweens(0.5f);
    };

    // Plain kill: the transform tween stops where it is; the image's fade goes on.
    start();
    EXPECT_EQ(tweens().kill(*o), 1);
    stepTweens(1);
    EXPECT_NEAR(o->localPosition().x, 5, 1e-5f);
    EXPECT_EQ(moveDone, 0);
    EXPECT_EQ(fadeDone, 1);

    // Complete: jumps to the end and completes once; with components, the fade too.
    moveDone = fadeDone = 0;
    start();
    EXPECT_EQ(tweens().kill(*o, true, true), 2);
    EXPECT_EQ(o->localPosition().x, 10);
    EXPECT_EQ(image->color.a, 0);
    stepTweens(1);
    EXPECT_EQ(moveDone, 1);
    EXPECT_EQ(fadeDone, 1);

    // By component: only the fade goes, without its completion.
    moveDone = fadeDone = 0;
    start();
    EXPECT_EQ(tweens().kill(*image), 1);
    stepTweens(1);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-5f);
    EXPECT_EQ(moveDone, 1);
    EXPECT_EQ(fadeDone, 0);

    // A waiting tween killed with completion still lands on its end value.
    int waitingDone = 0;
    Tween waiting = tweens().scaleTo(*o, {2, 2, 2}, 1).delay(5).onComplete([&] { ++waitingDone; });
    waiting.kill(true);
    EXPECT_EQ(o->localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(waitingDone, 1);
    EXPECT_FALSE(waiting.active());
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, CompletionsMayStartAndKillTweensWhileStepping) {
    SceneObject* a = engine.createObject("a");
    SceneObject* b = engine.createObject("b");
    SceneObject* c = engine.createObject("c");

    // a's tween ends first in the list; its completion starts a zero-duration tween on c
    // (which waits for the next step) and kills b's tween, which ends in this same step.
    bool bDone = false, cDone = false;
    tweens().localMoveX(*a, 1, 0.5f).ease(Ease::Linear).onComplete([&] {
        tweens().localMoveX(*c, 9, 0).onComplete([&] { cDone = true; });
        tweens().kill(*b);
    });
    tweens().localMoveX(*b, 1, 0.5f).ease(Ease::Linear).onComplete([&] { bDone = true; });

    stepTweens(0.25f);
    stepTweens(0.25f);
    EXPECT_EQ(a->localPosition().x, 1);
    EXPECT_NEAR(b->localPosition().x, 0.5f, 1e-5f);  // killed before its last value
    EXPECT_FALSE(bDone);
    EXPECT_EQ(c->localPosition().x, 0);  // started, not yet stepped
    EXPECT_EQ(tweens().count(), 1u);
    EXPECT_EQ(tweens().countOf(*c), 1);

    stepTweens(0.25f);
    EXPECT_EQ(c->localPosition().x, 9);
    EXPECT_TRUE(cDone);
    EXPECT_FALSE(bDone);
    EXPECT_EQ(tweens().count(), 0u);
}

// ------------------------------------------------------------------ target lifetime

TEST_F(TweenTest, DestroyedTargetEndsWithoutCompletion) {
    SceneObject* parent = engine.createObject("parent");
    SceneObject* child = engine.createObject("child", parent);
    int done = 0;
    tweens().localMoveX(*parent, 5, 1).onComplete([&] { ++done; });
    tweens().timer(*child, 1).onComplete([&] { ++done; });
    for (int i = 0; i < 10; ++i) engine.step(1 / 60.f);

    parent->destroy();  // the child goes with it
    for (int i = 0; i < 90; ++i) engine.step(1 / 60.f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, RemovedComponentEndsItsTweensWithoutCompletion) {
    SceneObject* o = engine.createObject("o");
    auto* image = o->addComponent<Image>();
    auto* gauge = o->addComponent<Gauge>();
    int done = 0;
    tweens().fade(*image, 0, 1).onComplete([&] { ++done; });
    // The getter and setter reach into the gauge: they must not run once it is gone.
    tweens()
        .floatTo(
            *gauge, [gauge] { return gauge->value; }, [gauge](float v) { gauge->value = v; }, 1, 1)
        .onComplete([&] { ++done; });
    bool moved = false;
    tweens().localMoveX(*o, 1, 1).onComplete([&] { moved = true; });
    for (int i = 0; i < 10; ++i) engine.step(1 / 60.f);

    o->removeComponent(image);
    o->removeComponent(gauge);
    for (int i = 0; i < 60; ++i) engine.step(1 / 60.f);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(moved);  // the object's own tween is untouched
    EXPECT_EQ(tweens().count(), 0u);
}

}  // namespace
}  // namespace engine
