// Trigger contacts and the pointer over colliders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/physics/collider.h"
#include "runtime/physics/physics.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace {

using engine::BoxCollider;
using engine::CircleCollider;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testsupport::Probe;

// Records the names of the objects whose triggers entered its own.
struct ContactProbe : engine::Component {
    std::vector<std::string> entered;
    bool destroyOther = false;
    std::vector<std::string>* all = nullptr;  // every probe's, in the order they came: "Receiver<Other"
    void onTriggerEnter(engine::Collider& other) override {
        entered.push_back(other.object().name());
        if (all) all->push_back(object().name() + "<" + other.object().name());
        if (destroyOther) other.object().destroy();
    }
    static void bind(engine::Binder<ContactProbe>& b) { b.name("ContactProbe"); }
};

// Counts drags and releases into counters the test owns.
struct DragTally : engine::Component {
    int* drags = nullptr;
    int* ups = nullptr;
    void onPointerDrag() override { ++*drags; }
    void onPointerUp() override { ++*ups; }
    static void bind(engine::Binder<DragTally>& b) { b.name("DragTally"); }
};

class PhysicsTest : public testsupport::EngineTest {
protected:
    PhysicsTest() {
        testsupport::registerProbes();
        engine::TypeRegistry::global().add<ContactProbe>();
        engine::TypeRegistry::global().add<DragTally>();
    }

    SceneObject* box(const char* name, Vec3 at, Vec2 size = {1, 1}) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(at);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }
    SceneObject* circle(const char* name, Vec3 at, float radius = 0.5f) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(at);
        o->addComponent<CircleCollider>()->radius = radius;
        return o;
    }
};

TEST_F(PhysicsTest, EnterComesOncePerNewOverlapToBothObjects) {
    SceneObject* bowl = box("Bowl", {0, 0, 0}, {2, 1});
    SceneObject* egg = circle("Egg", {5, 0, 0});
    auto* bowlSees = bowl->addComponent<ContactProbe>();
    auto* eggSees = egg->addComponent<ContactProbe>();
    step();
    EXPECT_TRUE(bowlSees->entered.empty());

    egg->setPosition({1.2f, 0, 0});  // circle reaches 0.2 into the box
    step(5);
    EXPECT_EQ(bowlSees->entered, std::vector<std::string>{"Egg"});
    EXPECT_EQ(eggSees->entered, std::vector<std::string>{"Bowl"});

    egg->setPosition({3, 0, 0});
    step();
    egg->setPosition({0, 0, 0});
    step(3);
    EXPECT_EQ(bowlSees->entered.size(), 2u) << "leaving and coming back is a new overlap";

    egg->getComponent<CircleCollider>()->setEnabled(false);
    step();
    egg->getComponent<CircleCollider>()->setEnabled(true);
    step();
    EXPECT_EQ(bowlSees->entered.size(), 3u) << "a disabled collider forgets its overlaps";

    egg->setActive(false);
    step();
    egg->setActive(true);
    step();
    EXPECT_EQ(bowlSees->entered.size(), 4u) << "so does a hidden object";

    engine.physics().forget(*egg->getComponent<CircleCollider>());
    step(3);
    EXPECT_EQ(bowlSees->entered.size(), 5u) << "a forgotten overlap that goes on enters again, once, at rest";
    EXPECT_EQ(eggSees->entered.size(), 5u);
}

// Colliders at rest keep what they touch from frame to frame without being
// tested again: any change to what places or shapes them, not only a move of
// their own object, must still reach the contacts.
TEST_F(PhysicsTest, ARestingPairEntersOnceAndEveryChangeThatBringsThemTogetherCounts) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& parent, SceneObject& bowl, SceneObject& egg)> change;
    };
    // The bowl, a 1 x 3 box under a parent, at the origin; the egg (radius 0.5)
    // resting at x = 1.8, 0.8 from it.
    const Case cases[] = {
        {"the egg moves in",
         [](SceneObject&, SceneObject&, SceneObject& e) {
             e.setPosition({0.9f, 0, 0});
         }},
        {"the bowl's parent moves",
         [](SceneObject& p, SceneObject&, SceneObject&) {
             p.setPosition({1.5f, 0, 0});
         }},
        {"the bowl's parent grows",
         [](SceneObject& p, SceneObject&, SceneObject&) {
             p.setLocalScale({4, 1, 1});
         }},
        {"the bowl turns towards it",
         [](SceneObject&, SceneObject& b, SceneObject&) {
             b.setLocalRotation({0, 0, 90});
         }},
        {"the bowl's box grows",
         [](SceneObject&, SceneObject& b, SceneObject&) {
             b.getComponent<BoxCollider>()->size = {3.5f, 3};
         }},
        {"the bowl's box moves off its centre",
         [](SceneObject&, SceneObject& b, SceneObject&) {
             b.getComponent<BoxCollider>()->offset = {1, 0};
         }},
        {"the egg's radius grows",
         [](SceneObject&, SceneObject&, SceneObject& e) { e.getComponent<CircleCollider>()->radius = 1.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine fresh;
        engine::Harness frames{fresh};
        SceneObject* parent = fresh.createObject("Parent");
        SceneObject* bowl = fresh.createObject("Bowl", parent);
        bowl->addComponent<BoxCollider>()->size = {1, 3};
        auto* sees = bowl->addComponent<ContactProbe>();
        SceneObject* egg = fresh.createObject("Egg");
        egg->setPosition({1.8f, 0, 0});
        egg->addComponent<CircleCollider>()->radius = 0.5f;
        frames.step(3);
        ASSERT_TRUE(sees->entered.empty());
        c.change(*parent, *bowl, *egg);
        frames.step(3);
        EXPECT_EQ(sees->entered, std::vector<std::string>{"Egg"})
            << "one enter, and none more while they rest together";
    }
    // A pair at rest that stops being a trigger pair, and becomes one again, touches again.
    engine::Engine fresh;
    engine::Harness frames{fresh};
    SceneObject* bowl = fresh.createObject("Bowl");
    bowl->addComponent<BoxCollider>()->isTrigger = false;
    auto* sees = bowl->addComponent<ContactProbe>();
    SceneObject* egg = fresh.createObject("Egg");
    egg->addComponent<CircleCollider>()->isTrigger = false;
    frames.step(2);
    EXPECT_TRUE(sees->entered.empty()) << "solid against solid: no trigger";
    egg->getComponent<CircleCollider>()->isTrigger = true;
    frames.step(2);
    EXPECT_EQ(sees->entered, std::vector<std::string>{"Egg"});
}

// Only what moved is tested again: several moving at once into one another and
// into ones at rest enter once a pair, in scene order, and a pair that stays
// together while one of them moves does not enter again.
TEST_F(PhysicsTest, SeveralMovingAtOnceEnterOnceAPairInSceneOrder) {
    std::vector<std::string> log;
    auto probed = [&](SceneObject* o) {
        o->addComponent<ContactProbe>()->all = &log;
        return o;
    };
    SceneObject* rest = probed(box("Rest", {0, 0, 0}));
    SceneObject* left = probed(circle("Left", {-5, 0, 0}));
    SceneObject* right = probed(circle("Right", {5, 0, 0}));
    probed(box("Far", {0, 5, 0}));
    step(2);
    ASSERT_TRUE(log.empty());
    left->setPosition({-0.3f, 0, 0});  // both into the box and into each other
    right->setPosition({0.3f, 0, 0});
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"Rest<Left", "Left<Rest", "Rest<Right", "Right<Rest", "Left<Right",
                                             "Right<Left"}));
    log.clear();
    right->setPosition({0.4f, 0, 0});  // still on both
    step(3);
    EXPECT_TRUE(log.empty()) << "moving while touching is no new enter";
    right->setPosition({5, 0, 0});
    step();
    right->setPosition({0.4f, 0, 0});
    rest->setPosition({0, 0.1f, 0});
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"Rest<Right", "Right<Rest", "Left<Right", "Right<Left"}))
        << "back onto both, in scene order; the box and the left one never parted";
}

TEST_F(PhysicsTest, CollidersFollowRotationScaleAndParents) {
    struct Case {
        const char* what;
        Vec3 eggAt;
        float bowlTurn;
        Vec3 parentScale;
        bool touches;
    };
    // A 4 x 0.4 bar at the origin (under a parent) and a circle of radius 0.3.
    const Case cases[] = {
        {"beyond the bar's end", {2.5f, 0, 0}, 0, {1, 1, 1}, false},
        {"over the bar's end", {1.9f, 0, 0}, 0, {1, 1, 1}, true},
        {"above the unturned bar", {0, 1.5f, 0}, 0, {1, 1, 1}, false},
        {"above the bar turned upright", {0, 1.5f, 0}, 90, {1, 1, 1}, true},
        {"beyond the bar's end, parent scaled up", {2.5f, 0, 0}, 0, {2, 1, 1}, true},
        {"over the end, parent scaled down", {1.9f, 0, 0}, 0, {0.5f, 1, 1}, false},
    };
    for (const Case& c : cases) {
        engine::Engine fresh;
        SceneObject* parent = fresh.createObject("Parent");
        parent->setLocalScale(c.parentScale);
        SceneObject* bar = fresh.createObject("Bar");
        bar->setParent(parent, false);
        bar->setLocalRotation({0, 0, c.bowlTurn});
        bar->addComponent<BoxCollider>()->size = {4, 0.4f};
        SceneObject* egg = fresh.createObject("Egg");
        egg->setPosition(c.eggAt);
        egg->addComponent<CircleCollider>()->radius = 0.3f;
        EXPECT_EQ(fresh.physics().overlaps(*bar->getComponent<BoxCollider>(), *egg->getComponent<CircleCollider>()),
                  c.touches)
            << c.what;
    }
}

TEST_F(PhysicsTest, ReceiverMayDestroyTheOtherObject) {
    SceneObject* oven = box("Oven", {0, 0, 0});
    auto* sees = oven->addComponent<ContactProbe>();
    sees->destroyOther = true;
    SceneObject* a = circle("A", {0.2f, 0, 0});
    engine::ObjectRef aRef(a);
    step(2);
    EXPECT_EQ(sees->entered, std::vector<std::string>{"A"});
    EXPECT_FALSE(aRef) << "destroyed at the end of the frame";
}

TEST_F(PhysicsTest, PointerGoesToTheTopmostEnabledCollider) {
    SceneObject* under = box("Under", {0, 0, 0}, {2, 2});
    SceneObject* over = box("Over", {0, 0, 0}, {2, 2});  // later in the scene: drawn on top
    auto* underProbe = under->addComponent<Probe>();
    auto* overProbe = over->addComponent<Probe>();
    step();

    EXPECT_EQ(engine.physics().pick({0.5f, 0.5f}), over->getComponent<BoxCollider>());
    EXPECT_EQ(engine.physics().pick({3, 3}), nullptr);

    harness.press({0.5f, 0.5f});
    harness.step(3);
    harness.release();
    harness.step();
    EXPECT_EQ(overProbe->countOf("down"), 1);
    EXPECT_EQ(overProbe->countOf("drag"), 2) << "every held frame after the press frame";
    EXPECT_EQ(overProbe->countOf("up"), 1);
    EXPECT_EQ(underProbe->countOf("down"), 0);

    over->getComponent<BoxCollider>()->setEnabled(false);
    harness.press({0.5f, 0.5f});
    harness.step();
    EXPECT_EQ(underProbe->countOf("down"), 1) << "a disabled collider takes no pointer";
}

TEST_F(PhysicsTest, RemovingTheDraggingComponentEndsTheDragAtOnce) {
    SceneObject* dough = box("Dough", {0, 0, 0});
    auto* tally = dough->addComponent<DragTally>();
    int drags = 0, ups = 0;  // outlive the component, which is freed at the frame's end
    tally->drags = &drags;
    tally->ups = &ups;
    harness.press({0, 0});
    harness.step(2);
    ASSERT_EQ(drags, 1);
    dough->removeComponent(tally);
    harness.moveTo({1, 0});
    harness.step(3);
    harness.release();
    harness.step();
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(ups, 0);
}

}  // namespace
