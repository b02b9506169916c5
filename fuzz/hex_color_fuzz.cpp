// The interstitial's background colour reader: a colour in range, or a reason.
#include "ads/hex_color.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto c = ads::hexToColor(fuzz::asText(data, size), &error);
    if (!c) {
        if (error.empty() || error.size() > 400) __builtin_trap();
        return 0;
    }
    for (float channel : {c->r, c->g, c->b, c->a})
        if (!(channel >= 0 && channel <= 1)) __builtin_trap();
    return 0;
}
