// The scene reader with includes, and then a few frames of the scene it let
// through: whatever a scene file holds, its objects wake and run without harm.
#include "support/checkout_paths.h"
#include "fuzz/fuzz_support.h"
#include "game/game_types.h"
#include "runtime/engine.h"
#include "core/field_codec.h"
#include "runtime/testing/harness.h"

namespace {
fuzz::SceneScratch* scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    game::registerAllTypes();
    scratch = new fuzz::SceneScratch;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string scene = scratch->writeScene(data, size);
    engine::Engine e;
    e.services().assetsDir = checkout::sourceDir() + "/assets";
    try {
        e.loadSceneNow(scene);
    } catch (const engine::SceneError&) {
        return 0;
    }
    engine::Harness h(e);
    h.step(3);
    return 0;
}
