/*
 * Rasterises queued pictures on a few threads that share one mutex. submit() queues a job, work()
 * picks it up once roomFor() allows, run() fills it in with the mutex released, and take() hands
 * over the surface and gives back its bytes. If the claim comes before a worker does, wait() runs
 * the job on the calling thread. ahead_ and a job's charged must change together under the mutex,
 * or the bound drifts.
 */
#include "platform/render/sdl/raster_pool.h"

#include "platform/render/sdl/opaque_inside.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/render/sdl/picture_file.h"

namespace engine::sdl {

int rasterWorkers() {
    // Cast before subtracting, so that an unknown count of 0 becomes -1 and clamps to 1 instead of
    // wrapping; 8 cores give 4.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

RasterPool::RasterPool(int workers, size_t aheadBytes) : workers_(std::max(1, workers)), aheadBytes_(aheadBytes) {}

RasterPool::~RasterPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a worker between its check and its wait cannot miss the wake-up.
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
    // Jobs that finished but were never claimed still hold their surface.
    for (const auto& job : all_)
        if (job.use_count() == 1 && job->surface) SDL_FreeSurface(job->surface);
}

std::shared_ptr<RasterPool::Job> RasterPool::submit(std::string file, Vec2 pixels, PixelRect part) {
    auto job = std::make_shared<Job>();
    job->file = std::move(file);
    job->pixels = pixels;
    job->part = part;
    {
        std::lock_guard lock(mutex_);
        reapLocked();
        queue_.push_back(job);
        all_.push_back(job);
        if (static_cast<int>(threads_.size()) < workers_ && threads_.size() < queue_.size())
            threads_.emplace_back([this] { work(); });
    }
    queued_.notify_one();
    return job;
}

void RasterPool::reapLocked() {
    // Done, and nobody holds it any more (dropped unclaimed): its surface goes.
    std::erase_if(all_, [this](const auto& j) {
        // A count of 1 is all_'s own handle; the queue and a running worker each hold another.
        if (j.use_count() != 1 || !j->done) return false;
        if (j->surface) SDL_FreeSurface(j->surface);
        ahead_ -= j->charged;
        return true;
    });
}

size_t RasterPool::bytesOf(const Job& job) {
    const double w = job.part.w > 0 ? job.part.w : std::ceil(std::max(0.0f, job.pixels.x));
    const double h = job.part.w > 0 ? job.part.h : std::ceil(std::max(0.0f, job.pixels.y));
    return static_cast<size_t>(w * h * 4);
}

// With nothing ahead, even a job larger than the whole bound may go, or it would wait for ever.
// Under the default 4 MiB, one 720 x 1280 job charges 3,686,400 bytes and a second like it has to
// wait.
bool RasterPool::roomFor(const Job& job) const { return ahead_ == 0 || ahead_ + bytesOf(job) <= aheadBytes_; }

size_t RasterPool::bytesAhead() {
    std::lock_guard lock(mutex_);
    return ahead_;
}

void RasterPool::run(Job& job) {
    job.surface = loadPicture(job.file, job.pixels, job.error, job.part.w > 0 ? &job.part : nullptr);
    job.opaque = job.surface && surfaceIsOpaque(job.surface);
    job.opaqueInside = job.opaque ? PixelRect{0, 0, job.surface->w, job.surface->h} : opaqueInside(job.surface);
}

bool surfaceIsOpaque(const SDL_Surface* s) {
    if (!s || !s->format || s->format->BytesPerPixel != 4) return false;
    const Uint32 amask = s->format->Amask;
    if (amask == 0) return true;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}

void RasterPool::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            while (!stopping_ && (queue_.empty() || !roomFor(*queue_.front()))) {
                if (queue_.empty()) {
                    queued_.wait(lock);
                } else {
                    // take() wakes us; a job dropped unclaimed does not, so look again now and then.
                    queued_.wait_for(lock, std::chrono::milliseconds(10));
                    reapLocked();
                }
            }
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Kept in the job, since run() may rewrite part and bytesOf() would then give another
            // figure to subtract.
            job->charged = bytesOf(*job);
            ahead_ += job->charged;
        }
        run(*job);
        {
            std::lock_guard lock(mutex_);
            // What it holds, now that it is known.
            const size_t made = job->surface ? static_cast<size_t>(job->surface->h) * job->surface->pitch : 0;
            ahead_ = ahead_ - job->charged + made;
            job->charged = made;
            job->done = true;
        }
        finished_.notify_all();
    }
}

void RasterPool::wait(Job& job) {
    std::unique_lock lock(mutex_);
    if (job.done) return;
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const auto& j) { return j.get() == &job; });
    if (queued != queue_.end()) {
        // Taken out while locked, so no worker can begin it too. It was never charged, so take()
        // later subtracts 0.
        queue_.erase(queued);
        lock.unlock();
        run(job);
        lock.lock();
        job.done = true;
        return;
    }
    finished_.wait(lock, [&] { return job.done; });
}

SDL_Surface* RasterPool::take(Job& job) {
    wait(job);
    SDL_Surface* s = nullptr;
    {
        std::lock_guard lock(mutex_);
        s = job.surface;
        // Clearing the surface and the charge keeps reapLocked() from freeing or subtracting them
        // again.
        job.surface = nullptr;
        ahead_ -= job.charged;
        job.charged = 0;
    }
    queued_.notify_all();
    return s;
}

bool RasterPool::isDone(const Job& job) {
    // Taking the lock also makes the job's results visible to a caller that sees true.
    std::lock_guard lock(mutex_);
    return job.done;
}

}  // namespace engine::sdl
