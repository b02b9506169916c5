// Pictures rasterised on worker threads: a scene's pictures are made while the
// main thread goes on drawing, several at once on a phone's cores. Only the
// surface is made off the main thread; its texture is made by whoever claims it.
// The workers run ahead of the claims by a bounded number of bytes: a scene of
// many pictures, made faster than the main thread turns them into textures,
// would otherwise hold all its surfaces at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sdl/picture_file.h"

struct SDL_Surface;

namespace engine::sdl {

class RasterPool {
public:
    struct Job {
        std::string file;  ///< a path on disk
        Vec2 pixels;       ///< as loadPicture takes it
        PixelRect part;    ///< asked for, then what was made (as loadPicture takes it); 0 x 0: the whole
        SDL_Surface* surface = nullptr;  ///< the result, owned by the claimer once done
        bool opaque = false;             ///< every pixel of the surface is opaque
        PixelRect opaqueInside;          ///< its largest opaque rectangle (opaque_inside.h)
        std::string error;
        bool done = false;  ///< guarded by the pool
        size_t charged = 0;  ///< what it counts against the bound; guarded by the pool
    };

    /// `workers` threads at most, started on the first submission. A worker
    /// begins a job only while the surfaces finished and not yet taken, with
    /// those being made, stay within `aheadBytes` (one job at least is always
    /// under way).
    explicit RasterPool(int workers, size_t aheadBytes = kAheadBytes);
    ~RasterPool();  ///< waits for the jobs under way; frees surfaces nobody claimed
    RasterPool(const RasterPool&) = delete;
    RasterPool& operator=(const RasterPool&) = delete;

    /// A job may be dropped unclaimed (its last handle let go): its surface is
    /// freed by a later submission or the destructor.
    std::shared_ptr<Job> submit(std::string file, Vec2 pixels, PixelRect part = {});
    /// Until the job is done; a job no worker has begun yet is done here at once.
    void wait(Job& job);
    bool isDone(const Job& job);
    /// Waits for the job and hands its surface (null on failure) to the caller,
    /// making room for the workers.
    SDL_Surface* take(Job& job);

    /// About a window's worth of pixels at 720 x 1280.
    static constexpr size_t kAheadBytes = size_t{4} << 20;
    /// Bytes of finished surfaces not taken yet, and of those being made (their
    /// most); for checking the bound.
    size_t bytesAhead();

private:
    void work();
    void reapLocked();
    static void run(Job& job);
    /// The most bytes the job's surface may take.
    static size_t bytesOf(const Job& job);
    bool roomFor(const Job& job) const;

    int workers_;
    size_t aheadBytes_;
    size_t ahead_ = 0;  // finished surfaces not taken, and the most those being made may take
    std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> all_;  // every job not yet claimed, for the destructor
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

/// True when every pixel of a 32-bit surface with alpha is fully opaque (a
/// background that may be drawn without blending).
bool surfaceIsOpaque(const SDL_Surface* s);

/// Worker threads for rasterising: the cores left beside the main thread, 1 to 4.
int rasterWorkers();

}  // namespace engine::sdl
