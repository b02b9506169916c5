// The house-ad feed's document reader: a parsed document pairs every key with a
// value, keys are unique, and a failure says why.
#include "ads/feed_parser.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ads::FeedParse r = ads::manipulateXMLString(fuzz::asText(data, size));
    if (!r.ok()) {
        if (r.error.empty() || r.error.size() > 400) __builtin_trap();
        return 0;
    }
    const auto& entries = r.dictionary->entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (r.dictionary->find(entries[i].first) != &entries[i].second) __builtin_trap();  // a repeated key
    return 0;
}
