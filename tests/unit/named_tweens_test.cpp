// The named-argument tween facility: to and from, spaces, loops, defaults, and
// the refusal of tables it cannot read.
#include "runtime/tween/named_tweens.h"

#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "core/log.h"
#include "core/scene_object.h"

namespace engine {
namespace {

class NamedTweensTest : public ::testing::Test {
protected:
    NamedTweensTest() {
        Log::setEcho(false);
        Log::clear();
    }
    void run(float seconds) {
        const int n = static_cast<int>(seconds * 100 + 0.5f);
        for (int i = 0; i < n; ++i) engine.tweens().step(0.01f);
    }
    Engine engine;
};

TEST_F(NamedTweensTest, LoopTypesRestartSwingOrComeBackOnce) {
    struct Case {
        LoopType loop;
        float at1_25, at2_5;
        bool stillRunning;
    };
    const Case cases[] = {
        {LoopType::none, 1, 1, false},
        {LoopType::loop, 0.25f, 0.5f, true},
        {LoopType::pingPong, 0.75f, 0.5f, true},
        {LoopType::toAndFro, 0.75f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.loop));
        SceneObject* o = engine.createObject("Star");
        Tween t = NamedTweens::moveTo(*o, {{"x", 1}, {"time", 1.0f}, {"looptype", c.loop}});
        run(0.5f);
        EXPECT_NEAR(o->position().x, 0.5f, 1e-3f) << "linear by default";
        run(0.75f);
        EXPECT_NEAR(o->position().x, c.at1_25, 1e-3f);
        run(1.25f);
        EXPECT_NEAR(o->position().x, c.at2_5, 1e-3f);
        EXPECT_EQ(t.active(), c.stillRunning);
        o->destroy();
        engine.step(0);
    }
}

TEST_F(NamedTweensTest, ToAndFromInWorldOrParentSpaceKeepingAxesNotNamed) {
    SceneObject* parent = engine.createObject("Plate");
    parent->setPosition({10, 0, 0});
    struct Case {
        const char* what;
        bool from, local;
        Vec3 atStart, atEnd;  // world
    };
    const Case cases[] = {
        {"to, world", false, false, {12, 1, 3}, {1, 2, 3}},
        {"to, local", false, true, {12, 1, 3}, {11, 2, 3}},
        {"from, world", true, false, {1, 2, 3}, {12, 1, 3}},
        {"from, local", true, true, {11, 2, 3}, {12, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = engine.createObject("Cherry", parent);
        o->setLocalPosition({2, 1, 3});
        const TweenArgs args{{"x", 1.0f}, {"y", 2.0f}, {"time", 2}, {"islocal", c.local}, {"delay", 0.5f}};
        c.from ? NamedTweens::moveFrom(*o, args) : NamedTweens::moveTo(*o, args);
        EXPECT_NEAR((o->position() - c.atStart).length(), 0, 1e-4f) << "a from-tween jumps at once, even with a delay";
        run(0.5f);
        EXPECT_NEAR((o->position() - c.atStart).length(), 0, 1e-4f) << "nothing moves during the delay";
        run(2);
        EXPECT_NEAR((o->position() - c.atEnd).length(), 0, 1e-4f);
        o->destroy();
        engine.step(0);
    }
}

TEST_F(NamedTweensTest, RotateAndScaleToAndFrom) {
    SceneObject* o = engine.createObject("Button");
    o->setLocalScale({1, 1, 1});
    NamedTweens::scaleTo(*o, {{"x", 2}, {"y", 3}, {"time", 1}, {"easetype", "easeInQuad"}});
    run(0.5f);
    EXPECT_NEAR(o->localScale().x, 1.25f, 1e-3f) << "in-quad at half time";
    run(0.5f);
    EXPECT_EQ(o->localScale(), Vec3(2, 3, 1));

    SceneObject* turned = engine.createObject("Turned");
    turned->setLocalRotation({0, 0, 30});
    SceneObject* star = engine.createObject("Star", turned);
    NamedTweens::rotateFrom(*star, {{"z", 90}, {"time", 1}});
    EXPECT_NEAR(star->rotationZ(), 90, 1e-3f) << "world degrees by default";
    run(1);
    EXPECT_NEAR(star->localRotation().z, 0, 1e-3f) << "back to where it was";
}

TEST_F(NamedTweensTest, TablesItCannotReadAreRefusedNamingTheObjectAndTheWord) {
    struct Case {
        const char* what;
        TweenArgs args;
        bool scale;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown name", {{"x", 1}, {"tiem", 2}}, false, "unknown name \"tiem\""},
        {"number as a bool", {{"time", true}}, false, "\"time\" takes a number of seconds, not true"},
        {"bool as a number", {{"islocal", 1}}, false, "\"islocal\" takes true or false, not 1"},
        {"unknown ease", {{"easetype", "wobbly"}}, false, "\"easetype\" takes an ease type"},
        {"ease as a loop", {{"looptype", EaseType::spring}}, false, "\"looptype\" takes a loop type"},
        {"negative time", {{"time", -1}}, false, "not negative"},
        {"twice", {{"x", 1}, {"x", 2}}, false, "\"x\" is given twice"},
        {"scale has no space", {{"x", 2}, {"islocal", true}}, true, "unknown name \"islocal\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        SceneObject* o = engine.createObject("Cherry");
        Tween t = c.scale ? NamedTweens::scaleFrom(*o, c.args) : NamedTweens::moveFrom(*o, c.args);
        EXPECT_FALSE(t.active());
        EXPECT_EQ(o->position(), Vec3()) << "a refused from-tween does not jump either";
        EXPECT_EQ(o->localScale(), Vec3(1, 1, 1));
        EXPECT_TRUE(Log::contains(std::string(c.scale ? "scaleFrom" : "moveFrom") + " on 'Cherry': ", LogLevel::Error));
        EXPECT_TRUE(Log::contains(c.logged, LogLevel::Error))
            << (Log::entries().empty() ? "" : Log::entries().back().text);
        EXPECT_EQ(engine.tweens().count(), 0u);
    }
}

}  // namespace
}  // namespace engine
