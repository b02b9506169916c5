// The scene reader with includes, and then a few frames of the scene it let
// through: whatever a scene file holds, its objects wake and run without harm.
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "game/game_types.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/testing/harness.h"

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
    e.services().assetsDir = std::string(SPRINKLE_SOURCE_DIR) + "/assets";
    try {
        e.loadSceneNow(scene);
    } catch (const engine::SceneError&) {
        return 0;
    }
    engine::Harness h(e);
    h.step(3);
    return 0;
}
