#include "backend/sound_file.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstring>

#include "core/asset_source.h"
#include "core/data_file.h"

namespace engine {

namespace {

struct Watched {
    SDL_RWops* inner;
    std::shared_ptr<CutWatch> watch;
    Sint64 at = 0;  // where the decoder believes it is, silence included
};

Watched& watchedOf(SDL_RWops* rw) { return *static_cast<Watched*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL watchedSize(SDL_RWops* rw) { return SDL_RWsize(watchedOf(rw).inner); }

Sint64 SDLCALL watchedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Watched& w = watchedOf(rw);
    if (whence == RW_SEEK_CUR) {
        offset += w.at;
        whence = RW_SEEK_SET;
    }
    const Sint64 to = SDL_RWseek(w.inner, offset, whence);
    if (to >= 0) w.at = to;
    return to;
}

size_t SDLCALL watchedRead(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
    Watched& w = watchedOf(rw);
    const size_t want = size * maxnum;
    if (want == 0) return 0;
    const size_t got = SDL_RWread(w.inner, ptr, 1, want);
    if (got == want || !w.watch->armed.load(std::memory_order_acquire)) {
        w.at += static_cast<Sint64>(got);
        return got / size;
    }
    // The decoder only asks for samples its header promised: what the file no
    // longer has plays as silence, and the stream keeps its place.
    std::memset(static_cast<char*>(ptr) + got, 0, want - got);
    w.at += static_cast<Sint64>(want);
    SDL_RWseek(w.inner, w.at, RW_SEEK_SET);
    w.watch->cut.store(true, std::memory_order_release);
    return maxnum;
}

size_t SDLCALL watchedWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("a sound file is read only");
    return 0;
}

int SDLCALL watchedClose(SDL_RWops* rw) {
    Watched* w = &watchedOf(rw);
    const int result = SDL_RWclose(w->inner);
    delete w;
    SDL_FreeRW(rw);
    return result;
}

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// SDL_mixer 2.6 divides by the channel count a WAV header gives (a header naming
// none stops the game with SIGFPE), and SDL sizes its resampler from the header's
// sample rate (an absurd one overflows it): those two are checked in the format
// chunk before SDL sees the file. So are the block size and byte rate of plain
// and float samples: SDL_mixer times a file by its byte rate but decodes it by
// its bits, so a header where they disagree decodes to more than its length
// says (24-bit samples in 1-byte blocks held three times what was asked).
// Everything else is SDL's to judge.
}  // namespace

std::optional<std::string> soundFormatProblem(SDL_RWops* rw) {
    unsigned char head[12];
    std::optional<std::string> problem;
    if (SDL_RWread(rw, head, 1, sizeof head) == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0) {
        // The format chunk comes first in any file we would play; a few chunks are walked.
        for (int chunk = 0; chunk < 16; ++chunk) {
            unsigned char h[8];
            if (SDL_RWread(rw, h, 1, sizeof h) != sizeof h) break;
            const uint32_t size = le32(h + 4);
            if (std::memcmp(h, "fmt ", 4) == 0) {
                unsigned char f[16];
                if (size < sizeof f || SDL_RWread(rw, f, 1, sizeof f) != sizeof f) break;  // SDL says what is short
                const int tag = le16(f);
                const int channels = le16(f + 2);
                const uint32_t rate = le32(f + 4);
                const uint32_t byteRate = le32(f + 8);
                const int block = le16(f + 12);
                const int bits = le16(f + 14);
                constexpr int kPlainSamples = 1, kFloatSamples = 3;
                if (channels < 1 || channels > kSoundMaxChannels)
                    problem = fmt::format("it has {} channels (1 to {} are played)", channels, kSoundMaxChannels);
                else if (rate < kSoundMinRate || rate > kSoundMaxRate)
                    problem = fmt::format("its sample rate {} is outside {} to {}", rate, kSoundMinRate, kSoundMaxRate);
                else if ((tag == kPlainSamples || tag == kFloatSamples) && block != channels * ((bits + 7) / 8))
                    problem =
                        fmt::format("its blocks of {} bytes do not hold {} channels of {} bits", block, channels, bits);
                else if ((tag == kPlainSamples || tag == kFloatSamples) &&
                         byteRate != rate * static_cast<uint32_t>(block))
                    problem = fmt::format("its {} bytes a second are not {} blocks of {} bytes", byteRate, rate, block);
                break;
            }
            if (std::memcmp(h, "data", 4) == 0 || SDL_RWseek(rw, size + (size & 1), RW_SEEK_CUR) < 0) break;
        }
    }
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    return problem;
}

SDL_RWops* openSoundFile(const std::string& path, std::string& error) {
    SDL_RWops* rw = openAsset(path, kMediaFileLimit, error);
    if (!rw) return nullptr;
    if (std::optional<std::string> problem = soundFormatProblem(rw)) {
        error = *problem;
        SDL_RWclose(rw);
        return nullptr;
    }
    return rw;
}

SDL_RWops* watchForCuts(SDL_RWops* inner, std::shared_ptr<CutWatch> watch) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_RWclose(inner);
        return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = watchedSize;
    rw->seek = watchedSeek;
    rw->read = watchedRead;
    rw->write = watchedWrite;
    rw->close = watchedClose;
    rw->hidden.unknown.data1 = new Watched{inner, std::move(watch), SDL_RWtell(inner)};
    return rw;
}

std::string notPlayable(const char* why) { return fmt::format("it is not a sound that can be played ({})", why); }

void refuseTruncatedWavs() { SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict"); }

std::optional<double> soundFileSeconds(const std::string& path, std::string& error) {
    SDL_RWops* rw = openSoundFile(path, error);
    if (!rw) return std::nullopt;
    refuseTruncatedWavs();
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &samples, &bytes)) {
        error = notPlayable(SDL_GetError());
        return std::nullopt;
    }
    SDL_FreeWAV(samples);
    const double frameBytes = wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8.0);
    return frameBytes > 0 && wav.freq > 0 ? bytes / frameBytes / wav.freq : 0;
}

}  // namespace engine
