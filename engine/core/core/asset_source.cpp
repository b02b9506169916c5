/*
 * Opens assets through one process-wide source, which a mutex guards and setAssetSource can swap.
 * openAsset asks the current source for a stream and applies the size limit; readAsset builds on
 * it, copying the stream into a string and checking the limit again as it grows. The folder source
 * goes to the disk and SDL's own lookup, the memory source to a map keyed by normalised relative
 * path.
 */
#include "core/asset_source.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

namespace engine {

namespace {

std::string sizeText(std::size_t bytes) {
    return bytes >= (1u << 20) ? fmt::format("{} MB", bytes >> 20) : fmt::format("{} KB", bytes >> 10);
}

std::mutex sourceLock;
// Gives the shared slot itself, not a copy, so callers hold sourceLock while they read or replace
// it.
std::shared_ptr<const AssetSource>& installed() {
    static std::shared_ptr<const AssetSource> source = std::make_shared<FolderAssets>();
    return source;
}

}  // namespace

SDL_RWops* FolderAssets::open(const std::string& file, std::string& error, bool& missing) const {
    missing = false;
    struct stat st {};
    const bool onDisk = ::stat(file.c_str(), &st) == 0;
    // Kept at once, because the SDL call below can change errno before the message is built.
    const int statErrno = errno;
    if (onDisk && !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return nullptr;
    }
    // Not on disk may still be an asset SDL finds (inside an Android package).
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) return rw;
    if (onDisk) {
        error = fmt::format("cannot be opened ({})", SDL_GetError());
    } else {
        // Only ENOENT counts as missing; a denied permission, say, is an error with missing left
        // false.
        missing = statErrno == ENOENT;
        error = missing ? "cannot be opened (no such file)"
                        : "cannot be opened (" + std::generic_category().message(statErrno) + ")";
    }
    return nullptr;
}

MemoryAssets::MemoryAssets(const std::string& root)
    : root_(std::filesystem::path(root.empty() ? "." : root).lexically_normal().string()) {}

// Normalising makes "a/./b.png" and "a/b.png" one key, in the form open looks up. Adding a path
// again replaces its bytes.
void MemoryAssets::add(const std::string& relative, std::string bytes) {
    files_[std::filesystem::path(relative).lexically_normal().string()] = std::move(bytes);
}

SDL_RWops* MemoryAssets::open(const std::string& file, std::string& error, bool& missing) const {
    namespace fs = std::filesystem;
    missing = false;
    // With root "assets", "assets/ui/../a.png" becomes "a.png", while "other/a.png" becomes
    // "../other/a.png" and is refused. The result is empty, and refused too, when only one of the
    // two paths is absolute.
    const fs::path relative = fs::path(file).lexically_normal().lexically_relative(root_);
    if (relative.empty() || *relative.begin() == "..") {
        error = "is not among the assets held in memory (" + root_ + ")";
        return nullptr;
    }
    const auto it = files_.find(relative.string());
    if (it == files_.end()) {
        missing = true;
        error = "cannot be opened (no such asset in memory)";
        return nullptr;
    }
    // SDL_RWFromConstMem takes its length as an int, so a larger size would not survive the cast
    // below.
    if (it->second.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "is too large to be read from memory";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
    if (!rw) error = fmt::format("cannot be opened ({})", SDL_GetError());
    return rw;
}

std::shared_ptr<const AssetSource> assetSource() {
    const std::lock_guard<std::mutex> guard(sourceLock);
    return installed();
}

std::shared_ptr<const AssetSource> setAssetSource(std::shared_ptr<const AssetSource> source) {
    const std::lock_guard<std::mutex> guard(sourceLock);
    // The move leaves the slot null until the next line fills it; the lock keeps readers from
    // seeing that.
    std::shared_ptr<const AssetSource> old = std::move(installed());
    installed() = source ? std::move(source) : std::make_shared<FolderAssets>();
    return old;
}

SDL_RWops* openAsset(const std::string& file, std::size_t maxBytes, std::string& error, bool* missing) {
    bool none = false;
    SDL_RWops* rw = assetSource()->open(file, error, none);
    if (missing) *missing = none;
    if (!rw) return nullptr;
    const Sint64 size = SDL_RWsize(rw);
    // A stream of unknown size reports a negative number and passes here; readAsset still counts
    // its bytes.
    if (size >= 0 && static_cast<std::size_t>(size) > maxBytes) {
        error = fmt::format("is too large ({} bytes; at most {})", size, sizeText(maxBytes));
        SDL_RWclose(rw);
        return nullptr;
    }
    return rw;
}

std::optional<std::string> readAsset(const std::string& file, std::size_t maxBytes, std::string& error, bool* missing) {
    SDL_RWops* rw = openAsset(file, maxBytes, error, missing);
    if (!rw) return std::nullopt;
    std::string out;
    if (const Sint64 size = SDL_RWsize(rw); size > 0) out.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    for (;;) {
        const size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + n > maxBytes) {
            error = fmt::format("is too large (more than {})", sizeText(maxBytes));
            SDL_RWclose(rw);
            return std::nullopt;
        }
        out.append(buf, n);
    }
    SDL_RWclose(rw);
    return out;
}

}  // namespace engine
