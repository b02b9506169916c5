#include "platform/audio/wav_file.h"

#include <fmt/format.h>

#include <cstring>

#include "platform/core/data_file.h"

namespace engine {

namespace {

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::optional<std::string> formatProblem(const WavInfo& w) {
    if (w.formatTag != 1 && w.formatTag != 3)
        return fmt::format("its sample format {} is neither integer PCM (1) nor float (3)", w.formatTag);
    if (w.channels < 1 || w.channels > kWavMaxChannels)
        return fmt::format("it has {} channels (1 to {} are played)", w.channels, kWavMaxChannels);
    if (w.sampleRate < kWavMinRate || w.sampleRate > kWavMaxRate)
        return fmt::format("its sample rate {} is outside {} to {}", w.sampleRate, kWavMinRate, kWavMaxRate);
    const bool bitsOk = w.formatTag == 1 ? (w.bitsPerSample == 8 || w.bitsPerSample == 16 || w.bitsPerSample == 24 ||
                                            w.bitsPerSample == 32)
                                         : w.bitsPerSample == 32;
    if (!bitsOk) return fmt::format("its format is not one of whole-byte samples ({} bits)", w.bitsPerSample);
    return std::nullopt;
}

}  // namespace

std::optional<WavInfo> parseWav(std::string_view bytes, std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int64_t fileSize = static_cast<int64_t>(bytes.size());
    if (fileSize < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }

    WavInfo info;
    bool haveFormat = false;
    int64_t pos = 12;
    while (pos + 8 <= fileSize) {
        const unsigned char* head = data + pos;
        const uint32_t size = le32(head + 4);
        const int64_t body = pos + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > fileSize) {
                error = "its fmt chunk is too short";
                return std::nullopt;
            }
            const unsigned char* fmt = data + body;
            info.formatTag = le16(fmt);
            info.channels = le16(fmt + 2);
            info.sampleRate = static_cast<int>(le32(fmt + 4) & 0x7fffffff);
            info.bitsPerSample = le16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) {
                error = "its data chunk comes before the fmt chunk";
                return std::nullopt;
            }
            if (auto problem = formatProblem(info)) {
                error = *problem;
                return std::nullopt;
            }
            if (body + size > fileSize) {
                error = "it is cut short (the data chunk runs past the end)";
                return std::nullopt;
            }
            info.dataOffset = body;
            info.frames = size / (info.channels * (info.bitsPerSample / 8));
            return info;
        }
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "it has no data chunk" : "it has no fmt chunk";
    return std::nullopt;
}

std::optional<WavInfo> readWavInfo(const std::string& path, std::string& error) {
    const std::optional<std::string> bytes = readRegularFile(path, kMediaFileLimit, error);
    if (!bytes) return std::nullopt;
    return parseWav(*bytes, error);
}

}  // namespace engine
