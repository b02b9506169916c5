// The whole sponge game with every asset handed over from memory through
// SDL_RWops, as an Android package hands them: the assets folder it is told of
// is empty, so a read that goes round the opener finds nothing. Its last frame
// equals the one a run from the files draws.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

#include "app/app.h"
#include "core/asset_source.h"
#include "core/log.h"
#include "support/checkout_paths.h"
#include "support/data_dir.h"
#include "support/run_app.h"

namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The memory's assets, noting the top folder of each one opened.
class NotingAssets final : public engine::AssetSource {
public:
    explicit NotingAssets(std::string root) : root_(root), memory_(std::move(root)) {}
    engine::MemoryAssets& memory() { return memory_; }
    SDL_RWops* open(const std::string& file, std::string& error, bool& missing) const override {
        SDL_RWops* rw = memory_.open(file, error, missing);
        const std::lock_guard<std::mutex> guard(lock_);
        (rw ? opened_ : failed_).insert(*fs::path(file).lexically_relative(root_).begin());
        return rw;
    }
    std::set<std::string> opened() const {
        const std::lock_guard<std::mutex> guard(lock_);
        return opened_;
    }

private:
    fs::path root_;
    engine::MemoryAssets memory_;
    mutable std::mutex lock_;
    mutable std::set<std::string> opened_, failed_;
};

/// Every pixel of two pictures, compared.
bool samePixels(const std::string& a, const std::string& b) {
    SDL_Surface* x = IMG_Load(a.c_str());
    SDL_Surface* y = IMG_Load(b.c_str());
    bool same = false;
    if (x && y) {
        SDL_Surface* cx = SDL_ConvertSurfaceFormat(x, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* cy = SDL_ConvertSurfaceFormat(y, SDL_PIXELFORMAT_RGBA32, 0);
        same = cx && cy && cx->w == cy->w && cx->h == cy->h;
        for (int row = 0; same && row < cx->h; ++row)
            same = std::memcmp(static_cast<const Uint8*>(cx->pixels) + row * cx->pitch,
                               static_cast<const Uint8*>(cy->pixels) + row * cy->pitch, cx->w * 4) == 0;
        SDL_FreeSurface(cx);
        SDL_FreeSurface(cy);
    }
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    return same;
}

TEST(MemoryAssets, TheWholeSpongeGamePlaysFromAssetsInMemory) {
    // What the build's list names, in memory, each as large as the list says.
    const fs::path built = checkout::builtAssetsDir();
    std::ifstream list(built / "asset_list.txt");
    ASSERT_TRUE(list) << "the build lists its assets in " << (built / "asset_list.txt");
    testsupport::DataDir empty, data, shots;
    ASSERT_FALSE(empty.path().empty() || data.path().empty() || shots.path().empty());
    auto assets = std::make_shared<NotingAssets>(empty.path());
    std::size_t bytes = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::size_t size = 0;
        std::string path;
        ASSERT_TRUE(fields >> size >> std::ws && std::getline(fields, path)) << "asset_list.txt: " << line;
        std::string content = fileBytes(built / path);
        ASSERT_EQ(content.size(), size) << path << " is not as large as the list says";
        bytes += size;
        assets->memory().add(path, std::move(content));
    }
    ASSERT_GT(assets->memory().size(), 100u);

    const std::string script = (fs::path(checkout::sourceDir()) / "tests/play/whole_game_sponge.play").string();
    const std::string fromMemory = (fs::path(shots.path()) / "memory.png").string();
    app::Options o;
    o.headless = true;
    o.seed = 3;
    o.dataDir = data.path();
    o.assetsDir = empty.path();
    o.playScript = script;
    o.screenshot = fromMemory;
    o.screenshotAt = 400;  // past the script's end: the kitchen it bakes again in
    const uint64_t mark = engine::Log::written();
    const auto files = engine::setAssetSource(assets);
    const int exit = app::run(o);
    engine::setAssetSource(files);

    EXPECT_EQ(exit, app::kSuccess);
    for (const char* line : {"Scene opened: 0.Home", "Scene opened: 4.SpongeCake", "Scene opened: 5.SpongeCakeFinish",
                             "Creaming pass 2 done", "Bite 5", "screenshot saved"})
        EXPECT_TRUE(engine::Log::containsSince(mark, line)) << line;
    // The recipe's own two lines (as from the files) and nothing else: a stray
    // read of the empty folder would say it found nothing.
    int errors = 0;
    for (const engine::LogEntry& e : engine::Log::entries())
        if (e.level == engine::LogLevel::Error) ++errors;
    EXPECT_EQ(errors, 2);
    // Each kind of asset came from memory.
    const std::set<std::string> opened = assets->opened();
    for (const char* folder : {"scenes", "clips", "sounds", "atlas", "strings", "config"})
        EXPECT_TRUE(opened.count(folder)) << folder << " was not read from memory";

    // The same run from the files draws the same last frame.
    const std::string fromFiles = (fs::path(shots.path()) / "files.png").string();
    testsupport::DataDir data2;
    const auto r = testsupport::runApp("--headless --seed 3 --data-dir " + data2.path() + " --play " + script +
                                       " --screenshot " + fromFiles + " --at 400");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(samePixels(fromMemory, fromFiles));
    std::printf("%zu assets, %zu bytes held in memory\n", assets->memory().size(), bytes);
}

}  // namespace
