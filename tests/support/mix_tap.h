// What SDL_mixer hands to the audio device, as it mixes it: install with
// Mix_SetPostMix(&MixTap::tap, &tap) and take it off with Mix_SetPostMix(nullptr, nullptr).
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace testsupport {

struct MixTap {
    std::mutex mutex;
    std::vector<int16_t> samples;
    static void tap(void* self, Uint8* stream, int len) {
        auto* t = static_cast<MixTap*>(self);
        std::lock_guard lock(t->mutex);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        t->samples.insert(t->samples.end(), s, s + len / 2);
    }
    /// What was heard, the silence between left out.
    std::vector<int16_t> sounding() {
        std::lock_guard lock(mutex);
        std::vector<int16_t> out;
        for (int16_t x : samples)
            if (x != 0) out.push_back(x);
        return out;
    }
};

}  // namespace testsupport
