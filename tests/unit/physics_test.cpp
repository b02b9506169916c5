// Trigger contacts and the pointer over colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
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
    void onTriggerEnter(engine::Collider& other) override {
        entered.push_back(other.object().name());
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
