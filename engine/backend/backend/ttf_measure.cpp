/*
 * Measures text with one font held open and resized on demand. The constructor loads it; lineSize
 * and lineSpacing go through sizeTo first, because SDL_ttf answers for whatever size the font has
 * at that moment. After a failed load the font stays null, and lineSize gives nothing, lineSpacing
 * 0 and hasGlyph false.
 */
#include "backend/ttf_measure.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "core/asset_source.h"

namespace engine::sdl {

namespace {
constexpr int kOpenedAt = 32;  // any size: each measurement sets its own
}

TtfMeasure::TtfMeasure(std::string fontFile) : file_(std::move(fontFile)) {
    // SDL2_ttf counts its starts: this one's end below leaves others' fonts be.
    if (TTF_Init() != 0) {
        error_ = std::string("SDL2_ttf cannot start: ") + TTF_GetError();
        return;
    }
    initialisedTtf_ = true;
    std::string why;
    SDL_RWops* rw = openAsset(file_, kAssetFileLimit, why);
    // SDL_ttf reads the font as it measures, and closes it with the font.
    font_ = rw ? TTF_OpenFontRW(rw, 1, kOpenedAt) : nullptr;
    if (!font_)
        error_ = "font '" + file_ + "' could not be loaded: " +
                 (rw ? "it is not a font SDL_ttf reads (" + std::string(TTF_GetError()) + ")" : why);
    else
        pixels_ = kOpenedAt;
}

TtfMeasure::~TtfMeasure() {
    // The font must be closed before TTF_Quit can shut down the library it belongs to.
    if (font_) TTF_CloseFont(font_);
    if (initialisedTtf_) TTF_Quit();
}

// Clamps the height, so 0 measures as 1 and 5000 as 4096. pixels_ changes only after SDL_ttf
// accepts the size, so a failed resize is tried again next time.
bool TtfMeasure::sizeTo(int pixels) {
    if (!font_) return false;
    pixels = std::clamp(pixels, 1, 4096);
    if (pixels == pixels_) return true;
    if (TTF_SetFontSize(font_, pixels) != 0) return false;
    pixels_ = pixels;
    return true;
}

std::optional<Vec2> TtfMeasure::lineSize(std::string_view line, int pixels) {
    if (!sizeTo(pixels)) return std::nullopt;
    const std::string s(line);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return std::nullopt;
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

float TtfMeasure::lineSpacing(int pixels) {
    if (!sizeTo(pixels)) return 0;
    return static_cast<float>(TTF_FontLineSkip(font_));
}

bool TtfMeasure::hasGlyph(char32_t codePoint) const {
    return font_ && TTF_GlyphIsProvided32(font_, static_cast<Uint32>(codePoint)) != 0;
}

}  // namespace engine::sdl
