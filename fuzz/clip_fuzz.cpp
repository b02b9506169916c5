// The clip reader: one clip document.
#include "fuzz/fuzz_support.h"
#include "runtime/anim/clip.h"
#include "core/field_codec.h"
#include "core/json_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const nlohmann::json doc = engine::parseJson(std::string(fuzz::asText(data, size)), "fuzz.json");
        engine::parseClip(doc, "fuzz.json");
    } catch (const engine::SceneError&) {
    }
    return 0;
}
