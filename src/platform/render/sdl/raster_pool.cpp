#include "platform/render/sdl/raster_pool.h"

#include "platform/render/sdl/opaque_inside.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/sdl/picture_file.h"

namespace engine::sdl {

int rasterWorkers() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

RasterPool::RasterPool(int workers) : workers_(std::max(1, workers)) {}

RasterPool::~RasterPool() {
    {
        std::lock_guard lock(mutex_);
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
    std::erase_if(all_, [](const auto& j) {
        if (j.use_count() != 1 || !j->done) return false;
        if (j->surface) SDL_FreeSurface(j->surface);
        return true;
    });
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
            queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        run(*job);
        {
            std::lock_guard lock(mutex_);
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
        queue_.erase(queued);
        lock.unlock();
        run(job);
        lock.lock();
        job.done = true;
        return;
    }
    finished_.wait(lock, [&] { return job.done; });
}

bool RasterPool::isDone(const Job& job) {
    std::lock_guard lock(mutex_);
    return job.done;
}

}  // namespace engine::sdl
