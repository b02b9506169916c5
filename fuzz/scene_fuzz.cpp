// The scene reader with includes: a scene document and up to four files it may
// include (as shared/fuzz1.json ... shared/fuzz4.json), beside copies of the
// shared objects our scenes and tests include.
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "game/game_types.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"

namespace {
fuzz::ScratchDir* scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    game::registerAllTypes();
    scratch = new fuzz::ScratchDir;
    namespace fs = std::filesystem;
    for (const char* shared : {"/assets/scenes/shared", "/tests/scenes/include/shared"})
        fs::copy(std::string(SPRINKLE_SOURCE_DIR) + shared, scratch->path() / "shared",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto files = fuzz::parts(fuzz::asText(data, size), 5);
    const std::string scene = scratch->write("scene.json", files[0]);
    for (size_t i = 1; i < 5; ++i)
        scratch->write("shared/fuzz" + std::to_string(i) + ".json", i < files.size() ? files[i] : "{}");
    engine::Engine e;
    try {
        const nlohmann::json doc = engine::readJsonFile(scene);
        engine::LoadContext ctx(scene);
        for (engine::SceneObject* root : engine::buildObjects(e, doc, ctx)) e.discardStaged(root);
    } catch (const engine::SceneError&) {
        // Refused with a message: what a bad file should get.
    }
    return 0;
}
