// Reading the header of a RIFF/WAVE file: its format and how long it plays.
// The recording audio device uses it to know when a clip would end, and the
// mixer device checks every file with it before the mixer sees a byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

/// What a sound file may be: 1 to 8 channels, 8 000 to 192 000 samples a second,
/// integer samples of 8, 16, 24 or 32 bits or float samples of 32 bits.
constexpr int kWavMaxChannels = 8;
constexpr int kWavMinRate = 8000;
constexpr int kWavMaxRate = 192000;

/// The format and length of a WAV file held in `bytes`. Walks the chunks (so LIST
/// and other chunks before "data" are fine) and refuses any format outside the
/// ranges above. On failure returns nothing and sets `error` (it does not log).
std::optional<WavInfo> parseWav(std::string_view bytes, std::string& error);
/// The same for the file at `path` (a regular file of at most kMediaFileLimit bytes).
std::optional<WavInfo> readWavInfo(const std::string& path, std::string& error);

}  // namespace engine
