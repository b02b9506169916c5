// Reading the header of a RIFF/WAVE file: its format and how long it plays.
// The recording audio device uses it to know when a clip would end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct WavInfo {
    int formatTag = 0;      ///< 1: integer PCM, 3: float
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int64_t frames = 0;     ///< samples per channel
    int64_t dataOffset = 0; ///< byte offset of the first sample in the file
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

/// The format and length of the WAV file at `path`. Walks the chunks (so LIST
/// and other chunks before "data" are fine). On failure returns nothing and
/// sets `error` to what was wrong (it does not log).
std::optional<WavInfo> readWavInfo(const std::string& path, std::string& error);

}  // namespace engine
