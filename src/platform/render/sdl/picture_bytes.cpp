// decodePicture: the header is read by hand, so that a picture with absurd
// dimensions is refused before SDL_image allocates anything for it.
#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/render/pixel_picture.h"

namespace engine {

namespace {

// Shared by decodePicture and solidPicture, and atomic so that pictures made on different threads
// still get different ids.
std::atomic<std::uint64_t> nextPictureId{1};

struct Size {
    // Where long has 32 bits, a PNG side of 2^31 or more turns negative here, and decodePicture
    // refuses it as it does zero.
    long width = 0, height = 0;
};

// Plain char may be signed, and without the cast 0xFF would widen to a huge value. The index is
// not checked, so callers test the size first.
unsigned byteAt(std::string_view b, size_t i) { return static_cast<unsigned char>(b[i]); }
// Highest byte first: 00 00 02 80 gives 640.
unsigned long be32(std::string_view b, size_t i) {
    return (static_cast<unsigned long>(byteAt(b, i)) << 24) | (byteAt(b, i + 1) << 16) | (byteAt(b, i + 2) << 8) |
           byteAt(b, i + 3);
}
unsigned be16(std::string_view b, size_t i) { return (byteAt(b, i) << 8) | byteAt(b, i + 1); }

bool isPng(std::string_view b) { return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }
bool isJpeg(std::string_view b) { return b.size() >= 3 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8 && byteAt(b, 2) == 0xFF; }

// After the 8-byte signature come 4 bytes of chunk length, the type at 12, the width at 16 and the
// height at 20, so 24 bytes must be there.
std::optional<Size> pngSize(std::string_view b) {
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return Size{static_cast<long>(be32(b, 16)), static_cast<long>(be32(b, 20))};
}

// Hops from segment to segment, starting after the two-byte start marker, until a frame header
// gives the size. Running out of bytes first counts as damage.
std::optional<Size> jpegSize(std::string_view b) {
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (byteAt(b, i) != 0xFF) return std::nullopt;
        const unsigned marker = byteAt(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            i += 2;
            continue;
        }
        const unsigned length = be16(b, i + 2);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie in the range but carry no frame size.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Height sits at i + 5, before width at i + 7, so the last byte read is i + 8.
            if (i + 9 > b.size()) return std::nullopt;
            return Size{static_cast<long>(be16(b, i + 7)), static_cast<long>(be16(b, i + 5))};
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // leads to 20.
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

PictureDecode decodePicture(std::string_view bytes) {
    // SDL_image loads its decoders on first use; make that first use happen once.
    static std::once_flag decoders;
    std::call_once(decoders, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    PictureDecode out;
    std::optional<Size> size;
    if (isPng(bytes)) size = pngSize(bytes);
    else if (isJpeg(bytes)) size = jpegSize(bytes);
    else {
        out.error = fmt::format("the {} bytes are not a picture (PNG or JPEG expected)", bytes.size());
        return out;
    }
    if (!size) {
        out.error = "the picture's header is damaged";
        return out;
    }
    if (size->width <= 0 || size->height <= 0 || size->width > kMaxPictureSide || size->height > kMaxPictureSide) {
        out.error = fmt::format("the picture is {} x {} pixels, larger than the {} x {} limit", size->width,
                                size->height, kMaxPictureSide, kMaxPictureSide);
        return out;
    }
    // SDL reads the caller's bytes in place, without a copy. The 1 passed below makes IMG_Load_RW
    // close rw, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        out.error = fmt::format("the picture could not be decoded: {}", IMG_GetError());
        return out;
    }
    // RGBA32 puts the bytes in memory as R, G, B, A whatever the machine's byte order, so rows can
    // be copied as they are.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        out.error = fmt::format("the picture could not be converted: {}", SDL_GetError());
        return out;
    }
    if (rgba->w != size->width || rgba->h != size->height) {
        SDL_FreeSurface(rgba);
        out.error = "the picture's pixels do not match its header";
        return out;
    }
    auto p = std::make_shared<PixelPicture>();
    p->width = rgba->w;
    p->height = rgba->h;
    p->id = nextPictureId++;
    p->rgba.resize(static_cast<size_t>(p->width) * static_cast<size_t>(p->height) * 4);
    // Row by row, since SDL may pad its rows: pitch can exceed width * 4, while the result is
    // packed tight.
    for (int y = 0; y < p->height; ++y)
        std::memcpy(&p->rgba[static_cast<size_t>(y) * static_cast<size_t>(p->width) * 4],
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(p->width) * 4);
    SDL_FreeSurface(rgba);
    out.picture = std::move(p);
    return out;
}

// The colour is read as 0xRRGGBBAA: 0xFF8000FF fills with 255, 128, 0, 255. The sides are not
// checked here and must not be negative.
PictureRef solidPicture(int width, int height, std::uint32_t rgba) {
    auto p = std::make_shared<PixelPicture>();
    p->width = width;
    p->height = height;
    p->id = nextPictureId++;
    p->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < p->rgba.size(); i += 4) {
        p->rgba[i] = static_cast<std::uint8_t>(rgba >> 24);
        p->rgba[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        p->rgba[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        p->rgba[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    return p;
}

}  // namespace engine
