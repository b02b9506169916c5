#include "platform/audio/streamed_clip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

std::unique_ptr<StreamedClip> StreamedClip::open(const std::string& file, int64_t dataOffset, int64_t frames,
                                                 std::vector<int16_t> head) {
    // Non-blocking open: a FIFO put in the file's place must not hold the loader.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < dataOffset + frames * 2) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<StreamedClip> c(new StreamedClip);
    c->file_ = file;
    c->fd_ = fd;
    c->dataOffset_ = dataOffset;
    c->frames_ = frames;
    c->head_ = std::move(head);
    return c;
}

StreamedClip::~StreamedClip() {
    if (fd_ >= 0) ::close(fd_);
}

void StreamedClip::read(int64_t at, int16_t* out, size_t count) const {
    auto* bytes = reinterpret_cast<char*>(out);
    size_t want = count * sizeof(int16_t), got = 0;
    while (got < want) {
        const ssize_t n = ::pread(fd_, bytes + got, want - got, dataOffset_ + at * 2 + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!failed_.load(std::memory_order_relaxed)) {
                failedErrno_.store(n < 0 ? errno : 0, std::memory_order_relaxed);
                failed_.store(true, std::memory_order_release);
            }
            std::memset(bytes + got, 0, want - got);
            return;
        }
        got += static_cast<size_t>(n);
    }
}

std::string StreamedClip::failureToReport() const {
    if (!failed() || reported_) return {};
    reported_ = true;
    const int e = failedErrno_.load(std::memory_order_relaxed);
    return e ? "it cannot be read (" + std::generic_category().message(e) + ")" : "it was cut short";
}

ClipStream::ClipStream(std::shared_ptr<const StreamedClip> clip, bool loop, size_t ringFrames)
    : clip_(std::move(clip)), loop_(loop), ring_(std::max<size_t>(ringFrames, 1)) {
    const std::vector<int16_t>& head = clip_->head();
    const size_t n = std::min({head.size(), ring_.size(), static_cast<size_t>(clip_->frames())});
    std::copy_n(head.begin(), n, ring_.begin());
    written_.store(n, std::memory_order_relaxed);
}

void ClipStream::refill() {
    const uint64_t size = ring_.size();
    const uint64_t frames = static_cast<uint64_t>(clip_->frames());
    const uint64_t end = loop_ ? UINT64_MAX : frames;
    const uint64_t read = read_.load(std::memory_order_acquire);
    uint64_t written = std::max(written_.load(std::memory_order_relaxed), read);  // past an underrun: keep time
    while (written < end && written - read < size && frames > 0) {
        const uint64_t slot = written % size, at = written % frames;
        const uint64_t n = std::min({size - (written - read), size - slot, frames - at, end - written});
        clip_->read(static_cast<int64_t>(at), ring_.data() + slot, static_cast<size_t>(n));
        written += n;
    }
    written_.store(written, std::memory_order_release);
}

void ClipStream::take(int16_t* out, size_t count) {
    const uint64_t size = ring_.size();
    const uint64_t read = read_.load(std::memory_order_relaxed);
    const uint64_t written = written_.load(std::memory_order_acquire);
    const size_t ready = written > read ? static_cast<size_t>(std::min<uint64_t>(count, written - read)) : 0;
    const size_t slot = static_cast<size_t>(read % size);
    const size_t first = std::min<size_t>(ready, static_cast<size_t>(size) - slot);
    std::copy_n(ring_.data() + slot, first, out);
    std::copy_n(ring_.data(), ready - first, out + first);
    if (ready < count) {
        std::fill(out + ready, out + count, int16_t{0});
        // The end of a clip that does not loop is not a shortfall.
        const uint64_t end = loop_ ? UINT64_MAX : static_cast<uint64_t>(clip_->frames());
        if (read + ready < end) underruns_.fetch_add(std::min<uint64_t>(count - ready, end - read - ready),
                                                     std::memory_order_relaxed);
    }
    read_.store(read + count, std::memory_order_release);
}

}  // namespace engine
