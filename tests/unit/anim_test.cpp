// Clips, the clip player and the animator: curves written at the right values,
// events fired once per pass, controls, freezing, state changes, bad data and
// objects that go away under a running clip.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/checkout_paths.h"
#include "game/game_types.h"
#include "runtime/anim/animation.h"
#include "runtime/anim/animation_system.h"
#include "runtime/anim/animator.h"
#include "runtime/anim/animator_controller.h"
#include "runtime/anim/clip.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "core/type_registry.h"
#include "runtime/platform_types.h"
#include "runtime/tween/tween_engine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// What the test components heard, as "object:operation argument", in order. It
// outlives the components, so a destroyed object's last words can be read.
std::vector<std::string> g_heard;

// A component with one field of each kind a clip can drive, and operations for
// clip events, some of which pull the rug from under the running clip.
class Lamp : public Component {
public:
    float glow = 0;
    Color tint = Color::white();
    bool lit = false;
    AssetRef sprite;
    int count = 0;

    void Ring() { hear("Ring"); }
    void Note(int n) { hear(fmt::format("Note {}", n)); }
    void Say(std::string s) { hear("Say " + s); }
    void Weigh(float f) { hear(fmt::format("Weigh {}", f)); }
    void Vanish() {
        hear("Vanish");
        object().destroy();
    }
    void Drop() {
        hear("Drop");
        object().removeComponent<Animation>();
    }
    void Halt() {
        hear("Halt");
        object().getComponent<Animation>()->stop();
    }
    void Rest() {
        hear("Rest");
        object().getComponent<Animation>()->setEnabled(false);
    }
    // On the object named "Later": what an event may do to a player stepped after its own.
    void Snuff() {
        hear("Snuff");
        engine().find("Later")->destroy();
    }
    void Unplug() {
        hear("Unplug");
        engine().find("Later")->removeComponent<Animation>();
    }
    void Pause() {
        hear("Pause");
        engine().find("Later")->getComponent<Animation>()->setEnabled(false);
    }

    static void bind(Binder<Lamp>& b) {
        b.name("AnimTestLamp");
        b.field("glow", &Lamp::glow);
        b.field("tint", &Lamp::tint);
        b.field("lit", &Lamp::lit);
        b.field("sprite", &Lamp::sprite);
        b.field("count", &Lamp::count);
        b.op("Ring", &Lamp::Ring);
        b.op("Note", &Lamp::Note);
        b.op("Say", &Lamp::Say);
        b.op("Weigh", &Lamp::Weigh);
        b.op("Vanish", &Lamp::Vanish);
        b.op("Drop", &Lamp::Drop);
        b.op("Halt", &Lamp::Halt);
        b.op("Rest", &Lamp::Rest);
        b.op("Snuff", &Lamp::Snuff);
        b.op("Unplug", &Lamp::Unplug);
        b.op("Pause", &Lamp::Pause);
    }

private:
    void hear(const std::string& what) { g_heard.push_back(object().name() + ":" + what); }
};

// A second receiver of Ring, to show events reach every component that has the operation.
class Echo : public Component {
public:
    void Ring() { g_heard.push_back(object().name() + ":Echo"); }
    static void bind(Binder<Echo>& b) {
        b.name("AnimTestEcho");
        b.op("Ring", &Echo::Ring);
    }
};

using Heard = std::vector<std::string>;

class AnimTest : public ::testing::Test {
protected:
    AnimTest() {
        Log::setEcho(false);
        Log::clear();
        registerPlatformTypes();
        TypeRegistry::global().add<Lamp>();
        TypeRegistry::global().add<Echo>();
        g_heard.clear();
        dir_ = fs::temp_directory_path() / fmt::format("sprinkle_anim_{}_{}",
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                                       reinterpret_cast<uintptr_t>(this));
        fs::create_directories(dir_ / "clips");
        engine.services().assetsDir = dir_.string();
    }
    ~AnimTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    /// Writes an asset (e.g. "clips/a.json") under the test's assets folder.
    void write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }

    /// A clip player on `o` holding the given clip files, the first one current.
    Animation* player(SceneObject* o, std::vector<std::string> files) {
        auto* a = o->addComponent<Animation>();
        for (const auto& f : files) a->clips.push_back({f});
        a->clip = a->clips.front();
        return a;
    }

    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(dt);
    }

    bool logged(std::initializer_list<std::string_view> words) {
        for (const auto& e : Log::entries()) {
            if (e.level != LogLevel::Error) continue;
            bool all = true;
            for (auto w : words) all = all && e.text.find(w) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    std::string errors() {
        std::string all;
        for (const auto& e : Log::entries())
            if (e.level == LogLevel::Error) all += e.text + "\n";
        return all;
    }

    Engine engine;
    fs::path dir_;
};

// ------------------------------------------------------------------ curves

TEST_F(AnimTest, CurvesWriteTransformsAndFieldsBetweenKeys) {
    write("clips/all.json", R"({ "name": "All", "length": 1, "curves": [
        { "property": "localPosition.x", "keys": [[0, 0], [1, 10]] },
        { "path": "Arm/Hand", "property": "localRotation.z", "keys": [[0, 0], [0.5, 90], [1, 0]] },
        { "property": "localScale.y", "keys": [[0.5, 1], [1, 3]] },
        { "property": "AnimTestLamp.glow", "keys": [[0, 0], [1, 1]] },
        { "property": "AnimTestLamp.tint", "keys": [[0, "#000000"], [1, "#ffffff00"]] },
        { "path": "Arm", "property": "AnimTestLamp.tint.a", "keys": [[0, 1], [1, 0]] },
        { "property": "AnimTestLamp.lit", "keys": [[0, false], [0.5, true]] },
        { "property": "AnimTestLamp.sprite", "keys": [[0, "sprites/a.svg"], [0.5, "sprites/b.svg"]] },
        { "property": "AnimTestLamp.count", "keys": [[0, 1], [1, 5]] },
        { "path": "Arm/Hand", "property": "active", "keys": [[0, true], [0.5, false]] } ] })");
    SceneObject* root = engine.createObject("Root");
    SceneObject* arm = engine.createObject("Arm", root);
    SceneObject* hand = engine.createObject("Hand", arm);
    auto* lamp = root->addComponent<Lamp>();
    auto* armLamp = arm->addComponent<Lamp>();
    armLamp->tint = {0.3f, 0.4f, 0.5f, 1};
    ASSERT_TRUE(player(root, {"clips/all.json"})->play());

    step(0.25f);
    EXPECT_FLOAT_EQ(root->localPosition().x, 2.5f);
    EXPECT_FLOAT_EQ(hand->localRotation().z, 45);
    EXPECT_FLOAT_EQ(root->localScale().y, 1) << "before its first key a curve holds the first value";
    EXPECT_FLOAT_EQ(lamp->glow, 0.25f);
    EXPECT_NEAR(lamp->tint.r, 0.25f, 1e-5f);
    EXPECT_NEAR(lamp->tint.a, 0.75f, 1e-5f);
    EXPECT_NEAR(armLamp->tint.a, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(armLamp->tint.r, 0.3f) << "a part curve leaves the other channels alone";
    EXPECT_FALSE(lamp->lit);
    EXPECT_EQ(lamp->sprite.path, "sprites/a.svg");
    EXPECT_EQ(lamp->count, 1);
    EXPECT_TRUE(hand->activeSelf());

    step(0.5f);  // t = 0.75
    EXPECT_FLOAT_EQ(hand->localRotation().z, 45);
    EXPECT_FLOAT_EQ(root->localScale().y, 2);
    EXPECT_TRUE(lamp->lit);
    EXPECT_EQ(lamp->sprite.path, "sprites/b.svg");
    EXPECT_EQ(lamp->count, 1) << "whole numbers step, they do not slide";
    EXPECT_FALSE(hand->activeSelf());

    step(0.5f);  // past the end: the last frame
    EXPECT_FLOAT_EQ(root->localPosition().x, 10);
    EXPECT_EQ(lamp->count, 5);
    EXPECT_NEAR(lamp->tint.g, 1, 1e-5f);
    EXPECT_NEAR(lamp->tint.a, 0, 1e-5f);
    EXPECT_EQ(errors(), "");
}

TEST_F(AnimTest, AClipOverridesATweenOfTheSamePropertyInTheSameFrame) {
    write("clips/x.json",
          R"({ "length": 1, "curves": [ { "property": "localPosition.x", "keys": [[0, 7], [1, 7]] } ] })");
    SceneObject* o = engine.createObject("Slider");
    player(o, {"clips/x.json"})->play();
    engine.tweens().localMoveTo(*o, {100, 100, 0}, 1).ease(Ease::Linear);
    step(0.5f);
    EXPECT_FLOAT_EQ(o->localPosition().x, 7) << "the clip runs after the tweens";
    EXPECT_FLOAT_EQ(o->localPosition().y, 50) << "properties the clip does not name stay the tween's";
}

TEST_F(AnimTest, MissingTargetsAndUnfitKeysAreLoggedOnceAndSkipped) {
    write("clips/odd.json", R"({ "name": "Odd", "length": 1, "curves": [
        { "path": "Nowhere", "property": "localPosition.x", "keys": [[0, 1]] },
        { "property": "AnimTestLamp.glow", "keys": [[0, "bright"]] },
        { "property": "AnimTestLamp.sprite.a", "keys": [[0, 1]] },
        { "path": "Bare", "property": "AnimTestLamp.glow", "keys": [[0, 1]] },
        { "property": "localPosition.y", "keys": [[0, 3], [1, 3]] } ] })");
    SceneObject* o = engine.createObject("Box");
    engine.createObject("Bare", o);
    o->addComponent<Lamp>();
    auto* a = player(o, {"clips/odd.json"});
    a->play();
    step(0.25f);
    a->play();
    step(0.25f);
    EXPECT_FLOAT_EQ(o->localPosition().y, 3) << "the good curve still runs";
    EXPECT_TRUE(logged({"Odd", "'Box' has no object at the path 'Nowhere'"})) << errors();
    EXPECT_TRUE(logged({"Odd", "curve 1", "key 0", "expected a number", "\"bright\""})) << errors();
    EXPECT_TRUE(logged({"Odd", "AnimTestLamp.sprite has no numeric part a"})) << errors();
    EXPECT_TRUE(logged({"Odd", "'Bare' has no AnimTestLamp component"})) << errors();
    const auto errorLines = std::count_if(Log::entries().begin(), Log::entries().end(),
                                          [](const LogEntry& e) { return e.level == LogLevel::Error; });
    EXPECT_EQ(errorLines, 4) << "each problem once, though the clip played twice:\n" << errors();
}

// ------------------------------------------------------------------ events

constexpr const char* kEventsClip = R"({ "name": "Beeps", "length": 1, "events": [
    { "time": 1, "operation": "Ring" },
    { "time": 0.5, "operation": "Say", "string": "mid" },
    { "time": 0, "operation": "Note", "int": 0 },
    { "time": 0.5, "operation": "Weigh", "float": 2.5 } ] })";

TEST_F(AnimTest, EventsFireOncePerPassInOrderWithTheirArgumentsWhateverTheStep) {
    write("clips/beeps.json", kEventsClip);
    const Heard expected{"Lamp:Note 0", "Lamp:Say mid", "Lamp:Weigh 2.5", "Lamp:Ring", "Lamp:Echo"};
    for (float dt : {5.0f, 1.0f, 0.25f, 1.0f / 60.0f}) {
        SCOPED_TRACE(dt);
        g_heard.clear();
        SceneObject* o = engine.createObject("Lamp");
        o->addComponent<Lamp>();
        o->addComponent<Echo>();
        player(o, {"clips/beeps.json"})->play();
        step(dt, static_cast<int>(2.0f / dt) + 1);
        EXPECT_EQ(g_heard, expected);
        o->destroy();
    }
}

TEST_F(AnimTest, ALoopFiresItsEventsOnEveryPass) {
    write("clips/tick.json", R"({ "name": "Tick", "length": 1, "wrap": "loop", "events": [
        { "time": 0, "operation": "Note", "int": 0 }, { "time": 1, "operation": "Ring" } ] })");
    for (float dt : {2.5f, 0.5f}) {
        SCOPED_TRACE(dt);
        g_heard.clear();
        SceneObject* o = engine.createObject("L");
        o->addComponent<Lamp>();
        auto* a = player(o, {"clips/tick.json"});
        a->play();
        step(dt, static_cast<int>(2.5f / dt));
        EXPECT_EQ(g_heard, (Heard{"L:Note 0", "L:Ring", "L:Note 0", "L:Ring", "L:Note 0"}));
        EXPECT_TRUE(a->isPlaying());
        EXPECT_FLOAT_EQ(a->time(), 0.5f);
        o->destroy();
    }
}

TEST_F(AnimTest, AnEventWithoutAReceiverIsLoggedWithClipTimeAndOperation) {
    write("clips/beeps.json", kEventsClip);
    SceneObject* o = engine.createObject("Mute");
    o->addComponent<Echo>();  // answers Ring only
    player(o, {"clips/beeps.json"})->play();
    step(2);
    EXPECT_EQ(g_heard, Heard{"Mute:Echo"});
    EXPECT_TRUE(logged({"Beeps", "0.5 s", "'Say'", "'Mute'"})) << errors();
    EXPECT_TRUE(logged({"Beeps", "0 s", "'Note'"})) << errors();
}

// Each handler changes the ground under the running clip; the events after it
// in the same clip must not fire, and nothing may crash.
TEST_F(AnimTest, AnEventThatStopsDisablesRemovesOrDestroysEndsTheStepSafely) {
    struct Case {
        const char* op;
        bool objectLives, playerLives, playing;
    };
    const Case cases[] = {
        {"Vanish", false, false, false},
        {"Drop", true, false, false},
        {"Halt", true, true, false},
        {"Rest", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        g_heard.clear();
        const std::string rug = fmt::format("clips/rug_{}.json", c.op);
        write(rug, fmt::format(R"({{ "name": "Rug{}", "length": 1, "events": [
            {{ "time": 0.25, "operation": "{}" }}, {{ "time": 0.5, "operation": "Ring" }} ] }})",
                               c.op, c.op));
        SceneObject* o = engine.createObject("Doomed");
        o->addComponent<Lamp>();
        player(o, {rug})->play();
        // A bystander stepped after it in the same frame still runs.
        SceneObject* other = engine.createObject("Other");
        other->addComponent<Lamp>();
        write("clips/ring.json", R"({ "length": 1, "events": [ { "time": 0.5, "operation": "Ring" } ] })");
        player(other, {"clips/ring.json"})->play();

        step(1);
        step(1);
        EXPECT_EQ(g_heard, (Heard{std::string("Doomed:") + c.op, "Other:Ring"}));
        EXPECT_EQ(engine.find("Doomed") != nullptr, c.objectLives);
        if (c.objectLives) {
            auto* a = o->getComponent<Animation>();
            EXPECT_EQ(a != nullptr, c.playerLives);
            if (a) {
                EXPECT_EQ(a->isPlaying(), c.playing);
            }
            if (a && c.playing) {
                // The rested player picks up where it was: the rest of its pass.
                a->setEnabled(true);
                step(1);
                EXPECT_EQ(g_heard.back(), "Doomed:Ring");
                EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), "Doomed:Rest"), 1);
            }
            o->destroy();
        }
        other->destroy();
        step(0);
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(AnimTest, AnEventMayDestroyRemoveOrDisableAPlayerStillToStepInTheSameFrame) {
    write("clips/later.json", R"({ "length": 1, "events": [ { "time": 0.5, "operation": "Ring" } ] })");
    for (const char* op : {"Snuff", "Unplug", "Pause"}) {
        SCOPED_TRACE(op);
        g_heard.clear();
        const std::string first = fmt::format("clips/first_{}.json", op);
        write(first, fmt::format(R"({{ "length": 1, "events": [ {{ "time": 0.5, "operation": "{}" }} ] }})", op));
        SceneObject* early = engine.createObject("Early");
        early->addComponent<Lamp>();
        player(early, {first})->play();
        SceneObject* later = engine.createObject("Later");
        later->addComponent<Lamp>();
        player(later, {"clips/later.json"})->play();
        step(0.6f);
        step(0.6f);
        EXPECT_EQ(g_heard, (Heard{std::string("Early:") + op})) << "the later player does not step once stopped";
        early->destroy();
        if (engine.find("Later")) later->destroy();
        step(0);
    }
    EXPECT_EQ(errors(), "");
}

// ------------------------------------------------------------------ controls

TEST_F(AnimTest, PlayStopAndPlayByNameControlWhichClipRuns) {
    write(
        "clips/a.json",
        R"({ "name": "A", "length": 1, "curves": [ { "property": "localPosition.x", "keys": [[0, 0], [1, 10]] } ] })");
    write(
        "clips/b.json",
        R"({ "name": "B", "length": 1, "wrap": "loop", "curves": [ { "property": "localPosition.y", "keys": [[0, 0], [1, 4]] } ] })");
    SceneObject* o = engine.createObject("Toy");
    Animation* a = player(o, {"clips/a.json", "clips/b.json"});
    EXPECT_FALSE(a->isPlaying());

    ASSERT_TRUE(a->play());
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->isPlaying("A"));
    EXPECT_FALSE(a->isPlaying("B"));
    step(0.5f);
    EXPECT_FLOAT_EQ(o->localPosition().x, 5);

    a->stop();
    EXPECT_FALSE(a->isPlaying());
    step(0.25f);
    EXPECT_FLOAT_EQ(o->localPosition().x, 5) << "a stopped clip leaves the object as it was";

    ASSERT_TRUE(a->play("B"));
    EXPECT_TRUE(a->isPlaying("B"));
    step(0.25f);
    EXPECT_FLOAT_EQ(o->localPosition().y, 1);
    EXPECT_FLOAT_EQ(o->localPosition().x, 5);

    ASSERT_TRUE(a->play());  // the current clip again, from its start
    step(0.25f);
    EXPECT_FLOAT_EQ(o->localPosition().x, 2.5f);
    step(0.25f, 4);
    EXPECT_FALSE(a->isPlaying()) << "a once clip stops at its end";
    EXPECT_FLOAT_EQ(o->localPosition().x, 10);
    EXPECT_EQ(a->playingClip()->name, "A");
    step(0.25f, 4);
    EXPECT_FLOAT_EQ(o->localPosition().x, 10) << "and holds its last frame";

    ASSERT_TRUE(a->setClip("B"));
    EXPECT_EQ(a->currentClip()->name, "B");
    a->play();
    EXPECT_TRUE(a->isPlaying("B"));

    // By name, through the operations table, as scene bindings and events reach it.
    EXPECT_TRUE(a->call("Play", std::string("A")));
    EXPECT_TRUE(a->isPlaying("A"));
    EXPECT_TRUE(a->call("Stop"));
    EXPECT_FALSE(a->isPlaying());

    EXPECT_FALSE(a->play("C"));
    EXPECT_FALSE(a->setClip("C"));
    EXPECT_TRUE(logged({"'Toy'", "no clip named 'C'", "A, B"})) << errors();
}

TEST_F(AnimTest, PlayAutomaticallyStartsTheCurrentClipWhenFirstEnabled) {
    write(
        "clips/a.json",
        R"({ "name": "A", "length": 1, "curves": [ { "property": "localPosition.x", "keys": [[0, 0], [1, 10]] } ] })");
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        SceneObject* o = engine.createObject("Auto");
        o->setActive(false);
        Animation* a = player(o, {"clips/a.json"});
        a->playAutomatically = automatic;
        o->setActive(true);
        EXPECT_EQ(a->isPlaying("A"), automatic);
        o->destroy();
    }
}

TEST_F(AnimTest, ADisabledOrHiddenPlayerFreezesAndResumesWhereItWas) {
    write("clips/a.json",
          R"({ "name": "A", "length": 1, "curves": [ { "property": "localPosition.x", "keys": [[0, 0], [1, 10]] } ],
        "events": [ { "time": 0.5, "operation": "Ring" } ] })");
    SceneObject* parent = engine.createObject("Shelf");
    SceneObject* o = engine.createObject("Toy", parent);
    o->addComponent<Lamp>();
    Animation* a = player(o, {"clips/a.json"});
    struct Case {
        const char* how;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"disabled", [&](bool on) { a->setEnabled(on); }},
        {"hidden", [&](bool on) { o->setActive(on); }},
        {"parent hidden", [&](bool on) { parent->setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        g_heard.clear();
        a->play();
        step(0.25f);
        c.set(false);
        step(0.5f, 3);
        EXPECT_FLOAT_EQ(o->localPosition().x, 2.5f);
        EXPECT_TRUE(g_heard.empty());
        EXPECT_TRUE(a->isPlaying()) << "frozen, not stopped";
        c.set(true);
        step(0.5f);
        EXPECT_FLOAT_EQ(o->localPosition().x, 7.5f);
        EXPECT_EQ(g_heard, Heard{"Toy:Ring"});
    }
}

// ------------------------------------------------------------------ bad data

TEST_F(AnimTest, ClipFilesAreCheckedWordByWord) {
    struct Case {
        const char* json;
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {R"({ "length": 1, "loop": true })", {"unknown key 'loop'"}},
        {R"({ "name": "N" })", {"needs a 'length'"}},
        {R"({ "length": 1, "wrap": "pingpong" })", {"wrap", "'pingpong'"}},
        {R"({ "length": 0, "wrap": "loop" })", {"length", "looping clip"}},
        {R"({ "length": 1, "curves": [ { "property": "localPozition.x", "keys": [[0, 1]] } ] })",
         {"curves[0].property", "unknown property 'localPozition.x'"}},
        {R"({ "length": 1, "curves": [ {}, { "property": "Sprite.color", "keys": [[0, 1]] } ] })",
         {"curves[0]", "needs a 'property'"}},
        {R"({ "length": 1, "curves": [ { "property": "NoSuchType.color.a", "keys": [[0, 1]] } ] })",
         {"curves[0].property", "unknown component type 'NoSuchType'"}},
        {R"({ "length": 1, "curves": [ { "property": "AnimTestLamp.colour", "keys": [[0, 1]] } ] })",
         {"curves[0].property", "AnimTestLamp has no field 'colour'", "tint"}},
        {R"({ "length": 1, "curves": [ { "property": "AnimTestLamp.tint.q", "keys": [[0, 1]] } ] })",
         {"curves[0].property", "unknown part 'q'"}},
        {R"({ "length": 1, "curves": [ { "property": "localScale.x", "keys": [[0, 1], [0.5, 2], [0.2, 3]] } ] })",
         {"curves[0].keys[2]", "must not go back"}},
        {R"({ "length": 1, "curves": [ { "property": "localScale.x", "keys": [[0, "big"]] } ] })",
         {"curves[0].keys[0]", "expected a number", "\"big\""}},
        {R"({ "length": 1, "curves": [ { "property": "active", "keys": [[0, 1]] } ] })",
         {"curves[0].keys[0]", "true or false"}},
        {R"({ "length": 1, "curves": [ { "property": "active", "keys": [0, true] } ] })",
         {"curves[0].keys[0]", "[time, value]"}},
        {R"({ "length": 1, "events": [ { "time": 1.5, "operation": "Ring" } ] })", {"events[0].time", "outside"}},
        {R"({ "length": 1, "events": [ { "time": 0.5, "operation": "Rnig" } ] })",
         {"events[0].operation", "no component type has an operation 'Rnig'"}},
        {R"({ "length": 1, "events": [ { "time": 0.5, "operation": "Ring", "int": 1 } ] })",
         {"events[0]", "no operation 'Ring' takes an int"}},
        {R"({ "length": 1, "events": [ { "time": 0.5, "operation": "Note", "int": 1, "string": "x" } ] })",
         {"events[0]", "at most one"}},
        {R"({ "length": 1, "events": [ { "time": 0.5, "operation": "Note", "value": 1 } ] })",
         {"events[0]", "unknown key 'value'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            parseClip(nlohmann::json::parse(c.json), "clips/case.json");
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with("clips/case.json: ")) << what;
            for (const char* w : c.words)
                EXPECT_NE(what.find(w), std::string::npos) << "missing '" << w << "' in: " << what;
        }
    }
}

TEST_F(AnimTest, ABrokenClipFileIsLoggedOnceWithItsPlaceAndNothingPlays) {
    engine.services().assetsDir = checkout::sourceDir() + "/tests";
    SceneObject* o = engine.createObject("Pot");
    Animation* a = player(o, {"anim/broken_syntax.json", "anim/unknown_property.json"});
    a->clip = {"anim/broken_syntax.json"};
    EXPECT_FALSE(a->play());
    EXPECT_FALSE(a->play("Typo"));
    EXPECT_FALSE(a->play());
    step(1);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(logged({"anim/broken_syntax.json:7:", "syntax error"})) << errors();
    EXPECT_TRUE(logged({"anim/unknown_property.json", "curves[1].property", "'localPozition.y'"})) << errors();
    EXPECT_EQ(Log::count("anim/broken_syntax.json"), 1) << errors();
}

TEST_F(AnimTest, ClipsAreLoadedOncePerPath) {
    write("clips/a.json", R"({ "name": "A", "length": 1 })");
    AnimationLibrary& lib = animationSystem(engine).library();
    auto first = lib.clip({"clips/a.json"});
    write("clips/a.json", R"({ "name": "Changed", "length": 1 })");
    EXPECT_EQ(lib.clip({"clips/a.json"}), first);
    EXPECT_EQ(first->name, "A");
    EXPECT_EQ(first->file, "clips/a.json");
}

// Messages shorten a long path; the shortened path must never be what a clip
// is looked up or named by (a checkout in a deep folder broke every clip switch).
TEST_F(AnimTest, AClipBehindALongPathIsSwitchedToPlayedAndNamedByItsWholePath) {
    fs::path deep = dir_ / "clips";
    while ((deep / "unnamed_clip.json").string().size() < 200) deep /= "a_folder_with_a_rather_long_name";
    fs::create_directories(deep);
    const std::string named = (deep / "named_clip.json").string();
    const std::string unnamed = (deep / "unnamed_clip.json").string();
    ASSERT_GE(unnamed.size(), 200u);
    std::ofstream(named)
        << R"({ "name": "Named", "length": 1, "curves": [ { "property": "localPosition.x", "keys": [[0, 0], [1, 10]] } ] })";
    std::ofstream(unnamed)
        << R"({ "length": 1, "curves": [ { "property": "localPosition.y", "keys": [[0, 0], [1, 4]] } ] })";

    // Absolute, as tests name their fixtures, and relative to the assets folder, as scenes do.
    const std::string relative = fs::relative(unnamed, dir_).string();
    ASSERT_GT(relative.size(), kExcerptLength);
    for (const std::string& second : {unnamed, relative}) {
        SCOPED_TRACE(second);
        Log::clear();
        SceneObject* o = engine.createObject("Deep");
        Animation* a = player(o, {named, second});
        ASSERT_TRUE(a->setClip("unnamed_clip")) << errors();
        EXPECT_EQ(a->clip.path, second);
        ASSERT_TRUE(a->play()) << errors();
        step(0.5f);
        EXPECT_TRUE(a->isPlaying("unnamed_clip"));
        EXPECT_FLOAT_EQ(o->localPosition().y, 2);
        ASSERT_TRUE(a->setClip("Named"));
        ASSERT_TRUE(a->play());
        EXPECT_TRUE(a->isPlaying("Named"));
        EXPECT_EQ(errors(), "");
    }

    // A broken clip down there is still reported on one short line.
    const std::string broken = (deep / "broken_clip.json").string();
    std::ofstream(broken) << R"({ "length": 1, "curvs": [] })";
    SceneObject* o = engine.createObject("Broken");
    EXPECT_FALSE(player(o, {broken})->play());
    EXPECT_TRUE(logged({"...", "unknown key 'curvs'"})) << errors();
    EXPECT_EQ(errors().find(broken), std::string::npos) << "the message shortens the path";
}

// ------------------------------------------------------------------ animator

class AnimatorTest : public AnimTest {
protected:
    AnimatorTest() {
        write("clips/idle.json", R"({ "name": "Idle", "length": 1, "wrap": "loop",
            "curves": [ { "property": "localPosition.x", "keys": [[0, 0], [1, 1]] } ],
            "events": [ { "time": 0, "operation": "Note", "int": 1 } ] })");
        write("clips/cut.json", R"({ "name": "Cut", "length": 1,
            "curves": [ { "property": "localPosition.y", "keys": [[0, 0], [1, 10]] } ],
            "events": [ { "time": 1, "operation": "Ring" } ] })");
        write("clips/dough.controller.json", R"({
            "parameters": { "Cutting": false },
            "defaultState": "Idle",
            "states": [
                { "name": "Done" },
                { "name": "Idle", "clip": "clips/idle.json" },
                { "name": "Cutting", "clip": "clips/cut.json", "speed": 2 } ],
            "transitions": [
                { "from": "Idle", "to": "Cutting", "when": { "Cutting": true } },
                { "from": "Cutting", "to": "Done", "exitTime": 1 },
                { "from": "*", "to": "Idle", "when": { "Cutting": false } } ] })");
        dough = engine.createObject("Dow");
        dough->addComponent<Lamp>();
        animator = dough->addComponent<Animator>();
        animator->controller = {"clips/dough.controller.json"};
        dough->setActive(false);
        dough->setActive(true);
    }
    SceneObject* dough = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolParametersMoveBetweenStatesAndEachEntryPlaysFromTheStart) {
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->getBool("Cutting"));
    step(0.25f);
    EXPECT_FLOAT_EQ(dough->localPosition().x, 0.25f);
    EXPECT_EQ(g_heard, Heard{"Dow:Note 1"});

    animator->setBool("Cutting", true);
    EXPECT_TRUE(animator->getBool("Cutting"));
    step(0.25f);
    EXPECT_EQ(animator->currentState(), "Cutting");
    EXPECT_FLOAT_EQ(dough->localPosition().y, 5) << "entered this step and played at speed 2";
    step(0.25f);
    EXPECT_FLOAT_EQ(dough->localPosition().y, 10);
    EXPECT_EQ(g_heard.back(), "Dow:Ring");
    EXPECT_FALSE(animator->isPlaying());
    step(0.25f);
    EXPECT_EQ(animator->currentState(), "Done") << "after its exit time";

    animator->setBool("Cutting", false);
    step(0.25f);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(dough->localPosition().x, 0.25f) << "re-entered from its start";
    EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), "Dow:Note 1"), 2);
    step(0.25f, 8);
    EXPECT_EQ(animator->currentState(), "Idle") << "an any-state transition does not re-enter its own state";
    EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), "Dow:Ring"), 1);
    EXPECT_EQ(errors(), "");
}

TEST_F(AnimatorTest, ADisabledAnimatorIsFrozenAndResumesWhereItWas) {
    step(0.25f);
    animator->setBool("Cutting", true);
    step(0.125f);
    EXPECT_FLOAT_EQ(dough->localPosition().y, 2.5f);
    animator->setEnabled(false);
    animator->setBool("Cutting", false);  // takes effect on resuming
    step(0.25f, 8);
    EXPECT_FLOAT_EQ(dough->localPosition().y, 2.5f);
    EXPECT_EQ(animator->currentState(), "Cutting");
    animator->setEnabled(true);
    step(0.25f);
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->setBool("Cutting", true);
    step(0.125f);
    animator->setEnabled(false);
    animator->setEnabled(true);
    step(0.125f);
    EXPECT_FLOAT_EQ(dough->localPosition().y, 5) << "the state's time went on from where it froze";
}

TEST_F(AnimatorTest, PlayByStateNameAndUnknownNamesAreLogged) {
    animator->setBool("Cutting", true);  // or the any-state transition takes it back to Idle
    EXPECT_TRUE(animator->call("Play", std::string("Cutting")));
    EXPECT_EQ(animator->currentState(), "Cutting");
    step(0.25f);
    EXPECT_FLOAT_EQ(dough->localPosition().y, 5);
    EXPECT_FALSE(animator->play("Baking"));
    animator->setBool("Knife", true);
    EXPECT_FALSE(animator->getBool("Knife"));
    EXPECT_TRUE(logged({"'Dow'", "no state 'Baking'"})) << errors();
    EXPECT_TRUE(logged({"'Dow'", "clips/dough.controller.json", "no parameter 'Knife'"})) << errors();
}

TEST_F(AnimTest, ControllerFilesAreCheckedWordByWord) {
    write("clips/a.json", R"({ "name": "A", "length": 1 })");
    write("clips/bad.json", R"({ "name": "Bad", "length": -1 })");
    struct Case {
        const char* json;
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {R"({ "states": [] })", {"states", "non-empty"}},
        {R"({ "states": [ { "name": "A", "clip": "clips/a.json", "loop": true } ] })",
         {"states[0]", "unknown key 'loop'"}},
        {R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", {"states[1].name", "'A' is named twice"}},
        {R"({ "states": [ { "name": "A", "clip": "clips/bad.json" } ] })",
         {"states[0].clip", "clips/bad.json: length", "negative"}},
        {R"({ "states": [ { "name": "A" } ], "defaultState": "B" })", {"defaultState", "unknown state 'B'"}},
        {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "C", "exitTime": 1 } ] })",
         {"transitions[0].to", "unknown state 'C'"}},
        {R"({ "parameters": { "Open": false }, "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "when": { "Opne": true } } ] })",
         {"transitions[0].when", "unknown parameter 'Opne'"}},
        {R"({ "states": [ { "name": "A" }, { "name": "B" } ], "transitions": [ { "from": "A", "to": "B" } ] })",
         {"transitions[0]", "needs a 'when', an 'exitTime'"}},
        {R"({ "states": [ { "name": "A" }, { "name": "B" } ], "transitions": [ { "from": "A", "to": "B", "exitTime": 1 } ] })",
         {"transitions[0].exitTime", "'A' has no clip"}},
        {R"({ "parameters": { "Open": 0 }, "states": [ { "name": "A" } ] })", {"parameters.Open", "true or false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AnimationLibrary lib(engine);
        try {
            parseController(nlohmann::json::parse(c.json), "clips/case.controller.json", lib);
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with("clips/case.controller.json: ")) << what;
            for (const char* w : c.words)
                EXPECT_NE(what.find(w), std::string::npos) << "missing '" << w << "' in: " << what;
        }
    }
}

TEST_F(AnimTest, AnAnimatorWithABrokenControllerLogsItAndStaysStill) {
    write("clips/oops.controller.json",
          R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "Z", "exitTime": 1 } ] })");
    SceneObject* o = engine.createObject("Dow");
    auto* an = o->addComponent<Animator>();
    an->controller = {"clips/oops.controller.json"};
    an->setBool("Cutting", true);
    EXPECT_FALSE(an->play("A"));
    step(1, 3);
    EXPECT_EQ(an->currentState(), "");
    EXPECT_EQ(Log::count("oops.controller.json"), 1) << errors();
    EXPECT_TRUE(logged({"clips/oops.controller.json", "transitions[0].to", "'Z'"})) << errors();
}

TEST_F(AnimTest, PlayersAndAnimatorsComeFromSceneData) {
    engine.services().assetsDir = checkout::sourceDir() + "/tests";
    engine.loadSceneNow(checkout::sourceDir() + "/tests/anim/scene.json");
    SceneObject* pot = engine.find("Pot");
    SceneObject* box = engine.find("Box");
    ASSERT_TRUE(pot && box);
    auto* animation = pot->getComponent<Animation>();
    auto* animator = box->getComponent<Animator>();
    EXPECT_TRUE(animation->isPlaying("Wobble")) << "played automatically: the first of its clips";
    EXPECT_FALSE(animator->enabled());

    animator->setBool("Open", true);
    step(0.125f);
    EXPECT_FLOAT_EQ(pot->findChild("Lid")->localRotation().z, 0);
    EXPECT_FLOAT_EQ(box->findChild("Lid")->localRotation().z, 0) << "a disabled animator does nothing";
    step(0.125f);
    EXPECT_EQ(g_heard, Heard{"Pot:Note 7"});

    animator->setEnabled(true);
    step(0.25f);
    EXPECT_EQ(animator->currentState(), "Opening");
    EXPECT_FLOAT_EQ(box->findChild("Lid")->localRotation().z, 0) << "at the state's speed of one half";
    step(0.25f);
    EXPECT_EQ(g_heard.back(), "Box:Note 7");
    animator->setBool("Open", false);
    step(0.25f);
    EXPECT_EQ(animator->currentState(), "Shut");
    EXPECT_EQ(errors(), "");
}

// ------------------------------------------------------------------ the game's own files

TEST_F(AnimTest, EveryClipAndControllerInTheAssetsLoads) {
    game::registerAllTypes();  // the game's clips call the game's operations (PlayEggSound, CakeCuttingCompleted)
    engine.services().assetsDir = checkout::sourceDir() + "/assets";
    AnimationLibrary& lib = animationSystem(engine).library();
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(checkout::sourceDir()) / "assets" / "clips")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(name);
        ++files;
        if (name.ends_with(".controller.json")) {
            EXPECT_NE(lib.controller({"clips/" + name}), nullptr) << errors();
            continue;
        }
        std::shared_ptr<const AnimationClip> clip;
        ASSERT_NO_THROW(clip = lib.requireClip("clips/" + name));
        // Build the tree the clip expects, with the components its curves and
        // events name, and play it through: every key must fit its field.
        SceneObject* root = engine.createObject("Root");
        auto reach = [&](const std::string& path) {
            SceneObject* at = root;
            for (size_t from = 0; from <= path.size() && !path.empty();) {
                const size_t slash = std::min(path.find('/', from), path.size());
                const std::string part = path.substr(from, slash - from);
                SceneObject* next = nullptr;
                for (SceneObject* c : at->children()) next = c->name() == part ? c : next;
                at = next ? next : engine.createObject(part, at);
                from = slash + 1;
            }
            return at;
        };
        auto ensure = [](SceneObject* o, const TypeInfo& type) {
            for (const auto& c : o->components())
                if (&c->type() == &type) return;
            o->addComponent(type);
        };
        for (const auto& curve : clip->curves) {
            SceneObject* o = reach(curve.path);
            if (curve.type) ensure(o, *curve.type);
        }
        // An event's receiver may report that the scene it works in is missing
        // here (no sequencer, no bowl): that is its own concern, not the clip's.
        std::vector<std::string> receivers;
        for (const auto& e : clip->events)
            for (const auto& type : TypeRegistry::global().types())
                if (type->create && type->hasOperation(e.operation)) {
                    ensure(root, *type);
                    receivers.push_back(type->name + " on 'Root': ");
                    break;
                }
        auto* a = root->addComponent<Animation>();
        a->clip = {"clips/" + name};
        ASSERT_TRUE(a->play());
        step(1.0f / 60, static_cast<int>(clip->length * 60) + 2);
        std::string clipErrors;
        for (const auto& e : Log::entries()) {
            if (e.level != LogLevel::Error) continue;
            bool fromReceiver = false;
            for (const auto& r : receivers) fromReceiver = fromReceiver || e.text.starts_with(r);
            if (!fromReceiver) clipErrors += e.text + "\n";
        }
        EXPECT_EQ(clipErrors, "");
        Log::clear();
        root->destroy();
        step(0);
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace engine
