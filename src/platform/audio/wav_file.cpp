#include "platform/audio/wav_file.h"

#include <cstring>
#include <fstream>

namespace engine {

namespace {

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<WavInfo> readWavInfo(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no such file or it cannot be opened";
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const int64_t fileSize = in.tellg();
    in.seekg(0);

    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }

    WavInfo info;
    bool haveFormat = false;
    int64_t pos = 12;
    while (pos + 8 <= fileSize) {
        unsigned char head[8];
        in.seekg(pos);
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        const uint32_t size = le32(head + 4);
        const int64_t body = pos + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) {
                error = "its fmt chunk is too short";
                return std::nullopt;
            }
            info.formatTag = le16(fmt);
            info.channels = le16(fmt + 2);
            info.sampleRate = static_cast<int>(le32(fmt + 4));
            info.bitsPerSample = le16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) {
                error = "its data chunk comes before the fmt chunk";
                return std::nullopt;
            }
            if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0 ||
                info.bitsPerSample % 8 != 0) {
                error = "its format is not one of whole-byte samples";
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

}  // namespace engine
