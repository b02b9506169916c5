// The rasterising workers run ahead of the claims by a bounded number of
// bytes, and whatever is taken, dropped or waited for makes room again.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/sdl/raster_pool.h"

namespace fs = std::filesystem;
using engine::sdl::RasterPool;

namespace {

struct Picture {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-pool-" + std::to_string(::getpid()));
    std::string file;
    Picture() {
        fs::create_directories(dir);
        file = (dir / "square.svg").string();
        std::ofstream(file) << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)svg"
                               R"svg(<rect width="10" height="10" fill="#f08"/></svg>)svg";
    }
    ~Picture() { fs::remove_all(dir); }
};

constexpr size_t kJobBytes = 64 * 64 * 4;  // a 64 x 64 raster

int doneCount(RasterPool& pool, const std::vector<std::shared_ptr<RasterPool::Job>>& jobs) {
    int n = 0;
    for (const auto& j : jobs)
        if (j && pool.isDone(*j)) ++n;
    return n;
}

/// Until `n` jobs are done (or 5 s), then a little longer, so that a worker
/// that would run past the bound has had its chance to.
int settle(RasterPool& pool, const std::vector<std::shared_ptr<RasterPool::Job>>& jobs, int n) {
    for (int i = 0; i < 500 && doneCount(pool, jobs) < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return doneCount(pool, jobs);
}

}  // namespace

TEST(RasterPool, WorkersStopAtTheBoundUntilSurfacesAreTakenOrDropped) {
    Picture picture;
    RasterPool pool(4, 2 * kJobBytes);
    std::vector<std::shared_ptr<RasterPool::Job>> jobs;
    for (int i = 0; i < 6; ++i) jobs.push_back(pool.submit(picture.file, {64, 64}));

    EXPECT_EQ(settle(pool, jobs, 2), 2) << "four workers, room for two surfaces";
    EXPECT_EQ(pool.bytesAhead(), 2 * kJobBytes);

    // Taking one makes room for one more.
    SDL_Surface* first = pool.take(*jobs[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->w, 64);
    SDL_FreeSurface(first);
    EXPECT_EQ(settle(pool, jobs, 3), 3);

    // So does a finished job nobody claims any more.
    jobs[1].reset();
    EXPECT_EQ(settle(pool, jobs, 3), 3) << "0 taken, 2 and 3 done, 4 and 5 waiting";
    EXPECT_TRUE(pool.isDone(*jobs[3]));
    EXPECT_FALSE(pool.isDone(*jobs[4]));
    EXPECT_EQ(pool.bytesAhead(), 2 * kJobBytes);

    // A job still queued is made at once by whoever takes it, bound or not.
    SDL_Surface* last = pool.take(*jobs[5]);
    ASSERT_NE(last, nullptr);
    SDL_FreeSurface(last);
    for (int i : {2, 3, 4}) SDL_FreeSurface(pool.take(*jobs[i]));
    EXPECT_EQ(pool.bytesAhead(), 0u);
}

TEST(RasterPool, APictureLargerThanTheBoundIsStillMadeAndAFailureHoldsNothing) {
    Picture picture;
    RasterPool pool(2, kJobBytes / 4);
    auto big = pool.submit(picture.file, {64, 64});
    auto missing = pool.submit((picture.dir / "missing.svg").string(), {64, 64});
    std::vector<std::shared_ptr<RasterPool::Job>> jobs{big, missing};
    EXPECT_EQ(settle(pool, jobs, 1), 1) << "alone it goes, even over the bound; the next waits";
    SDL_Surface* s = pool.take(*big);
    ASSERT_NE(s, nullptr);
    SDL_FreeSurface(s);
    EXPECT_EQ(settle(pool, jobs, 2), 2);
    EXPECT_EQ(pool.take(*missing), nullptr);
    EXPECT_FALSE(missing->error.empty());
    EXPECT_EQ(pool.bytesAhead(), 0u);
}
