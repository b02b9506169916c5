// Reading a house-ad feed document on the game's thread: a document at the
// download cap (1 MB, tens of thousands of keys) must not stall a frame:
// target well under one 60 Hz frame (16 ms) on a 2-core machine.
#include <benchmark/benchmark.h>

#include <string>

#include "ads/feed_parser.h"
#include "platform/services/http_client.h"

namespace {

std::string documentOfBytes(size_t bytes) {
    std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (int i = 0; s.size() + 64 < bytes; ++i)
        s += "<key>Game" + std::to_string(i) + "</key><string>com.example.game" + std::to_string(i) + "</string>\n";
    return s + "</dict>\n</plist>\n";
}

void BM_FeedDocumentAtTheCap(benchmark::State& state) {
    const std::string doc = documentOfBytes(engine::http_limits::kDocumentBodyCap);
    for (auto _ : state) {
        ads::FeedParse p = ads::manipulateXMLString(doc);
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_FeedDocumentAtTheCap)->Unit(benchmark::kMillisecond);

}  // namespace
