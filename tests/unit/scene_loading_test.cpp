// Scenes from data: every kind of field, references, refusal of broken files
// with what and where, scene changes with surviving objects, and copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/binding.h"
#include "core/field_codec.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

using engine::SceneObject;
using testsupport::fixture;
using testsupport::Probe;

// Loads scenes from JSON and checks the objects built, the errors raised, and what outlives a
// scene change or goes into a copy. FieldProbe, with Mode and Step inside it, gives the loader
// many kinds of field to fill, and Registry is a component that allows one instance of itself.
// SceneLoadingTest registers the component types before a test loads anything, because scene files
// refer to them by name, and it writes temporary files for scenes that have no fixture.
// loadSceneNow replaces the scene at once or throws SceneError, whereas loadSceneFile and
// loadScene leave the change to the end of the frame.
enum class Mode { none = 0, click = 1, collision = 3 };
template <>
struct engine::EnumNames<Mode> {
    // Pairs the word used in a scene file with the enum's value. The values skip 2, so an entry's
    // position in this table is not its value. A word missing here, such as "stir", is refused.
    static constexpr std::pair<const char*, int> values[] = {{"none", 0}, {"click", 1}, {"collision", 3}};
};

namespace {

// A plain struct and not a component, loaded as an element of FieldProbe::steps. It holds
// references of its own, so loading and copying must also resolve references nested inside a list.
struct Step {
    std::string name;
    engine::ObjectRef panel;
    std::vector<engine::ComponentRef<Probe>> probes;
    bool fadeScreen = false;
    static void bind(engine::Binder<Step>& b) {
        b.field("name", &Step::name);
        b.field("panel", &Step::panel);
        b.field("probes", &Step::probes);
        b.field("fadeScreen", &Step::fadeScreen);
    }
};

struct FieldProbe : engine::Component {
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    engine::Vec2 offset;
    engine::Vec3 where;
    engine::Color tint;
    Mode mode = Mode::none;
    engine::ObjectRef panel;
    engine::ComponentRef<Probe> probe;
    engine::AssetRef picture;
    std::vector<int> numbers;
    std::vector<Step> steps;
    engine::Binding onDone;
    static void bind(engine::Binder<FieldProbe>& b) {
        // Scene files give this string as "type". The names bound below are the JSON keys, and a
        // key that no field is bound to is refused as unknown.
        b.name("FieldProbe");
        b.field("speed", &FieldProbe::speed);
        b.field("count", &FieldProbe::count);
        b.field("flag", &FieldProbe::flag);
        b.field("label", &FieldProbe::label);
        b.field("offset", &FieldProbe::offset);
        b.field("where", &FieldProbe::where);
        b.field("tint", &FieldProbe::tint);
        b.field("mode", &FieldProbe::mode);
        b.field("panel", &FieldProbe::panel);
        b.field("probe", &FieldProbe::probe);
        b.field("picture", &FieldProbe::picture);
        b.field("numbers", &FieldProbe::numbers);
        b.field("steps", &FieldProbe::steps);
        b.field("onDone", &FieldProbe::onDone);
    }
};

/// The single-instance pattern: the first one survives scene changes, later copies destroy themselves.
struct Registry : engine::Component {
    // Being static, it outlasts the engine of a single test, so the fixture's constructor clears
    // it before the next one.
    static inline engine::ComponentRef<Registry> instance;
    void awake() override {
        // A later copy returns before the assignment below, so instance goes on pointing at the
        // first object and not at one about to disappear.
        if (instance && instance.get() != this) {
            object().destroy();
            return;
        }
        instance = this;
        object().markPersistent();
    }
    static void bind(engine::Binder<Registry>& b) { b.name("Registry"); }
};

class SceneLoadingTest : public testsupport::EngineTest {
protected:
    SceneLoadingTest() {
        testsupport::registerProbes();
        engine::TypeRegistry::global().add<FieldProbe>();
        engine::TypeRegistry::global().add<Registry>();
        Registry::instance = {};
    }
    ~SceneLoadingTest() override {
        for (const auto& f : written_) std::filesystem::remove(f);
    }
    // The process id in the file name keeps test programs running side by side from overwriting
    // each other's files. Within one process, the same name writes over the earlier file.
    std::string write(const std::string& name, const std::string& text) {
        const auto path =
            std::filesystem::temp_directory_path() / ("sprinkle-" + std::to_string(::getpid()) + "-" + name);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before a test loads it.
        std::ofstream(path) << text;
        written_.push_back(path);
        return path.string();
    }
    std::vector<std::filesystem::path> written_;
};

TEST_F(SceneLoadingTest, EveryKindOfFieldLoads) {
    engine.loadSceneNow(fixture("fields.json"));
    SceneObject* main = engine.find("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->localPosition(), (engine::Vec3{1, 2, 0}));
    EXPECT_EQ(main->localRotation().z, 45);
    EXPECT_EQ(main->localScale(), (engine::Vec3{2, 2, 1}));

    auto* f = main->getComponent<FieldProbe>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->count, 3);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->label, "hello");
    EXPECT_EQ(f->offset, (engine::Vec2{1, -1}));
    EXPECT_EQ(f->where, (engine::Vec3{1, 2, 3}));
    EXPECT_NEAR(f->tint.g, 128 / 255.0f, 1e-6f);
    // Collision has the value 3 but sits at position 2 of its name table, so a loader that stored
    // the position would fail here.
    EXPECT_EQ(f->mode, Mode::collision);
    EXPECT_EQ(f->picture.path, "sprites/egg.svg");
    EXPECT_EQ(f->numbers, (std::vector<int>{1, 2, 3}));

    SceneObject* panel = main->child(0);
    // Compares addresses: the id in the file must have become the very object that is Main's first
    // child.
    EXPECT_EQ(f->panel.get(), panel);
    EXPECT_FALSE(panel->activeInHierarchy());
    ASSERT_TRUE(f->probe);
    EXPECT_EQ(f->probe->label, "on panel");
    ASSERT_EQ(f->steps.size(), 2u);
    EXPECT_EQ(f->steps[0].panel.get(), panel);
    ASSERT_EQ(f->steps[0].probes.size(), 2u);
    EXPECT_EQ(f->steps[0].probes[1]->label, "on main");
    EXPECT_TRUE(f->steps[0].fadeScreen);
    EXPECT_FALSE(f->steps[1].panel);

    EXPECT_EQ(f->onDone.send(), 1);
    // The 4 comes from the binding, as send() is given no argument. Panel's probe receives it even
    // though Panel is inactive.
    EXPECT_EQ(panel->getComponent<Probe>()->lastInt, 4);
}

TEST_F(SceneLoadingTest, BrokenFilesAreRefusedWithWhatAndWhere) {
    const std::string goodObject = R"({ "id": "a", "name": "Bowl", "components": [ { "type": "Probe" } ] })";
    struct Case {
        const char* label;
        std::string text;
        // Every string listed must occur in the message. The syntax case asks for ":2:" because
        // its mistake is on the second line of the text.
        std::vector<std::string> mustSay;
    };
    // Two cases put goodObject in front of a raw string that begins with a comma. Bowl, with the
    // id "a", is then the valid target of the faulty binding in Timer.
    const std::vector<Case> cases = {
        {"syntax", "{ \"objects\": [\n  { \"name\": \"Bowl\",, } ] }", {":2:", "syntax error"}},
        {"no objects", "{ \"things\": [] }", {"unknown key 'things'"}},
        {"unknown type",
         R"({ "objects": [ { "name": "Bowl", "components": [ { "type": "Blender" } ] } ] })",
         {"object 'Bowl'", "unknown component type 'Blender'"}},
        {"unknown field",
         R"({ "objects": [ { "name": "Bowl", "components": [ { "type": "Probe", "colour": 1 } ] } ] })",
         {"object 'Bowl'", "component Probe", "unknown field 'colour'"}},
        {"wrong type",
         R"({ "objects": [ { "name": "Bowl", "components": [ { "type": "Probe", "label": 5 } ] } ] })",
         {"object 'Bowl'", "field 'label'", "expected a string"}},
        {"unknown enum",
         R"({ "objects": [ { "name": "Bowl", "components": [ { "type": "FieldProbe", "mode": "stir" } ] } ] })",
         {"object 'Bowl'", "field 'mode'", "unknown value 'stir'"}},
        {"dangling ref",
         R"({ "objects": [ { "name": "Bowl", "components": [ { "type": "FieldProbe", "panel": "nope" } ] } ] })",
         {"object 'Bowl'", "field 'panel'", "no object has the id 'nope'"}},
        {"missing component",
         R"({ "objects": [ { "id": "x", "name": "Bowl", "components": [ { "type": "FieldProbe", "probe": "x" } ] } ] })",
         {"field 'probe'", "object 'Bowl' has no Probe component"}},
        {"unknown operation",
         "{ \"objects\": [ " + goodObject +
             R"(, { "name": "Timer", "components": [ { "type": "FieldProbe", "onDone": { "target": "a", "op": "Explode" } } ] } ] })",
         {"object 'Timer'", "field 'onDone'", "object 'Bowl' has no operation 'Explode'"}},
        {"wrong argument",
         "{ \"objects\": [ " + goodObject +
             R"(, { "name": "Timer", "components": [ { "type": "FieldProbe", "onDone": { "target": "a", "op": "Poke", "arg": 2 } } ] } ] })",
         {"operation 'Poke' of object 'Bowl' does not take an int"}},
        {"unknown object key",
         R"({ "objects": [ { "name": "Bowl", "colour": "red" } ] })",
         {"object 'Bowl'", "unknown key 'colour'"}},
    };
    // A good scene has to be open first, so that each refusal has something it must leave in
    // place.
    engine.loadSceneNow(fixture("fields.json"));
    for (const Case& c : cases) {
        const std::string path = write(std::string(c.label) + ".json", c.text);
        try {
            engine.loadSceneNow(path);
            ADD_FAILURE() << c.label << ": was not refused";
        } catch (const engine::SceneError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << c.label << ": " << msg;
            for (const auto& word : c.mustSay) EXPECT_NE(msg.find(word), std::string::npos) << c.label << ": " << msg;
        }
        EXPECT_NE(engine.find("Main"), nullptr) << c.label << ": the current scene stays";
    }
    // Every case that has an object list names a Bowl in it, so an object left over from a failed
    // load would be found here.
    EXPECT_EQ(engine.findAll("Bowl").size(), 0u) << "half-built objects are gone";
}

TEST_F(SceneLoadingTest, LoadingReplacesTheSceneButSurvivorsStayAndCopiesRemoveThemselves) {
    const std::string withRegistry =
        R"({ "objects": [ { "name": "Sound", "components": [ { "type": "Registry" }, { "type": "Probe" } ] },
                                                       { "name": "Kitchen" } ] })";
    const std::string first = write("first.json", withRegistry);
    // This Sound has no Probe, so finding one on the survivor at the end also shows that the first
    // Sound is the one that stayed.
    const std::string second =
        write("second.json", R"({ "objects": [ { "name": "Sound", "components": [ { "type": "Registry" } ] },
                                                                      { "name": "Garden" } ] })");
    engine.loadSceneNow(first);
    SceneObject* survivor = engine.find("Sound");
    ASSERT_NE(survivor, nullptr);
    ASSERT_TRUE(engine.loadSceneFile(second));
    step();  // the change happens at the end of the frame
    EXPECT_EQ(engine.find("Kitchen"), nullptr);
    EXPECT_NE(engine.find("Garden"), nullptr);
    step();  // the copy destroyed itself at wake; gone after its frame
    EXPECT_EQ(engine.findAll("Sound").size(), 1u);
    EXPECT_EQ(engine.find("Sound"), survivor);
    EXPECT_EQ(Registry::instance.get(), survivor->getComponent<Registry>());
    // Two steps have run since the first load: one ending in the scene change and one after it.
    EXPECT_GE(survivor->getComponent<Probe>()->countOf("update"), 2) << "the survivor keeps running";
}

TEST_F(SceneLoadingTest, BuildTableNamesAndIndexes) {
    const std::string scene = write("table-scene.json", R"({ "objects": [ { "name": "Only" } ] })");
    // The entry names its scene by file name alone; both files lie in the temporary folder, so the
    // scene is found beside the table. The index is the number written in the entry, 3, and not
    // its position in the list, which would be 0.
    const std::string table = write("build.json", R"({ "scenes": [ { "index": 3, "name": "3.Only", "file": ")" +
                                                      std::filesystem::path(scene).filename().string() + R"(" } ] })");
    engine.buildTable().load(table);
    EXPECT_TRUE(engine.loadScene("3.Only"));
    step();
    EXPECT_EQ(engine.currentSceneIndex(), 3);
    EXPECT_NE(engine.find("Only"), nullptr);
    EXPECT_FALSE(engine.loadScene(9));
    EXPECT_TRUE(engine::Log::contains("build index 9", engine::LogLevel::Error));
}

TEST_F(SceneLoadingTest, CopiesRemapInnerReferencesAndKeepOuterOnes) {
    engine.loadSceneNow(fixture("fields.json"));
    SceneObject* main = engine.find("Main");
    main->getComponent<FieldProbe>()->count = 42;  // a change made at run time is copied
    SceneObject* copy = engine.instantiate(*main);
    ASSERT_NE(copy, nullptr);
    auto* f = copy->getComponent<FieldProbe>();
    EXPECT_EQ(f->count, 42);
    ASSERT_TRUE(f->panel);
    EXPECT_EQ(f->panel.get(), copy->child(0)) << "a reference inside the copied tree points into the copy";
    EXPECT_EQ(f->steps[0].probes[1]->label, "on main");
    // Both probes carry the label "on main", so the owning object's address is what tells the copy
    // from the original.
    EXPECT_EQ(&f->steps[0].probes[1]->object(), copy);
    EXPECT_NEAR(copy->position().x, main->position().x, 1e-5f);

    // A reference that leaves the copied tree keeps pointing at the original.
    SceneObject* holder = engine.createObject("Holder");
    holder->addComponent<FieldProbe>()->panel = main;
    // The new parent is the copy of Main, yet being placed under it must not turn the reference to
    // Main towards that copy.
    SceneObject* holderCopy = engine.instantiate(*holder, copy);
    ASSERT_NE(holderCopy, nullptr);
    EXPECT_EQ(holderCopy->parent(), copy);
    EXPECT_EQ(holderCopy->getComponent<FieldProbe>()->panel.get(), main);
}

}  // namespace

namespace {

// Keys given by the including entry replace those of the included object, and the rest come from
// the included file. Registry's entry sets the position to (1, 2), while Second brings its own
// name and is inactive but takes its y of 5 from the file.
TEST_F(SceneLoadingTest, IncludedObjectsTakeTheEntrysOwnKeys) {
    engine.loadSceneNow(fixture("include/scene.json"));
    SceneObject* first = engine.find("Registry");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->localPosition().x, 1.0f) << "the entry's position wins";
    EXPECT_EQ(first->localPosition().y, 2.0f);
    EXPECT_NE(first->findChild("Child"), nullptr);
    EXPECT_EQ(first->getComponent<Probe>()->label, "shared");
    const auto seconds = engine.findAll("Second");
    ASSERT_EQ(seconds.size(), 1u) << "an id and a name of its own";
    EXPECT_FALSE(seconds.front()->activeSelf());
    EXPECT_EQ(seconds.front()->localPosition().y, 5.0f) << "the file's own position otherwise";

    // The limit of 8 levels turns a loop of includes into an error where loading would otherwise
    // go on without end. A file that cannot be found must be named in the message.
    for (const auto& [file, word] :
         {std::pair{"include/loop.json", "nest deeper than 8"}, std::pair{"include/missing.json", "nowhere.json"}}) {
        try {
            engine.loadSceneNow(fixture(file));
            ADD_FAILURE() << file << " was not refused";
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << e.what();
        }
    }
    EXPECT_NE(engine.find("User"), nullptr) << "the current scene stays";
}

}  // namespace
