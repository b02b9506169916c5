// The scene reader with includes: a scene document and up to four files it may
// include (as shared/fuzz1.json ... shared/fuzz4.json), beside copies of the
// shared objects our scenes and tests include.
#include "fuzz/fuzz_support.h"
#include "game/game_types.h"
#include "runtime/engine.h"
#include "core/field_codec.h"
#include "core/scene_file.h"
#include "core/type_registry.h"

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
    try {
        const nlohmann::json doc = engine::readJsonFile(scene);
        engine::LoadContext ctx(scene, &e);
        for (engine::SceneObject* root : engine::buildObjects(e, doc, ctx)) e.discardStaged(root);
    } catch (const engine::SceneError&) {
        // Refused with a message: what a bad file should get.
    }
    return 0;
}
