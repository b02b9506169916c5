// The animator-controller reader: one controller document; the clips it names
// come from the game's assets folder.
#include "support/checkout_paths.h"
#include "fuzz/fuzz_support.h"
#include "game/game_types.h"
#include "runtime/anim/animation_system.h"
#include "runtime/anim/animator_controller.h"
#include "runtime/engine.h"
#include "core/field_codec.h"
#include "core/json_file.h"

namespace {
engine::Engine* theEngine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    game::registerAllTypes();
    theEngine = new engine::Engine;
    theEngine->services().assetsDir = checkout::sourceDir() + "/assets";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A library of its own each time: what one input loaded must not help the next.
    engine::AnimationLibrary library(*theEngine);
    try {
        const nlohmann::json doc = engine::parseJson(std::string(fuzz::asText(data, size)), "fuzz.controller.json");
        engine::parseController(doc, "fuzz.controller.json", library);
    } catch (const engine::SceneError&) {
    }
    return 0;
}
