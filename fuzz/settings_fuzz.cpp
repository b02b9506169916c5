// The settings store's reader: whatever settings.json holds, the store opens
// (setting a bad file aside) and answers for every key it kept.
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "runtime/services/settings_store.h"

namespace {
fuzz::ScratchDir* scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    scratch = new fuzz::ScratchDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    // A fresh folder each time: no kept-aside file of one input changes the next.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratch->path(), ec)) fs::remove_all(entry.path(), ec);
    scratch->write("settings.json", fuzz::asText(data, size));
    engine::FileSettingsStore store(scratch->path());
    for (const char* key : {"Accepted", "InterstitialLink", "BannerRefreshTime", ""}) {
        if (store.hasKey(key)) {
            store.getInt(key);
            store.getString(key);
        }
    }
    return 0;
}
