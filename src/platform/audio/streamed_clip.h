// A long clip played from its file as it sounds, instead of held decoded whole:
// the background music holds about 100 KB this way instead of 1.7 MB.
//
// Only a file whose samples are already what the mixer plays (16-bit mono at the
// mix's rate, checked against the mixer's own decoding of it) streams: its
// samples are then the file's bytes, read where they lie.
//
//   StreamedClip  the open file, its first ring's worth of samples held ready
//   ClipStream    one playback: a ring that a worker fills from the file and the
//                 audio callback empties, lock-free (one writer, one reader)
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class StreamedClip {
public:
    /// `file` opened by path (a regular file, or nothing), its `frames` samples
    /// starting at byte `dataOffset`; `head` is the clip's first samples, read
    /// before any voice starts so that play() waits on no disk.
    static std::unique_ptr<StreamedClip> open(const std::string& file, int64_t dataOffset, int64_t frames,
                                              std::vector<int16_t> head);
    ~StreamedClip();
    StreamedClip(const StreamedClip&) = delete;
    StreamedClip& operator=(const StreamedClip&) = delete;

    const std::string& file() const { return file_; }
    int64_t frames() const { return frames_; }
    const std::vector<int16_t>& head() const { return head_; }
    /// Reads `count` samples from sample `at` (at + count <= frames). What the file
    /// no longer has reads as silence, and failed() says so from then on.
    void read(int64_t at, int16_t* out, size_t count) const;
    /// Whether a read has failed (the worker's reads set it).
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    /// Why, the first time it is asked after a failure, for the main thread to log;
    /// empty otherwise.
    std::string failureToReport() const;

private:
    StreamedClip() = default;
    std::string file_;
    int fd_ = -1;
    int64_t dataOffset_ = 0;
    int64_t frames_ = 0;
    std::vector<int16_t> head_;
    mutable std::atomic<int> failedErrno_{0};
    mutable std::atomic<bool> failed_{false};
    mutable bool reported_ = false;  // the main thread's
};

class ClipStream {
public:
    /// A playback of `clip` from its start, ringFrames samples ahead at most; the
    /// ring starts filled from the clip's head.
    ClipStream(std::shared_ptr<const StreamedClip> clip, bool loop, size_t ringFrames);

    /// The worker's side: tops the ring up from the file. A looping stream reads
    /// on from the clip's start after its end, sample for sample.
    void refill();
    /// The audio callback's side: the next `count` samples, in order. Samples not
    /// read yet come out as silence (counted in underruns()), and the stream
    /// keeps time: what follows is what would have followed.
    void take(int16_t* out, size_t count);

    /// The mixer has let go of this playback (ended, stopped or replaced).
    void markEnded() { ended_.store(true, std::memory_order_release); }
    bool ended() const { return ended_.load(std::memory_order_acquire); }
    uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    const StreamedClip& clip() const { return *clip_; }

private:
    std::shared_ptr<const StreamedClip> clip_;
    bool loop_;
    std::vector<int16_t> ring_;
    // Samples of the playback's timeline (counted on across loops): read_ by the
    // audio callback, written_ by the worker; slot t % ring size holds sample t.
    std::atomic<uint64_t> read_{0}, written_{0};
    std::atomic<uint64_t> underruns_{0};
    std::atomic<bool> ended_{false};
};

}  // namespace engine
