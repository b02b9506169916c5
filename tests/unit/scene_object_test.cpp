// The object model: transforms, activity and the moments it drives, component
// removal, deferred destruction and generation-checked handles.
#include <gtest/gtest.h>

#include <functional>

#include "core/component.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;
using testsupport::Probe;

namespace {

class SceneObjectTest : public testsupport::EngineTest {
protected:
    SceneObjectTest() { testsupport::registerProbes(); }
};

// Turning by an angle goes through float sines and cosines, so positions are compared within 1e-4
// and not exactly.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SceneObjectTest, WorldTransformComposesThroughRotatedScaledParents) {
    SceneObject* parent = engine.createObject("Parent");
    parent->setLocalPosition({1, 2, 1});
    parent->setLocalRotation({0, 0, 90});
    parent->setLocalScale({2, 2, 1});
    SceneObject* child = engine.createObject("Child", parent);
    child->setLocalPosition({1, 0, 0.5f});

    expectNear(child->position(), {1, 4, 1.5f});  // (1,0) scaled 2, turned 90°, moved (1,2)
    EXPECT_NEAR(child->rotationZ(), 90, 1e-3f);
    expectNear(child->lossyScale(), {2, 2, 1});

    // Setting a world position has to undo the parent's move, turn and scale. Here the local
    // position becomes (-1, 0.5, -1): doubled it is (-2, 1), turned 90° it is (-1, -2), and the
    // parent's (1, 2) brings it back to the origin.
    child->setPosition({0, 0, 0});
    expectNear(child->position(), {0, 0, 0});
}

TEST_F(SceneObjectTest, ReparentingKeepsTheWorldTransform) {
    SceneObject* a = engine.createObject("A");
    a->setLocalPosition({3, -1, 0});
    a->setLocalRotation({0, 0, 30});
    SceneObject* target = engine.createObject("Target");
    target->setLocalPosition({-2, 5, 0});
    target->setLocalRotation({0, 0, -45});
    // The uneven scale and the different angle make the conversion to local values matter.
    // Position and angle are compared afterwards, the scale is not.
    target->setLocalScale({0.5f, 2, 1});
    const Vec3 before = a->position();

    a->setParent(target);
    expectNear(a->position(), before);
    EXPECT_NEAR(a->rotationZ(), 30, 1e-3f);
    EXPECT_EQ(target->child(0), a);

    // A null parent puts the object back at the top level, and the world place must survive this
    // direction too.
    a->setParent(nullptr);
    expectNear(a->position(), before);
}

TEST_F(SceneObjectTest, AWorldPositionReadOnceFollowsEveryLaterMove) {
    // Each case reads the grandchild's world position (filling the kept matrices),
    // changes something above or on it, and reads again.
    struct Case {
        const char* what;
        std::function<void(SceneObject& top, SceneObject& mid, SceneObject& leaf, SceneObject& other)> change;
        Vec3 expected;
    };
    // Before any change the leaf lies at (1, 1, 0): the middle's (1, 0) plus its own (0, 1). In
    // the last case the middle keeps its local (1, 0) under an object at (-2, 0), so it lands at
    // (-1, 0) and the leaf at (-1, 1).
    const Case cases[] = {
        {"the top moves",
         [](auto& top, auto&, auto&, auto&) {
             top.setLocalPosition({5, 0, 0});
         },
         {6, 1, 0}},
        {"the middle turns",
         [](auto&, auto& mid, auto&, auto&) {
             // The leaf's local (0, 1) turns into (-1, 0), which cancels the middle's (1, 0).
             mid.setLocalRotation({0, 0, 90});
         },
         {0, 0, 0}},
        {"the top grows",
         [](auto& top, auto&, auto&, auto&) {
             top.setLocalScale({2, 2, 1});
         },
         {2, 2, 0}},
        {"the leaf moves in world space",
         [](auto&, auto&, auto& leaf, auto&) {
             leaf.setPosition({3, 3, 0});
         },
         {3, 3, 0}},
        {"the middle goes under another, keeping its place",
         [](auto&, auto& mid, auto&, auto& other) {
             // Keeping its place, the middle at world (1, 0) gets the local position (3, 0) under
             // an object at (-2, 0). Moving that object to (0, 10) then puts the leaf at (3, 11).
             mid.setParent(&other, true);
             other.setLocalPosition({0, 10, 0});  // the middle now sits 3 to the right of it
         },
         {3, 11, 0}},
        {"the middle goes under another, keeping its local place",
         [](auto&, auto& mid, auto&, auto& other) { mid.setParent(&other, false); },
         {-1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* top = engine.createObject("Top");
        SceneObject* mid = engine.createObject("Mid", top);
        mid->setLocalPosition({1, 0, 0});
        SceneObject* leaf = engine.createObject("Leaf", mid);
        leaf->setLocalPosition({0, 1, 0});
        SceneObject* other = engine.createObject("Other");
        other->setLocalPosition({-2, 0, 0});
        // This read is more than a check of the setup: it fills the kept matrices, and without it
        // a change that failed to mark them stale would go unnoticed.
        expectNear(leaf->position(), {1, 1, 0});
        c.change(*top, *mid, *leaf, *other);
        expectNear(leaf->position(), c.expected);
        // Two cases move the middle under the other object, so both roots must go to clear the
        // whole tree. The step carries out the deferred destruction before the next case builds
        // its own objects.
        top->destroy();
        other->destroy();
        step();
    }
}

TEST_F(SceneObjectTest, SiblingsMoveFirstAndLast) {
    SceneObject* p = engine.createObject("P");
    SceneObject* a = engine.createObject("a", p);
    SceneObject* b = engine.createObject("b", p);
    SceneObject* c = engine.createObject("c", p);
    // Moving one sibling must leave the order of the rest as it was, which is why the whole list
    // is compared.
    c->setAsFirstSibling();
    EXPECT_EQ(p->children(), (std::vector<SceneObject*>{c, a, b}));
    c->setAsLastSibling();
    EXPECT_EQ(p->children(), (std::vector<SceneObject*>{a, b, c}));
    EXPECT_EQ(a->siblingIndex(), 0);
}

TEST_F(SceneObjectTest, ActivityDrivesWakeEnableAndFrames) {
    SceneObject* parent = engine.createObject("Parent");
    SceneObject* child = engine.createObject("Child", parent);
    // The parent is hidden before the probe is added, so adding it finds an inactive hierarchy
    // although the child's own flag is on.
    parent->setActive(false);
    auto* probe = child->addComponent<Probe>();
    EXPECT_TRUE(probe->moments.empty()) << "no wake while the parent is hidden";
    step(2);
    EXPECT_TRUE(probe->moments.empty());

    parent->setActive(true);
    // Waking and enabling happen inside setActive, before any frame is stepped. The start moment
    // waits for the first frame and comes ahead of that frame's update.
    EXPECT_EQ(probe->moments, (std::vector<std::string>{"awake", "enable"}));
    step(2);
    EXPECT_EQ(probe->moments, (std::vector<std::string>{"awake", "enable", "start", "update", "update"}));

    // Hiding and showing again repeats only disable and enable: waking and starting happen once in
    // a component's life.
    parent->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(probe->countOf("awake"), 1);
    EXPECT_EQ(probe->countOf("enable"), 2);
    EXPECT_EQ(probe->countOf("disable"), 1);
    EXPECT_EQ(probe->countOf("start"), 1);
    // Toggling the parent never writes the child's own flag. The reverse holds below: a child
    // hidden by its own flag stays hidden when the parent returns.
    EXPECT_TRUE(child->activeSelf());

    child->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(false);
    parent->setActive(true);
    EXPECT_FALSE(child->activeInHierarchy()) << "its own flag still hides it";
}

TEST_F(SceneObjectTest, DisabledComponentGetsNoMoments) {
    SceneObject* o = engine.createObject("O");
    auto* probe = o->addComponent<Probe>();
    probe->setEnabled(false);
    // Adding the probe to an active object has already recorded moments, so they are dropped to
    // leave only what comes while it is disabled.
    probe->moments.clear();
    step(3);
    EXPECT_TRUE(probe->moments.empty());
    probe->setEnabled(true);
    step();
    // Start was still owed because the probe was disabled before its first frame. There is no
    // second awake in the list.
    EXPECT_EQ(probe->moments, (std::vector<std::string>{"enable", "start", "update"}));
}

TEST_F(SceneObjectTest, RemovedComponentStopsAtOnceAndIsFreedAtFrameEnd) {
    SceneObject* o = engine.createObject("O");
    auto* probe = o->addComponent<Probe>();
    step();
    engine::ComponentRef<Probe> ref(probe);
    o->removeComponent(probe);
    EXPECT_EQ(o->getComponent<Probe>(), nullptr);
    EXPECT_FALSE(ref) << "a reference to a removed component is empty at once";
    // The probe may still be read here because its memory lasts until the frame ends. After the
    // step below the pointer must not be used.
    EXPECT_EQ(probe->moments.back(), "destroy");
    step(2);
    EXPECT_EQ(o->components().size(), 0u);
}

TEST_F(SceneObjectTest, AReferenceUsedEveryFrameFollowsItsComponentThroughChanges) {
    SceneObject* o = engine.createObject("O");
    auto* first = o->addComponent<Probe>();
    auto* kept = o->addComponent<Probe>();
    // Both references are made before the list grows, so any position they remember is put to the
    // test by the additions and the removal that follow.
    engine::ComponentRef<Probe> ref(kept), other(first);
    ASSERT_EQ(ref.get(), kept);
    for (int i = 0; i < 20; ++i) o->addComponent<Probe>();  // the list grows and moves
    EXPECT_EQ(ref.get(), kept);
    o->removeComponent(first);  // a neighbour leaves, then its memory goes
    EXPECT_EQ(ref.get(), kept);
    EXPECT_FALSE(other);
    // The frame's end frees the removed neighbour. The kept reference must resolve both before and
    // after that.
    step();
    EXPECT_EQ(ref.get(), kept);
    EXPECT_FALSE(other);
    // The copy is taken from a reference that has already found its component, so it must not
    // carry a remembered answer past the removal.
    const engine::ComponentRef<Probe> copy = ref;
    o->removeComponent(kept);
    EXPECT_FALSE(ref) << "removed: empty at once, though found a moment ago";
    EXPECT_FALSE(copy);
    // The step frees the old component first, which is what lets the next one land at the same
    // address.
    step();
    auto* again = o->addComponent<Probe>();  // may take the freed memory
    EXPECT_FALSE(ref) << "a new component is not the one referred to, wherever it lies";
    engine::ComponentRef<Probe> onIt(again);
    ASSERT_EQ(onIt.get(), again);
    o->destroy();
    step();
    EXPECT_FALSE(onIt) << "its object went";
}

// Two engines at once (a tool beside the game, a test beside another): the
// first object of each has the same handle, and a reference answers with the
// object of the engine it was made in, whichever engine came last.
TEST_F(SceneObjectTest, AReferenceResolvesThroughTheEngineOfItsObject) {
    SceneObject* mine = engine.createObject("Mine");
    const engine::ComponentRef<Probe> probe = mine->addComponent<Probe>();
    const ObjectRef ref(mine);
    engine::Engine other;
    SceneObject* theirs = other.createObject("Theirs");
    theirs->addComponent<Probe>();
    // If the handles differed, a lookup in the wrong engine would fail by itself and the test
    // would prove nothing.
    ASSERT_EQ(theirs->handle(), mine->handle()) << "the case this guards: one handle in both engines";
    EXPECT_EQ(ref.get(), mine);
    EXPECT_EQ(probe.object(), mine);
    EXPECT_EQ(probe.get(), mine->getComponent<Probe>());
    mine->destroy();
    step();
    // The other engine still has a live object under this same handle, so a lookup there would
    // return that object and not null.
    EXPECT_EQ(ref.get(), nullptr) << "gone from its own engine, it is gone";
    EXPECT_FALSE(probe);
    EXPECT_EQ(ObjectRef(theirs).get(), theirs);
}

TEST_F(SceneObjectTest, DestructionIsDeferredAndHandlesGoStale) {
    SceneObject* parent = engine.createObject("Parent");
    SceneObject* child = engine.createObject("Kid", parent);
    auto* probe = child->addComponent<Probe>();
    ObjectRef parentRef(parent), childRef(child);

    parent->destroy();
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_EQ(engine.find("Parent"), nullptr) << "but no longer found by name";
    step();
    // The child was never destroyed by name: it goes with its parent, and both handles go stale in
    // the same step.
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    (void)probe;

    // A new object may reuse the slot; the old handle must not resolve to it.
    SceneObject* fresh = engine.createObject("Fresh");
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(ObjectRef(fresh));
}

TEST_F(SceneObjectTest, FindReturnsOnlyActiveObjects) {
    SceneObject* shown = engine.createObject("Egg");
    SceneObject* hidden = engine.createObject("Egg");
    hidden->setActive(false);
    EXPECT_EQ(engine.find("Egg"), shown);
    shown->setActive(false);
    EXPECT_EQ(engine.find("Egg"), nullptr);
    // Unlike find, findAll counts hidden objects as well, so both are listed though neither is
    // active.
    EXPECT_EQ(engine.findAll("Egg").size(), 2u);
}

TEST_F(SceneObjectTest, MomentsMayDestroyAndCreateWhileTheFrameRuns) {
    // A component that destroys its object and makes a new one on its first frame.
    struct Replacer : engine::Component {
        // The object stays valid for the rest of this method because destruction waits for the
        // frame's end, so the engine can still be reached through it on the next line.
        void start() override {
            object().destroy();
            engine().createObject("Replacement")->addComponent<Probe>();
        }
        static void bind(engine::Binder<Replacer>& b) { b.name("Replacer"); }
    };
    // The type is local to this test, so it is registered here before a component of it is added.
    engine::TypeRegistry::global().add<Replacer>();
    engine.createObject("Old")->addComponent<Replacer>();
    step(3);
    EXPECT_EQ(engine.find("Old"), nullptr);
    ASSERT_NE(engine.find("Replacement"), nullptr);
    auto* p = engine.find("Replacement")->getComponent<Probe>();
    EXPECT_EQ(p->countOf("start"), 1);
    // The number of updates is left open, since it depends on whether a component made during a
    // frame joins that same frame.
    EXPECT_GE(p->countOf("update"), 1);
}

}  // namespace
