// Sound files as the game's sound device loads them, from memory: the format
// check SDL_mixer needs, then SDL_mixer reads the header as music first, and only a clip shorter than the music's
// threshold is decoded whole. Nothing may crash, and nothing decoded whole may
// cost more than a clip of that length.
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>

#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "backend/mixer_audio_device.h"
#include "backend/sound_file.h"

namespace {
bool mixerOpen = false;
int rate = 0, channels = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The same output as the game's sound device.
    mixerOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) == 0;
    if (!mixerOpen) {
        std::fprintf(stderr, "fuzz_wav: no mixer (%s)\n", SDL_GetError());
        return 1;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    engine::refuseTruncatedWavs();
    SDL_SetError("none");  // SDL's error buffer, made once and kept: not a leak of an input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return 0;  // SDL takes no empty memory
    if (engine::soundFormatProblem(rw)) {
        SDL_RWclose(rw);
        return 0;
    }
    Mix_Music* music = Mix_LoadMUS_RW(rw, 1);
    if (!music) return 0;
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    if (seconds < 0 || seconds >= engine::Streaming{}.minSeconds) return 0;
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1)) {
        // Held whole: no more than its length in the mix's format (a sample of slack).
        if (chunk->alen > (seconds * rate + 2) * channels * 2) __builtin_trap();
        Mix_FreeChunk(chunk);
    }
    return 0;
}
