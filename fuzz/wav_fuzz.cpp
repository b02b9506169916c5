// The WAV header check, and the mixer behind it: whatever the check lets through,
// SDL_mixer must load without harm.
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>

#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "platform/audio/wav_file.h"

namespace {
bool mixerOpen = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The same output as the game's sound device.
    mixerOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    if (!mixerOpen) std::fprintf(stderr, "fuzz_wav: no mixer (%s); checking headers only\n", SDL_GetError());
    SDL_SetError("none");  // SDL's error buffer, made once and kept: not a leak of an input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::optional<engine::WavInfo> info = engine::parseWav(fuzz::asText(data, size), error);
    if (!info) return 0;
    if (info->dataOffset > static_cast<int64_t>(size) || info->frames < 0 || info->seconds() < 0) __builtin_trap();
    if (mixerOpen) {
        if (Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1))
            Mix_FreeChunk(chunk);
    }
    return 0;
}
