// Particle systems: the emission cycle (bursts, rate, delay, loops), lives and
// motion in closed form, caps, stopping, over-lifetime changes, simulation
// space, seeded repeatability, activity, teardown mid-frame and scene data.
#include "runtime/render/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace engine {
namespace {

// A step that adds up exactly in binary, so that "after 1 s" is 1 s to the bit.
constexpr float kDt = 1.0f / 64;

class ParticleTest : public testsupport::EngineTest {
protected:
    // A system that plays on activation with nothing moving, nothing emitted by
    // rate, and particles that outlive every test: each test turns on only what
    // it looks at.
    ParticleSystem* makeSystem(const std::function<void(ParticleSystem&)>& configure = {}, Vec3 at = {},
                               SceneObject* parent = nullptr) {
        SceneObject* o = engine.createObject("Sparkles", parent);
        o->setLocalPosition(at);
        o->setActive(false);
        auto* ps = o->addComponent<ParticleSystem>();
        ps->duration = 1;
        ps->rateOverTime = 0;
        ps->startSpeed = 0;
        ps->startLifetime = 100;
        ps->shape = ParticleShape::Point;
        if (configure) configure(*ps);
        o->setActive(true);
        return ps;
    }
    // A scene file in the temporary folder, removed with the fixture.
    std::string writeScene(const std::string& name, const std::string& json) {
        const auto path = std::filesystem::temp_directory_path() /
                          (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name);
        std::ofstream(path) << json;
        written_.push_back(path);
        return path.string();
    }
    ~ParticleTest() override {
        for (const auto& p : written_) std::filesystem::remove(p);
    }
    void run(float seconds, float dt = kDt) {
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) engine.step(dt);
    }

private:
    std::vector<std::filesystem::path> written_;
};

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ------------------------------------------------------------------ emission cycle

TEST_F(ParticleTest, BurstsFireOncePerCycleAtTheirTime) {
    struct Case {
        const char* name;
        float burstTime;
        bool looping;
        int expected;  // bursts fired in 2.25 s with a 1 s cycle
    };
    const Case cases[] = {
        {"at the start, looping", 0, true, 3},                                            // 0, 1, 2
        {"at the start, once", 0, false, 1},      {"mid-cycle, looping", 0.5f, true, 2},  // 0.5, 1.5
        {"at the very end, looping", 1, true, 2},                                         // 1, 2
        {"past the duration", 1.5f, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = makeSystem([&](ParticleSystem& s) {
            s.looping = c.looping;
            s.bursts = {{c.burstTime, 3}};
        });
        run(2.25f);
        EXPECT_EQ(ps->particleCount(), static_cast<size_t>(3 * c.expected));
        ps->object().destroy();
    }
}

TEST_F(ParticleTest, BurstWaitsForItsTimeAndPlayRestartsTheCycle) {
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) {
        s.looping = false;
        s.bursts = {{0.5f, 4}};
    });
    run(0.5f - kDt);
    EXPECT_EQ(ps->particleCount(), 0u) << "before its time";
    run(2 * kDt);
    EXPECT_EQ(ps->particleCount(), 4u) << "just after it";
    run(1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 4u) << "a finished cycle fires nothing more";

    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->time(), 0);
    run(0.5f - kDt);
    EXPECT_EQ(ps->particleCount(), 4u);
    run(2 * kDt);
    EXPECT_EQ(ps->particleCount(), 8u) << "the restarted cycle fires its burst again";

    // Play in the middle of a running cycle starts it over: the burst comes
    // 0.5 s after the last Play, not 0.5 s after the one before.
    ps->Play();
    run(0.25f);
    ps->Play();
    run(0.5f - kDt);
    EXPECT_EQ(ps->particleCount(), 8u);
    run(2 * kDt);
    EXPECT_EQ(ps->particleCount(), 12u);
}

TEST_F(ParticleTest, RateOverTimeEmitsItsRateEachSecond) {
    struct Case {
        float rate;
        float duration;  // short cycles check that loops keep the owed fraction
    };
    const Case cases[] = {{1, 5}, {7.5f, 5}, {10, 5}, {33, 5}, {100, 5}, {250, 5}, {50, 0.3f}, {13, 0.07f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", duration " << c.duration);
        ParticleSystem* ps = makeSystem([&](ParticleSystem& s) {
            s.rateOverTime = c.rate;
            s.duration = c.duration;
        });
        harness.stepSeconds(1);  // frames of 1/60 s, as a game runs
        EXPECT_NEAR(static_cast<float>(ps->particleCount()), c.rate, 1.0f);
        harness.stepSeconds(1);
        EXPECT_NEAR(static_cast<float>(ps->particleCount()), 2 * c.rate, 1.0f);
        ps->object().destroy();
    }
}

TEST_F(ParticleTest, StartDelayHoldsTheFirstCycleOnly) {
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) {
        s.startDelay = 0.5f;
        s.bursts = {{0, 1}};
    });
    run(0.25f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->time(), 0);
    EXPECT_EQ(ps->particleCount(), 0u);
    run(0.25f + kDt);
    EXPECT_EQ(ps->particleCount(), 1u);
    EXPECT_FLOAT_EQ(ps->time(), kDt);
    run(1);  // the next loop starts without a delay
    EXPECT_EQ(ps->particleCount(), 2u);
    EXPECT_FLOAT_EQ(ps->time(), kDt);
}

// ------------------------------------------------------------------ lives and motion

TEST_F(ParticleTest, ParticlesFollowSpeedAndGravityAndDieAtTheirLifetime) {
    struct Case {
        const char* name;
        float objectRotation;
        Vec2 gravity;
        Vec3 at1s;  // expected position 1 s after birth at (1, 2, 3)
    };
    // Straight up at 2 units/s from (1, 2, 3).
    const Case cases[] = {
        {"no gravity", 0, {0, 0}, {1, 4, 3}},
        {"falling", 0, {0, -4}, {1, 2, 3}},  // 2 + 2 - 0.5 * 4
        {"side wind", 0, {2, 0}, {2, 4, 3}},
        {"turned object", 90, {0, -4}, {-1, 0, 3}},  // the heading turns with the object, gravity does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = makeSystem(
            [&](ParticleSystem& s) {
                s.shape = ParticleShape::Cone;
                s.shapeAngle = 0;
                s.startSpeed = 2;
                s.startLifetime = 1.5f;
                s.gravity = c.gravity;
            },
            {1, 2, 3});
        ps->object().setLocalRotation({0, 0, c.objectRotation});
        ps->Emit(1);
        ASSERT_EQ(ps->particleCount(), 1u);
        expectNear(ps->particles()[0].position, {1, 2, 3});
        run(1);
        expectNear(ps->particles()[0].position, c.at1s);
        run(0.5f - kDt);
        EXPECT_EQ(ps->particleCount(), 1u) << "alive just before its lifetime";
        run(kDt);
        EXPECT_EQ(ps->particleCount(), 0u) << "gone at its lifetime";
        ps->object().destroy();
    }
}

TEST_F(ParticleTest, ParticlesBornBetweenFramesAreAgedFromTheirBirth) {
    // Four a second, upwards at 1 unit/s, stepped in frames of 0.1 s that do not
    // line up with the births at 0.25, 0.5 and 0.75 s: their heights at 1 s show
    // their true ages, evenly spaced rather than bunched at frame starts.
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) {
        s.rateOverTime = 4;
        s.shape = ParticleShape::Cone;
        s.shapeAngle = 0;
        s.startSpeed = 1;
    });
    run(1, 0.1f);
    ASSERT_GE(ps->particleCount(), 3u);
    const auto& p = ps->particles();
    EXPECT_NEAR(p[0].position.y, 0.75f, 1e-4f);
    EXPECT_NEAR(p[1].position.y, 0.50f, 1e-4f);
    EXPECT_NEAR(p[2].position.y, 0.25f, 1e-4f);
}

TEST_F(ParticleTest, StepsByScaledGameTime) {
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) {
        s.shape = ParticleShape::Cone;
        s.shapeAngle = 0;
        s.startSpeed = 1;
    });
    ps->Emit(1);
    engine.time().timeScale = 0.5f;
    run(1);
    EXPECT_NEAR(ps->particles()[0].position.y, 0.5f, 1e-4f);
    engine.time().timeScale = 0;
    run(1);
    EXPECT_NEAR(ps->particles()[0].position.y, 0.5f, 1e-4f);
}

TEST_F(ParticleTest, MaxParticlesCapsEveryWayOfEmitting) {
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) {
        s.maxParticles = 5;
        s.startLifetime = 0.5f;
        s.bursts = {{0, 3}};
    });
    ps->Emit(4);
    EXPECT_EQ(ps->particleCount(), 4u);
    run(kDt);
    EXPECT_EQ(ps->particleCount(), 5u) << "the burst fills only the room left";
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 5u);
    run(0.5f);
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 5u) << "room frees as particles die";
}

TEST_F(ParticleTest, StopLetsLiveParticlesFinishAndEmitsNoMore) {
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) {
        s.rateOverTime = 20;
        s.startLifetime = 1;
        s.bursts = {{0.75f, 5}};
    });
    run(0.5f);
    const size_t live = ps->particleCount();
    ASSERT_GT(live, 5u);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    run(0.5f - kDt);
    EXPECT_EQ(ps->particleCount(), live) << "none born (no rate, no burst at 0.75), none dead yet";
    run(0.6f);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleTest, ClearRemovesTheLivingButKeepsPlaying) {
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) { s.rateOverTime = 10; });
    run(0.5f);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isPlaying());
    run(0.5f);
    EXPECT_GT(ps->particleCount(), 0u);
}

// ------------------------------------------------------------------ looks

TEST_F(ParticleTest, SizeAndColourChangeLinearlyOverLife) {
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) {
        s.startLifetime = 1;
        s.startSize = 2;
        s.startColor = {1, 0.5f, 0, 1};
        s.sizeOverLifetime = 0.5f;
        s.colorOverLifetime = {1, 0, 1, 0};  // towards no green, fully faded
    });
    ps->Emit(1);
    struct Sample {
        float at;
        float size, g, a;
    };
    const Sample samples[] = {{0, 2, 0.5f, 1}, {0.25f, 1.75f, 0.375f, 0.75f}, {0.75f, 1.25f, 0.125f, 0.25f}};
    float now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        run(s.at - now);
        now = s.at;
        const Particle& p = ps->particles()[0];
        EXPECT_NEAR(p.size, s.size, 1e-5f);
        EXPECT_NEAR(p.color.r, 1, 1e-5f);
        EXPECT_NEAR(p.color.g, s.g, 1e-5f);
        EXPECT_NEAR(p.color.b, 0, 1e-5f);
        EXPECT_NEAR(p.color.a, s.a, 1e-5f);
    }
}

TEST_F(ParticleTest, StartValuesComeFromTheirRangesAndColourModes) {
    const Color pink{1, 0.4f, 0.7f, 1}, blue{0.3f, 0.8f, 1, 0.5f};
    ParticleSystem* ps = makeSystem([&](ParticleSystem& s) {
        s.startSize = {0.1f, 0.3f};
        s.startRotation = {-45, 45};
        s.startColor = pink;
        s.startColor2 = blue;
        s.startColorMode = StartColorMode::Either;
    });
    ps->Emit(200);
    int pinks = 0, blues = 0;
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.size, 0.1f);
        EXPECT_LE(p.size, 0.3f);
        EXPECT_GE(p.rotation, -45);
        EXPECT_LE(p.rotation, 45);
        pinks += p.color == pink;
        blues += p.color == blue;
    }
    EXPECT_EQ(pinks + blues, 200);
    EXPECT_GT(pinks, 50);
    EXPECT_GT(blues, 50);

    ps->Clear();
    ps->startColorMode = StartColorMode::Between;
    ps->Emit(200);
    bool mixed = false;
    for (const Particle& p : ps->particles()) {
        const float t = (p.color.r - pink.r) / (blue.r - pink.r);
        ASSERT_GE(t, 0);
        ASSERT_LE(t, 1);
        EXPECT_NEAR(p.color.g, pink.g + (blue.g - pink.g) * t, 1e-4f) << "one mix for every channel";
        EXPECT_NEAR(p.color.a, pink.a + (blue.a - pink.a) * t, 1e-4f);
        mixed |= t > 0.1f && t < 0.9f;
    }
    EXPECT_TRUE(mixed);
}

TEST_F(ParticleTest, ShapesPlaceAndAimTheirBirths) {
    ParticleSystem* ps = makeSystem(
        [](ParticleSystem& s) {
            s.startSpeed = 1;
            s.shapeRadius = 0.5f;
        },
        {2, 0, 0});
    auto born = [&](ParticleShape shape, float rotation) {
        ps->Clear();
        ps->shape = shape;
        ps->object().setLocalRotation({0, 0, rotation});
        ps->Emit(100);
        std::vector<std::pair<Vec2, Vec2>> out;  // birth point, then where it is 1 s later
        std::vector<Vec2> start;
        for (const Particle& p : ps->particles()) start.push_back(p.position.xy());
        run(1);
        for (size_t i = 0; i < start.size(); ++i) out.push_back({start[i], ps->particles()[i].position.xy()});
        return out;
    };
    for (auto [from, to] : born(ParticleShape::Point, 0)) {
        EXPECT_NEAR(from.x, 2, 1e-5f);
        EXPECT_NEAR((to - from).length(), 1, 1e-4f);
    }
    for (auto [from, to] : born(ParticleShape::Circle, 0)) {
        const Vec2 r = from - Vec2{2, 0};
        EXPECT_LE(r.length(), 0.5f + 1e-5f);
        EXPECT_NEAR((to - Vec2{2, 0}).length(), r.length() + 1, 1e-4f) << "straight out from the centre";
    }
    // A cone turned to face right: births on the vertical segment x = 2,
    // |y| <= 0.5, headings within 25 degrees of +x.
    for (auto [from, to] : born(ParticleShape::Cone, -90)) {
        EXPECT_NEAR(from.x, 2, 1e-5f);
        EXPECT_LE(std::abs(from.y), 0.5f + 1e-5f);
        const Vec2 d = to - from;
        EXPECT_GE(d.x, std::cos(25 * kDegToRad) - 1e-4f);
    }
}

// ------------------------------------------------------------------ simulation space

TEST_F(ParticleTest, WorldSpaceLeavesParticlesBehindLocalSpaceCarriesThem) {
    struct Case {
        SimulationSpace space;
        Vec3 afterMove;
    };
    // Born at the emitter, 1 unit above its parent, flying up at 1 unit/s. Half
    // way through its first second the parent jumps to (3, 0) and turns half a
    // turn, which puts the emitter at (3, -1) facing down.
    const Case cases[] = {{SimulationSpace::World, {0, 2, 0}}, {SimulationSpace::Local, {3, -2, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.space));
        SceneObject* parent = engine.createObject("Bowl");
        ParticleSystem* ps = makeSystem(
            [&](ParticleSystem& s) {
                s.simulationSpace = c.space;
                s.shape = ParticleShape::Cone;
                s.shapeAngle = 0;
                s.startSpeed = 1;
            },
            {0, 1, 0}, parent);
        ps->Emit(1);
        run(0.5f);
        parent->setLocalPosition({3, 0, 0});
        parent->setLocalRotation({0, 0, 180});
        run(0.5f);
        expectNear(ps->particles()[0].position, c.afterMove);
        parent->destroy();
    }
}

// ------------------------------------------------------------------ repeatability

TEST_F(ParticleTest, SeededRunsRepeatExactly) {
    auto runWithSeed = [&](uint32_t seed) {
        engine.random().seed(seed);
        ParticleSystem* ps = makeSystem([](ParticleSystem& s) {
            s.rateOverTime = 30;
            s.startSpeed = {1, 3};
            s.startLifetime = {0.5f, 2};
            s.startSize = {0.1f, 0.4f};
            s.shape = ParticleShape::Circle;
            s.shapeRadius = 1;
            s.gravity = {0, -3};
            s.bursts = {{0.2f, 10}};
        });
        harness.stepSeconds(1.5f);
        std::vector<Particle> out = ps->particles();
        ps->object().destroy();
        step();
        return out;
    };
    auto same = [](const std::vector<Particle>& a, const std::vector<Particle>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].position != b[i].position || a[i].size != b[i].size || a[i].rotation != b[i].rotation)
                return false;
        return true;
    };
    const auto first = runWithSeed(42);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(same(first, runWithSeed(42)));
    EXPECT_FALSE(same(first, runWithSeed(43)));
}

// ------------------------------------------------------------------ activity

TEST_F(ParticleTest, InactiveObjectOrDisabledComponentDoesNothing) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&, bool on)> set;
    };
    const Case cases[] = {
        {"inactive parent", [](ParticleSystem& s, bool on) { s.object().parent()->setActive(on); }},
        {"disabled component", [](ParticleSystem& s, bool on) { s.setEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* parent = engine.createObject("Holder");
        ParticleSystem* ps = makeSystem(
            [](ParticleSystem& s) {
                s.rateOverTime = 20;
                s.startSpeed = 1;
                s.playOnAwake = false;
            },
            {}, parent);
        ps->Play();
        run(0.5f);
        const std::vector<Particle> before = ps->particles();
        ASSERT_FALSE(before.empty());

        c.set(*ps, false);
        run(0.5f);
        ps->Emit(5);
        ps->Play();
        ps->simulate(0.5f);
        ASSERT_EQ(ps->particleCount(), before.size()) << "nothing emitted";
        EXPECT_EQ(ps->particles()[0].position, before[0].position) << "nothing moved";

        c.set(*ps, true);
        run(kDt);
        EXPECT_NE(ps->particles()[0].position, before[0].position) << "moves again once back";
        parent->destroy();
        step();
    }
}

TEST_F(ParticleTest, PlayOnAwakeWaitsForTheObjectToBecomeActive) {
    SceneObject* holder = engine.createObject("Holder");
    holder->setActive(false);
    ParticleSystem* ps = makeSystem([](ParticleSystem& s) { s.bursts = {{0, 3}}; }, {}, holder);
    run(0.5f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0u);
    holder->setActive(true);
    EXPECT_TRUE(ps->isPlaying());
    run(kDt);
    EXPECT_EQ(ps->particleCount(), 3u);
}

TEST_F(ParticleTest, PlayStopAndClearReachChildrenUnlessAskedNotTo) {
    ParticleSystem* top = makeSystem([](ParticleSystem& s) { s.playOnAwake = false; });
    SceneObject* middle = engine.createObject("Middle", &top->object());
    ParticleSystem* deep = makeSystem([](ParticleSystem& s) { s.playOnAwake = false; }, {}, middle);

    top->Play(false);
    EXPECT_TRUE(top->isPlaying());
    EXPECT_FALSE(deep->isPlaying());
    top->Play();
    EXPECT_TRUE(deep->isPlaying());

    deep->Emit(2);
    EXPECT_TRUE(top->isAlive());
    top->Stop();
    EXPECT_FALSE(deep->isPlaying());
    EXPECT_TRUE(top->isAlive()) << "a child's particles keep the tree alive";
    EXPECT_FALSE(top->isAlive(false));
    top->Clear(false);
    EXPECT_EQ(deep->particleCount(), 2u);
    top->Clear();
    EXPECT_EQ(deep->particleCount(), 0u);
    EXPECT_FALSE(top->isAlive());
}

TEST_F(ParticleTest, FindParticleSystemTakesTheFirstDepthFirst) {
    SceneObject* root = engine.createObject("Oven");
    SceneObject* a = engine.createObject("A", root);
    SceneObject* hidden = engine.createObject("Hidden", a);
    ParticleSystem* inHidden = makeSystem({}, {}, hidden);
    hidden->setActive(false);
    ParticleSystem* deepInA = makeSystem({}, {}, engine.createObject("Deep", engine.createObject("AA", a)));
    makeSystem({}, {}, engine.createObject("B", root));

    EXPECT_EQ(findParticleSystem(*root), deepInA);
    EXPECT_EQ(findParticleSystem(*root, true), inHidden);
    EXPECT_EQ(findParticleSystem(*root->child(0)->child(0)), nullptr);
    EXPECT_EQ(findParticleSystem(deepInA->object()), deepInA) << "the object itself comes first";
}

// Destroys or detaches particle systems from its frame step, and disables one
// at first frames, so the stepper sees its list change between and during frames.
class Wrecker : public Component {
public:
    std::vector<std::function<void()>> actions;
    void update() override {
        for (auto& a : actions) a();
        actions.clear();
    }
    static void bind(Binder<Wrecker>& b) { b.name("ParticleTestWrecker"); }
};

TEST_F(ParticleTest, DestroyedOrRemovedSystemsLeaveSafely) {
    TypeRegistry::global().add<Wrecker>();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 4; ++i) systems.push_back(makeSystem([](ParticleSystem& s) { s.rateOverTime = 50; }));
    auto* wrecker = engine.createObject("Wrecker")->addComponent<Wrecker>();
    run(0.25f);

    SceneObject* first = &systems[0]->object();
    ParticleSystem* third = systems[2];
    wrecker->actions = {[&] { first->destroy(); }, [&] { third->object().removeComponent(third); }};
    step();
    EXPECT_GT(systems[1]->particleCount(), 0u);
    const size_t before = systems[3]->particleCount();
    run(0.25f);
    EXPECT_GT(systems[3]->particleCount(), before) << "the others go on";

    // A whole subtree at once, through a scene change's teardown as well.
    wrecker->actions = {[&] { systems[1]->object().destroy(); }};
    step();
    engine.loadSceneNow(writeScene("sprinkle_particle_next.json", R"({ "objects": [ { "name": "Next" } ] })"));
    run(0.25f);
    SUCCEED();
}

// ------------------------------------------------------------------ scene data

TEST_F(ParticleTest, SceneDataSetsEveryFieldAndCopiesKeepThem) {
    engine.loadSceneNow(
        writeScene("sprinkle_particle_fields.json", R"({ "objects": [ { "id": "fx", "name": "Fx", "components": [ {
            "type": "ParticleSystem", "duration": 2, "looping": false, "playOnAwake": false,
            "startDelay": 0.25, "startLifetime": [0.5, 1.5], "startSpeed": { "min": 1, "max": 3 },
            "startSize": 0.3, "startRotation": [0, 360], "rotationSpeed": [-90, 90],
            "startColor": "#ff8000", "startColor2": [0, 0, 1, 0.5], "startColorMode": "between",
            "gravity": [0, -9.81], "maxParticles": 64, "simulationSpace": "local",
            "rateOverTime": 12.5, "bursts": [ { "time": 0, "count": 20 }, { "time": 1, "count": 5 } ],
            "shape": "circle", "shapeRadius": 0.4, "shapeAngle": 15, "shapeDirection": 45,
            "sizeOverLifetime": 0.5, "colorOverLifetime": [1, 1, 1, 0],
            "sprite": "sprites/sparkle.svg", "sortingOrder": 3 } ] } ] })"));

    auto check = [](const ParticleSystem& ps) {
        EXPECT_EQ(ps.duration, 2);
        EXPECT_FALSE(ps.looping);
        EXPECT_FALSE(ps.playOnAwake);
        EXPECT_EQ(ps.startDelay, 0.25f);
        EXPECT_EQ(ps.startLifetime, FloatRange(0.5f, 1.5f));
        EXPECT_EQ(ps.startSpeed, FloatRange(1, 3));
        EXPECT_EQ(ps.startSize, FloatRange(0.3f));
        EXPECT_EQ(ps.startRotation, FloatRange(0, 360));
        EXPECT_EQ(ps.rotationSpeed, FloatRange(-90, 90));
        EXPECT_EQ(ps.startColor, (Color{1, 128 / 255.0f, 0, 1}));
        EXPECT_EQ(ps.startColor2, (Color{0, 0, 1, 0.5f}));
        EXPECT_EQ(ps.startColorMode, StartColorMode::Between);
        EXPECT_EQ(ps.gravity, (Vec2{0, -9.81f}));
        EXPECT_EQ(ps.maxParticles, 64);
        EXPECT_EQ(ps.simulationSpace, SimulationSpace::Local);
        EXPECT_EQ(ps.rateOverTime, 12.5f);
        ASSERT_EQ(ps.bursts.size(), 2u);
        EXPECT_EQ(ps.bursts[1].time, 1);
        EXPECT_EQ(ps.bursts[1].count, 5);
        EXPECT_EQ(ps.shape, ParticleShape::Circle);
        EXPECT_EQ(ps.shapeRadius, 0.4f);
        EXPECT_EQ(ps.shapeAngle, 15);
        EXPECT_EQ(ps.shapeDirection, 45);
        EXPECT_EQ(ps.sizeOverLifetime, 0.5f);
        EXPECT_EQ(ps.colorOverLifetime, (Color{1, 1, 1, 0}));
        EXPECT_EQ(ps.sprite.path, "sprites/sparkle.svg");
        EXPECT_EQ(ps.sortingOrder, 3);
    };
    SceneObject* fx = engine.find("Fx");
    ASSERT_NE(fx, nullptr);
    auto* ps = fx->getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    {
        SCOPED_TRACE("loaded");
        check(*ps);
    }
    EXPECT_FALSE(ps->isPlaying()) << "playOnAwake false";
    SceneObject* copy = engine.instantiate(*fx);
    ASSERT_NE(copy, nullptr);
    {
        SCOPED_TRACE("copied");
        check(*copy->getComponent<ParticleSystem>());
    }

    // Reached by name, as buttons, messages and clip events do.
    EXPECT_TRUE(ps->call("Play"));
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->call("Stop", false));
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->call("Emit", 3));
    EXPECT_EQ(ps->particleCount(), 3u);
    EXPECT_TRUE(ps->call("Clear"));
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, BadRangesAreRefusedWithWhereAndWhat) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("startSpeed": [1, 2, 3])", "[min, max]"},
        {R"("startSize": { "min": 1 })", "min"},
        {R"("startLifetime": "long")", "a number or [min, max]"},
        {R"("shape": "square")", "square"},
    };
    for (const auto& [field, expected] : cases) {
        SCOPED_TRACE(field);
        const std::string path =
            writeScene("sprinkle_particle_bad.json", std::string(R"({ "objects": [ { "name": "Fx", "components": [ )"
                                                                 R"({ "type": "ParticleSystem", )") +
                                                         field + " } ] } ] }");
        try {
            engine.loadSceneNow(path);
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("ParticleSystem"), std::string::npos) << what;
            EXPECT_NE(what.find(expected), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace engine
