// The build table: whatever build.json holds, it loads whole or not at all, with
// indexes in range, each once, and every file inside the table's folder.
#include <set>

#include "fuzz/fuzz_support.h"
#include "core/build_table.h"
#include "core/field_codec.h"

namespace {
fuzz::ScratchDir* scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    scratch = new fuzz::ScratchDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = scratch->write("scenes/build.json", fuzz::asText(data, size));
    engine::BuildTable table;
    try {
        table.load(file);
    } catch (const engine::SceneError&) {
        if (!table.entries().empty()) __builtin_trap();
        return 0;
    }
    const std::string folder = (scratch->path() / "scenes").string() + "/";
    std::set<int> seen;
    for (const engine::SceneEntry& e : table.entries()) {
        if (e.index < 0 || e.index > engine::kLargestBuildIndex || !seen.insert(e.index).second) __builtin_trap();
        if (e.path.compare(0, folder.size(), folder) != 0 && e.path + "/" != folder) __builtin_trap();
    }
    return 0;
}
