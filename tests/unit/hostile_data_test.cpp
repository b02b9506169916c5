// Hostile data files: whatever a scene, an include or a JSON document holds, the
// reader refuses it with a short message naming the file and the place; it never
// aborts, overflows the stack, blocks or reads outside its folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/anim/animation_system.h"
#include "runtime/anim/animator_controller.h"
#include "runtime/anim/clip.h"
#include "core/build_table.h"
#include "core/data_file.h"
#include "core/field_codec.h"
#include "core/json_file.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace {

namespace fs = std::filesystem;
using testsupport::fixture;

struct Numbers : engine::Component {
    float speed = 0;
    int count = 0;
    static void bind(engine::Binder<Numbers>& b) {
        b.name("Numbers");
        b.field("speed", &Numbers::speed);
        b.field("count", &Numbers::count);
    }
};

std::string nested(int levels, const std::string& inner) {
    return std::string(static_cast<size_t>(levels), '[') + inner + std::string(static_cast<size_t>(levels), ']');
}

/// `levels` objects, each the only child of the one before.
std::string chainOfChildren(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "L", "children": [)";
    s += "{}";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

class HostileDataTest : public testsupport::EngineTest {
protected:
    HostileDataTest() {
        testsupport::registerProbes();
        engine::TypeRegistry::global().add<Numbers>();
        std::string name = (fs::temp_directory_path() / "sprinkle-hostile-XXXXXX").string();
        if (::mkdtemp(name.data())) dir = name;
    }
    ~HostileDataTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    /// The loader's complaint about the scene file, or "" when it loaded.
    std::string refusal(const std::string& file) {
        try {
            engine.loadSceneNow(file);
        } catch (const engine::SceneError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

TEST_F(HostileDataTest, BrokenDocumentsAreRefusedWithAShortMessageNamingFileAndPlace) {
    const std::string longName(1 << 20, 'T');
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // part of the message
    };
    const Case cases[] = {
        {"number beyond a double", R"({"objects": [{"position": [1e400, 0]}]})",
         ":1:28: the number 1e400 is out of range"},
        {"number beyond a float", R"({"objects": [{"components": [{"type": "Numbers", "speed": 1e39}]}]})",
         "field 'speed': the number 1e+39 is out of range"},
        {"whole number beyond an int", R"({"objects": [{"components": [{"type": "Numbers", "count": 4294967300}]}]})",
         "field 'count': expected a whole number from"},
        {"values nested 100,000 deep", R"({"objects": [{"position": )" + nested(100000, "0") + "}]}",
         ":1:536: the document nests deeper than 512 levels"},
        {"children nested beyond 200 levels", R"({"objects": [)" + chainOfChildren(201) + "]}",
         "objects nest deeper than 200 levels"},
        {"a huge type name", R"({"objects": [{"components": [{"type": ")" + longName + R"("}]}]})",
         "unknown component type 'TTTT"},
        {"an absolute asset path", R"({"objects": [{"components": [{"type": "AudioSource", "clip": "/etc/passwd"}]}]})",
         "field 'clip': '/etc/passwd' is an absolute path"},
        {"an asset path that climbs out",
         R"({"objects": [{"components": [{"type": "AudioSource", "clip": "sounds/../../../x.wav"}]}]})",
         "field 'clip': 'sounds/../../../x.wav' leaves its folder"},
        {"a huge value where a number goes", R"({"objects": [{"position": [")" + longName + R"(", 0]}]})",
         "expected a number, found \"TTT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = refusal(write("scene.json", c.text));
        EXPECT_NE(message.find("scene.json"), std::string::npos) << message.substr(0, 300);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message.substr(0, 300);
        EXPECT_LT(message.size(), 400u);
    }
    // Deep but sensible nesting loads.
    EXPECT_EQ(refusal(write("scene.json", R"({"objects": [)" + chainOfChildren(150) + "]}")), "");
}

TEST_F(HostileDataTest, ClipAndControllerComplaintsQuoteShortExcerpts) {
    const std::string huge(1 << 20, 'W');
    struct Case {
        bool controller;
        std::string text;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {false, R"({"length": 1, ")" + huge + R"(": 1})", "unknown key 'WWW"},
        {false, R"({"length": 1, "wrap": ")" + huge + R"("})", "unknown wrap mode 'WWW"},
        {false, R"({"length": 1, "curves": [{"property": ")" + huge + R"(", "keys": [[0, 1]]}]})",
         "unknown property 'WWW"},
        {false, R"({"length": 1, "curves": [{"property": "W)" + huge + R"(.x", "keys": [[0, 1]]}]})",
         "unknown component type 'WWW"},
        {false, R"({"length": 1, "events": [{"time": 0, "operation": ")" + huge + R"("}]})",
         "no component type has an operation 'WWW"},
        {true, R"({"states": [{"name": ")" + huge + R"("}, {"name": ")" + huge + R"("}]})", "the state 'WWW"},
        {true, R"({"states": [{"name": ")" + huge + R"("}], "defaultState": ")" + huge + R"(x"})",
         "unknown state 'WWW"},
        {true, R"({"parameters": {")" + huge + R"(": 1}, "states": [{"name": "a"}]})", "a parameter's default"},
        {true,
         R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a", "when": {")" + huge + R"(": true}}]})",
         "unknown parameter 'WWW"},
    };
    engine::AnimationLibrary library(engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string message;
        try {
            const nlohmann::json doc = engine::parseJson(c.text, "anim.json");
            if (c.controller)
                engine::parseController(doc, "anim.json", library);
            else
                engine::parseClip(doc, "anim.json");
        } catch (const engine::SceneError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.expected), std::string::npos) << message.substr(0, 300);
        EXPECT_LT(message.size(), 400u);
    }
}

TEST_F(HostileDataTest, BuildTableIndexesAreInRangeAndItsFilesStayInItsFolder) {
    struct Case {
        std::string entry;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {R"({"index": 4294967300, "name": "wraps", "file": "a.json"})",
         "scenes[0]: the build index 4294967300 is not from 0 to 9999"},
        {R"({"index": -1, "name": "negative", "file": "a.json"})", "the build index -1 is not from 0 to 9999"},
        {R"({"index": 1, "name": "outside", "file": "../../etc/passwd"})",
         "scenes[0]: '../../etc/passwd' leaves its folder"},
        {R"({"index": 1, "name": "absolute", "file": "/etc/passwd"})", "scenes[0]: '/etc/passwd' is an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string message;
        engine::BuildTable table;
        try {
            table.load(write("build.json", R"({"scenes": [)" + c.entry + "]}"));
        } catch (const engine::SceneError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_TRUE(table.entries().empty());
    }
    engine::BuildTable table;
    table.load(write("build.json", R"({"scenes": [{"index": 9999, "name": "last", "file": "shared/./a.json"}]})"));
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.entries()[0].path, (dir / "shared" / "a.json").string());
}

TEST_F(HostileDataTest, OnlyRegularFilesOfBoundedSizeAreRead) {
    const std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.json");
    fs::create_directory(dir / "folder.json");
    write("huge.json", "[" + std::string(engine::kDataFileLimit, ' ') + "]");
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "is not a regular file"},
        {(dir / "zero.json").string(), "is not a regular file"},
        {(dir / "folder.json").string(), "is a folder"},
        {(dir / "huge.json").string(), "is too large"},
        {(dir / "missing.json").string(), "cannot be opened"},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        try {
            engine::readJsonFile(file);
            ADD_FAILURE() << "read";
        } catch (const engine::SceneError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(HostileDataTest, ComplaintsAboutIncludedObjectsNameTheFileAndTheChainOfIncludes) {
    const std::string scene = fixture("include/bad_value.json");
    const std::string outer = fixture("include/shared/outer.json"), thing = fixture("include/shared/thing.json");
    // The bad label sits in thing.json, which outer.json includes, which the scene includes.
    EXPECT_EQ(refusal(scene), thing + " (included by " + outer + " (included by " + scene +
                                  ", object objects[0]), object objects[0].children[0]), object 'Thing', "
                                  "component Probe, field 'label': expected a string, found 5");

    // A key the include entry lays over the object is the including file's.
    const std::string overlay = refusal(fixture("include/bad_overlay.json"));
    EXPECT_EQ(overlay.rfind(fixture("include/bad_overlay.json") + ", object 'Registry'", 0), 0u) << overlay;
    EXPECT_NE(overlay.find("field 'position'"), std::string::npos) << overlay;

    // A missing include says who included it.
    const std::string missing = refusal(fixture("include/missing.json"));
    EXPECT_NE(missing.find("nowhere.json: cannot be opened"), std::string::npos) << missing;
    EXPECT_NE(missing.find("(included by " + fixture("include/missing.json")), std::string::npos) << missing;

    // Includes stay inside the scene's folder.
    EXPECT_NE(refusal(fixture("include/outside.json")).find("cannot include '../fields.json' leaves its folder"),
              std::string::npos);
    EXPECT_NE(refusal(fixture("include/absolute.json")).find("'/etc/hostname' is an absolute path"), std::string::npos);
}

TEST(AssetPaths, PathsThatLeaveTheirFolderAreRefused) {
    std::string error;
    EXPECT_EQ(engine::pathInside("assets", "clips/a.json", error), "assets/clips/a.json");
    EXPECT_EQ(engine::pathInside("assets", "clips/../sprites/./b.svg", error), "assets/sprites/b.svg");
    for (const char* bad : {"../secret", "clips/../../secret", "/etc/passwd", ""}) {
        EXPECT_FALSE(engine::pathInside("assets", bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
