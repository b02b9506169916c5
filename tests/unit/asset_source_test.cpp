// The asset opener: what a source held in memory hands out and refuses, and
// that a missing or cut-short asset read from it names the asset and what is
// wrong with it (the files' own failures are in hostile_data_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/asset_source.h"
#include "core/json_file.h"
#include "core/field_codec.h"
#include "backend/ttf_measure.h"
#include "support/checkout_paths.h"

namespace {

namespace fs = std::filesystem;

// Reads assets from a source held in memory instead of a folder, and checks what comes back or how
// the refusal is worded. Both tests fill a MemoryAssets under a made-up root, install it through a
// guard object in place of the current source, and then go through the engine's own readers with
// full paths under that root. The real font and scene come straight from the build's folder
// through a file stream, before the source is swapped.
std::string builtAsset(const std::string& path) {
    std::ifstream in(fs::path(checkout::builtAssetsDir()) / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Installs a source for the test's length.
struct Installed {
    // setAssetSource hands back the source it replaces. Keeping it here lets the destructor
    // restore it even when an ASSERT leaves the test early, so later tests do not read from this
    // one's memory.
    explicit Installed(std::shared_ptr<const engine::AssetSource> s) : before(engine::setAssetSource(std::move(s))) {}
    ~Installed() { engine::setAssetSource(before); }
    std::shared_ptr<const engine::AssetSource> before;
};

TEST(AssetSource, MemoryHandsOutWhatItHoldsUnderItsFolderAndNothingElse) {
    auto memory = std::make_shared<engine::MemoryAssets>("/nowhere/assets");
    memory->add("scenes/a.json", "{}");
    // Added with a dot in its path, and asked for below by way of scenes/.., so both spellings
    // have to come down to sounds/tap.wav.
    memory->add("sounds/./tap.wav", "RIFF");
    const Installed in(memory);
    struct Case {
        const char* file;
        const char* bytes;  // null: refused
        // Tells the two refusals apart: true for a path under the root that holds no asset, a
        // folder's name included, and false for a path that lies outside the root once its dots
        // are resolved.
        bool missing;
        const char* error;
    };
    const Case cases[] = {
        {"/nowhere/assets/scenes/a.json", "{}", false, ""},
        {"/nowhere/assets/scenes/../sounds/tap.wav", "RIFF", false, ""},
        {"/nowhere/assets/scenes/b.json", nullptr, true, "cannot be opened (no such asset in memory)"},
        {"/nowhere/assets/scenes", nullptr, true, "no such asset"},
        {"/nowhere/assets/../other/scenes/a.json", nullptr, false, "is not among the assets held in memory"},
        {"scenes/a.json", nullptr, false, "is not among the assets held in memory (/nowhere/assets)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        bool missing = false;
        const std::optional<std::string> got = engine::readAsset(c.file, 1024, error, &missing);
        // Has to stop the case on a mismatch: bytes is null for a refused file, and the comparison
        // below must not be given a null string.
        ASSERT_EQ(got.has_value(), c.bytes != nullptr) << error;
        if (got) {
            EXPECT_EQ(*got, c.bytes);
        }
        EXPECT_EQ(missing, c.missing);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    // The two bytes of this asset are one over the limit; the message gives the limit in whole
    // kilobytes, so 1 byte shows as 0 KB.
    EXPECT_FALSE(engine::readAsset("/nowhere/assets/scenes/a.json", 1, error));
    EXPECT_EQ(error, "is too large (2 bytes; at most 0 KB)");
}

TEST(AssetSource, AMissingOrCutShortAssetNamesItselfAndWhatIsWrong) {
    const std::string font = builtAsset("fonts/DejaVuSans-Bold.ttf"), scene = builtAsset("scenes/home.json");
    // builtAsset gives an empty string for a file it cannot open, so the sizes are checked before
    // anything is cut from them.
    ASSERT_GT(font.size(), 1000u);
    ASSERT_GT(scene.size(), 100u);
    auto memory = std::make_shared<engine::MemoryAssets>("/apk");
    memory->add("fonts/whole.ttf", font);
    memory->add("fonts/cut.ttf", font.substr(0, font.size() / 3));
    memory->add("scenes/cut.json", scene.substr(0, scene.size() / 2));
    const Installed in(memory);

    // The font SDL_ttf reads as it measures: whole, it measures from memory.
    engine::sdl::TtfMeasure whole("/apk/fonts/whole.ttf");
    ASSERT_TRUE(whole.ok()) << whole.error();
    const auto size = whole.lineSize("Sprinkle", 40);
    ASSERT_TRUE(size);
    // A loose floor of 10 a letter for eight letters, which shows that real glyphs were measured
    // without tying the test to exact metrics.
    EXPECT_GT(size->x, 80);
    struct Case {
        const char* file;
        const char* says;
        const char* why;
    };
    for (const Case& c : {Case{"/apk/fonts/cut.ttf", "font '/apk/fonts/cut.ttf' could not be loaded: ",
                               "it is not a font SDL_ttf reads (Couldn't load font file)"},
                          Case{"/apk/fonts/gone.ttf", "font '/apk/fonts/gone.ttf' could not be loaded: ",
                               "cannot be opened (no such asset in memory)"}}) {
        engine::sdl::TtfMeasure m(c.file);
        EXPECT_FALSE(m.ok());
        EXPECT_TRUE(m.error().starts_with(c.says)) << m.error();
        // The search starts where the prefix ends, so the reason has to follow the asset's name.
        EXPECT_NE(m.error().find(c.why, std::strlen(c.says)), std::string::npos) << m.error();
    }
    // A document cut short: its end is named, line and column.
    try {
        engine::readJsonFile("/apk/scenes/cut.json");
        ADD_FAILURE() << "a cut-short scene was read";
    } catch (const engine::SceneError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("/apk/scenes/cut.json:")) << e.what();
        EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    }
}

}  // namespace
