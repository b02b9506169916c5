// Reading a house-ad feed document on the game's thread: a document at the
// download cap (1 MB, tens of thousands of keys) must not stall a frame:
// target well under one 60 Hz frame (16 ms) on a 2-core machine. The same
// goes for asking whether each of 3,000 games is installed against a 64 KB
// list: once from one snapshot (what the feed does), and, for comparison, a
// reading of the list for each game (what it did).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/feed_parser.h"
#include "runtime/services/http_client.h"
#include "runtime/services/installed_apps.h"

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

/// A settings folder with a list of installed apps just under the 64 KB cap.
class InstalledList {
public:
    InstalledList() {
        std::string templ = (std::filesystem::temp_directory_path() / "sprinkle-bench-installed-XXXXXX").string();
        if (::mkdtemp(templ.data())) dir_ = templ;
        std::ofstream list(std::filesystem::path(dir_) / engine::DesktopInstalledApps::kFileName);
        size_t bytes = 0;
        for (int i = 0; bytes + 40 < engine::DesktopInstalledApps::kFileCap; ++i) {
            const std::string line = "com.example.installed" + std::to_string(i) + "\n";
            list << line;
            bytes += line.size();
        }
    }
    ~InstalledList() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

constexpr int kGames = 3000;

void BM_InstalledCheckOf3000Games(benchmark::State& state) {
    const bool snapshot = state.range(0) == 1;
    InstalledList list;
    engine::DesktopInstalledApps apps(list.dir());
    std::vector<std::string> games;
    for (int i = 0; i < kGames; ++i) games.push_back("com.example.game" + std::to_string(i));
    for (auto _ : state) {
        std::shared_ptr<engine::InstalledApps> once = snapshot ? apps.snapshot() : nullptr;
        engine::InstalledApps& ask = once ? *once : apps;
        int installed = 0;
        for (const std::string& g : games) installed += ask.query(g).installed;
        benchmark::DoNotOptimize(installed);
    }
    state.SetLabel(snapshot ? "one snapshot" : "a reading per game");
}
BENCHMARK(BM_InstalledCheckOf3000Games)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
