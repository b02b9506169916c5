// The picture decoder that downloaded pictures (the house-ad feed's PNG and
// JPEG) go through, read a row at a time and scaled to fit a box: whatever the
// bytes, a picture within the box or a clear error, within the time libFuzzer
// allows.
#include <SDL.h>

#include "fuzz/fuzz_support.h"
#include "backend/picture_bytes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    // SDL keeps its error text in a buffer it makes on first use and never frees:
    // made here, it is not taken for a leak of the first input.
    SDL_SetError("none");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::PictureDecode d = engine::decodePicture(fuzz::asText(data, size), {256, 256});
    if (d.picture && (d.picture->width <= 0 || d.picture->height <= 0 || d.picture->width > 256 ||
                      d.picture->height > 256 ||  // larger than the box
                      d.picture->rgba.size() != static_cast<size_t>(d.picture->width) * d.picture->height * 4))
        __builtin_trap();
    return 0;
}
