// Components found by type, the list of components the frame step runs, and
// lists of the scene kept from frame to frame: base types find derived
// components, and the lists stay in step with components and objects added,
// removed, moved and destroyed in the middle of a frame and with a scene that
// unloads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/component.h"
#include "core/scene_lists.h"
#include "support/engine_fixture.h"

using engine::Component;
using engine::ComponentRef;
using engine::SceneObject;

namespace {

// Base, Derived and Other have no behaviour; they serve the lookup tests. A search for Base must
// find a Derived too, a search for Derived must not find a plain Base, and Other is related to
// neither.
struct Base : Component {
    static void bind(engine::Binder<Base>& b) { b.name("LookupBase"); }
};
struct Derived : Base {
    static void bind(engine::Binder<Derived>& b) { b.name("LookupDerived"); }
};
struct Other : Component {
    static void bind(engine::Binder<Other>& b) { b.name("LookupOther"); }
};

// Frame steps counted by label, so that a count can be read after its component is gone.
std::map<std::string, int>& updates() {
    // Shared by all tests in the process, so the fixture empties it. Reading with [] adds a
    // missing label with count 0, which matters to a test that compares the whole map.
    static std::map<std::string, int> counts;
    return counts;
}

struct Counter : Component {
    std::string label;
    void update() override { ++updates()[label]; }
    static void bind(engine::Binder<Counter>& b) {
        b.name("UpdateCounter");
        // Lets a scene file set the label, as the two scenes written by the tests below do.
        b.field("label", &Counter::label);
    }
};
// Its frame step is its base's.
struct InheritsUpdate : Counter {
    static void bind(engine::Binder<InheritsUpdate>& b) { b.name("InheritsUpdate"); }
};
// Its frame step cannot be named from outside the class.
class HiddenUpdate : public Component {
public:
    std::string label;
    static void bind(engine::Binder<HiddenUpdate>& b) { b.name("HiddenUpdate"); }

private:
    // Private here, yet a virtual call through Component still reaches it.
    void update() override { ++updates()[label]; }
};
// No frame step of its own, but a first frame.
struct StartOnly : Component {
    bool started = false;
    void start() override { started = true; }
    static void bind(engine::Binder<StartOnly>& b) { b.name("StartOnly"); }
};

// Does `act` on its first frame.
struct OnStart : Component {
    std::function<void()> act;
    void start() override {
        // Calling an empty std::function throws, so a component without an act does nothing.
        if (act) act();
    }
    static void bind(engine::Binder<OnStart>& b) { b.name("OnStart"); }
};

// Does `act` on its first frame step only.
struct OnFirstUpdate : Component {
    std::function<void(OnFirstUpdate&)> act;
    bool done = false;
    void update() override {
        // Counts each frame step, not just the one that runs `act`, so a test can see whether the
        // component went on stepping.
        ++updates()["actor"];
        if (!done && act) {
            // Set before the call, because `act` may remove this component or destroy its object;
            // no member is touched after it returns.
            done = true;
            act(*this);
        }
    }
    static void bind(engine::Binder<OnFirstUpdate>& b) { b.name("OnFirstUpdate"); }
};

// Registers the component types above, so that scene files can name them, and starts each test
// with no counts. Files made with write() are deleted when the test ends.
class ComponentListsTest : public testsupport::EngineTest {
protected:
    ComponentListsTest() {
        // The registry is global while this constructor runs for each test, so the same types are
        // added again every time.
        auto& r = engine::TypeRegistry::global();
        r.add<Base>();
        r.add<Derived>();
        r.add<Other>();
        r.add<Counter>();
        r.add<InheritsUpdate>();
        r.add<HiddenUpdate>();
        r.add<StartOnly>();
        r.add<OnFirstUpdate>();
        r.add<OnStart>();
        updates().clear();
    }
    ~ComponentListsTest() override {
        for (const auto& f : written_) std::filesystem::remove(f);
    }
    Counter* counter(SceneObject* o, const std::string& label) {
        auto* c = o->addComponent<Counter>();
        c->label = label;
        return c;
    }
    // Writes a scene file to the temporary directory and returns its path. The process id keeps
    // test processes running side by side apart: in process 1234, "lists-next.json" becomes
    // "sprinkle-1234-lists-next.json". The same name used twice in one test overwrites the first
    // file.
    std::string write(const std::string& name, const std::string& text) {
        const auto path =
            std::filesystem::temp_directory_path() / ("sprinkle-" + std::to_string(::getpid()) + "-" + name);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path) << text;
        written_.push_back(path);
        return path.string();
    }
    std::vector<std::filesystem::path> written_;
};

TEST_F(ComponentListsTest, ABaseTypeFindsDerivedComponentsInTheirOrder) {
    SceneObject* o = engine.createObject("O");
    auto* other = o->addComponent<Other>();
    auto* derived = o->addComponent<Derived>();
    auto* base = o->addComponent<Base>();
    SceneObject* plain = engine.createObject("Plain", o);
    auto* plainBase = plain->addComponent<Base>();

    // Passes over Other, which was added first, and stops at derived, which was added before base.
    EXPECT_EQ(o->getComponent<Base>(), derived);
    EXPECT_EQ(o->getComponents<Base>(), (std::vector<Base*>{derived, base}));
    EXPECT_EQ(o->getComponent<Derived>(), derived);
    EXPECT_EQ(o->getComponent<const Other>(), other);
    // Every component is a Component, so this gives the first one added.
    EXPECT_EQ(o->getComponent<Component>(), other);
    EXPECT_EQ(plain->getComponent<Derived>(), nullptr) << "a base is not its derived type";
    EXPECT_EQ(plain->getComponent<Other>(), nullptr);
    EXPECT_EQ(plain->getComponent<Base>(), plainBase);
    std::vector<Base*> visited;
    o->forEachComponent<Base>([&](Base& b) { visited.push_back(&b); });
    EXPECT_EQ(visited, (std::vector<Base*>{derived, base}));
    // The search includes the object itself: derived sits on O, not on its child. It does not go
    // up, so Plain finds nothing in its parent.
    EXPECT_EQ(o->getComponentInChildren<Derived>(), derived);
    EXPECT_EQ(plain->getComponentInChildren<Derived>(), nullptr);

    ComponentRef<Base> ref(derived);
    EXPECT_EQ(ref.get(), derived);
    o->removeComponent(derived);
    // The reference notices the removal by itself; the raw pointer `derived` is not used after
    // this point.
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->getComponent<Base>(), base) << "a removed component is not found, at once";
    EXPECT_EQ(o->getComponent<Derived>(), nullptr);
    EXPECT_EQ(o->getComponents<Base>(), (std::vector<Base*>{base}));
}

TEST_F(ComponentListsTest, EveryClassWithAFrameStepGetsItAndOthersStillStart) {
    SceneObject* o = engine.createObject("O");
    counter(o, "own");
    o->addComponent<InheritsUpdate>()->label = "inherited";
    o->addComponent<HiddenUpdate>()->label = "hidden";
    auto* startOnly = o->addComponent<StartOnly>();
    step(3);
    // Compares the whole map, so it also shows that no other label was counted.
    EXPECT_EQ(updates(), (std::map<std::string, int>{{"hidden", 3}, {"inherited", 3}, {"own", 3}}));
    EXPECT_TRUE(startOnly->started);
}

// Three ways to be hidden: by an inactive parent, by a disabled component, and by an object
// switched off during the very frame its start was due. In each the start is postponed, not lost.
TEST_F(ComponentListsTest, AFirstFrameWaitsForItsObjectToShowHoweverItWasHidden) {
    SceneObject* panel = engine.createObject("Panel");
    SceneObject* button = engine.createObject("Button", panel);
    auto* inPanel = button->addComponent<StartOnly>();
    panel->setActive(false);
    auto* disabled = engine.createObject("Idle")->addComponent<StartOnly>();
    disabled->setEnabled(false);
    // Another's first frame hides an object whose own first frame is due in the same frame.
    SceneObject* hiddenByAnother = engine.createObject("Late");
    // Late is created before Hider, but its StartOnly is added after this OnStart. If it started
    // first, late->started would already be true and the case would test nothing.
    engine.createObject("Hider")->addComponent<OnStart>()->act = [&] { hiddenByAnother->setActive(false); };
    auto* late = hiddenByAnother->addComponent<StartOnly>();
    step(5);
    EXPECT_FALSE(inPanel->started);
    EXPECT_FALSE(disabled->started);
    EXPECT_FALSE(late->started);

    // Only the button's start is released by this; Idle stays disabled and goes on waiting.
    panel->setActive(true);
    step();
    EXPECT_TRUE(inPanel->started);
    EXPECT_FALSE(disabled->started);
    disabled->setEnabled(true);
    step();
    EXPECT_TRUE(disabled->started);
    hiddenByAnother->setActive(true);
    step();
    EXPECT_TRUE(late->started) << "hidden before its first frame, it has it once shown";
}

TEST_F(ComponentListsTest, AComponentAddedDuringAnUpdateStepsFromTheNextFrame) {
    SceneObject* o = engine.createObject("O");
    Counter* added = nullptr;
    o->addComponent<OnFirstUpdate>()->act = [&](OnFirstUpdate& self) { added = counter(&self.object(), "added"); };
    step();
    ASSERT_NE(added, nullptr);
    // The component exists but was added while the frame was stepping, so it has no step yet; the
    // two frames that follow give exactly 2.
    EXPECT_EQ(updates()["added"], 0);
    step(2);
    EXPECT_EQ(updates()["added"], 2);
}

TEST_F(ComponentListsTest, AComponentRemovedDuringItsOwnUpdateStopsAndTheRestGoOn) {
    SceneObject* o = engine.createObject("O");
    // The component is removed while its own update is still running. The counter behind it must
    // get all three steps, which it would not if the removal made the loop skip the next entry.
    o->addComponent<OnFirstUpdate>()->act = [](OnFirstUpdate& self) { self.object().removeComponent(&self); };
    counter(o, "after");
    step(3);
    EXPECT_EQ(updates()["actor"], 1);
    EXPECT_EQ(updates()["after"], 3);
    EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(ComponentListsTest, AnObjectDestroyedWhileTheFrameStepsGetsNoFurtherSteps) {
    SceneObject* first = engine.createObject("First");
    SceneObject* victim = engine.createObject("Victim");
    SceneObject* bystander = engine.createObject("Bystander");
    // First was created and given its component before the victim, so the destruction comes before
    // the victim's turn and its count stays 0.
    first->addComponent<OnFirstUpdate>()->act = [victim](OnFirstUpdate&) { victim->destroy(); };
    counter(victim, "victim");
    counter(bystander, "bystander");
    // Destroyed before its turn in the frame: no step that frame, none after.
    step(3);
    EXPECT_EQ(updates()["victim"], 0);
    EXPECT_EQ(updates()["bystander"], 3);
    EXPECT_EQ(engine.find("Victim"), nullptr);

    // Destroyed after its turn: that frame's step stands, then no more.
    SceneObject* late = engine.createObject("Late");
    // The counter is added before the actor that destroys their object, so it steps once in that
    // frame: 1. The bystander has 3 + 3 = 6 by then.
    counter(late, "late");
    late->addComponent<OnFirstUpdate>()->act = [](OnFirstUpdate& self) { self.object().destroy(); };
    step(3);
    EXPECT_EQ(updates()["late"], 1);
    EXPECT_EQ(updates()["bystander"], 6);
}

TEST_F(ComponentListsTest, ASceneUnloadTakesItsComponentsOutAndPersistentOnesGoOn) {
    SceneObject* kept = engine.createObject("Kept");
    kept->markPersistent();
    counter(kept, "persistent");
    counter(engine.createObject("Kitchen"), "old scene");
    SceneObject* hidden = engine.createObject("Hidden");
    counter(hidden, "old hidden");
    // Hidden before any frame has run, so its count must be 0 even though it belongs to the scene
    // that unloads.
    hidden->setActive(false);
    step(2);
    const std::string next = write("lists-next.json", R"({ "objects": [ { "name": "Garden", "components": [
                                        { "type": "UpdateCounter", "label": "new scene" } ] } ] })");
    ASSERT_TRUE(engine.loadSceneFile(next));
    step();  // the change at the end of this frame; the new scene's first frame is the next
    step(2);
    // The frame that ends with the change still steps the old scene: 2 + 1 = 3. The persistent
    // counter runs through all of it, 2 + 1 + 2 = 5, and the new scene gets the last 2.
    EXPECT_EQ(updates()["old scene"], 3);
    EXPECT_EQ(updates()["old hidden"], 0);
    EXPECT_EQ(updates()["persistent"], 5);
    EXPECT_EQ(updates()["new scene"], 2);
    EXPECT_EQ(engine.find("Kitchen"), nullptr);
}

// One list object is kept through the whole test and asked again after each change, so an order or
// entry left over from an earlier call would show. The expected labels are a depth-first walk: an
// object's own components as added, then its children in sibling order.
TEST_F(ComponentListsTest, ASceneOrderListFollowsTheTreeAndItsComponents) {
    engine::ComponentsInSceneOrder<Counter> list;
    // What the list holds, and of that what a walk of the live scene would find.
    auto labels = [&](bool liveOnly) {
        std::vector<std::string> out;
        for (Counter* c : list.get(engine))
            if (!liveOnly || (!c->removed() && !c->object().destroyed())) out.push_back(c->label);
        return out;
    };
    using Labels = std::vector<std::string>;
    SceneObject* a = engine.createObject("A");
    SceneObject* b = engine.createObject("B");
    SceneObject* a1 = engine.createObject("A1", a);
    // Counters are added to B before A, so an order by creation would fail the first check.
    counter(b, "b");
    counter(a, "a");
    a1->addComponent<InheritsUpdate>()->label = "a1 derived";
    SceneObject* hidden = engine.createObject("Hidden", a);
    counter(hidden, "hidden");
    hidden->setActive(false);
    counter(a1, "a1")->setEnabled(false);
    EXPECT_EQ(labels(false), (Labels{"a", "a1 derived", "a1", "hidden", "b"}))
        << "depth first, hidden and disabled ones too, derived types with their base";

    // B now follows A1's own components and comes before Hidden, A1's next sibling.
    b->setParent(a1);
    EXPECT_EQ(labels(false), (Labels{"a", "a1 derived", "a1", "b", "hidden"}));
    hidden->setAsFirstSibling();
    EXPECT_EQ(labels(false), (Labels{"a", "hidden", "a1 derived", "a1", "b"}));
    // Two moves that cancel out: Hidden goes behind A1, then A1 goes behind Hidden, and the labels
    // must be the same as before.
    hidden->setAsLastSibling();
    a1->setAsLastSibling();
    EXPECT_EQ(labels(false), (Labels{"a", "hidden", "a1 derived", "a1", "b"}));
    b->setParent(hidden);
    EXPECT_EQ(labels(false), (Labels{"a", "hidden", "b", "a1 derived", "a1"}));
    b->setParent(a1);
    EXPECT_EQ(labels(false), (Labels{"a", "hidden", "a1 derived", "a1", "b"}));

    // Changes in the middle of a frame: removed components leave at once, destroyed
    // objects stay, marked, until the frame's end; new ones join at once.
    Counter* gone = nullptr;
    a->addComponent<OnFirstUpdate>()->act = [&](OnFirstUpdate&) {
        a1->removeComponent(a1->getComponent<InheritsUpdate>());
        hidden->destroy();
        counter(engine.createObject("C"), "c");
        gone = counter(a, "a again");
        // Added and removed within the same step, so "a again" must not show up in either list
        // below.
        a->removeComponent(gone);
        // The two differ by "hidden" alone: its object is destroyed but stays in the list until
        // the frame ends, so whoever walks the list in mid-frame has to check for that.
        EXPECT_EQ(labels(false), (Labels{"a", "hidden", "a1", "b", "c"}));
        EXPECT_EQ(labels(true), (Labels{"a", "a1", "b", "c"}));
    };
    step();
    // Shows that the act ran, and with it the checks inside it; the pointer is only compared, as
    // its component is gone.
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(labels(false), (Labels{"a", "a1", "b", "c"}));

    // A child lent by a persistent object goes home when its borrower goes.
    SceneObject* home = engine.createObject("Home");
    home->markPersistent();
    counter(home, "home");
    SceneObject* lent = engine.createObject("Lent", home);
    counter(lent, "lent");
    // Lent now hangs under B, itself under A1, so it is listed there and not after "home".
    lent->setParent(b);
    EXPECT_EQ(labels(false), (Labels{"a", "a1", "b", "lent", "c", "home"}));
    b->destroy();
    step();
    // B is gone at the frame's end, but Lent survives it and is listed under Home again.
    EXPECT_EQ(labels(false), (Labels{"a", "a1", "c", "home", "lent"}));

    const std::string next = write("lists-order.json", R"({ "objects": [ { "name": "Garden", "components": [
                                      { "type": "UpdateCounter", "label": "garden" } ] } ] })");
    // Swaps the scene at once, with no frame in between, so the list must be right on the very
    // next call.
    engine.loadSceneNow(next);
    EXPECT_EQ(labels(false), (Labels{"home", "lent", "garden"})) << "the scene unloaded; the persistent object stays";
}

}  // namespace
