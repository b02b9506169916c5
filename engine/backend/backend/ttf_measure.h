// The bundled font's measurements through SDL2_ttf: one font, resized to each
// height asked for (TTF_SetFontSize), so that fitting a text at many sizes
// opens the font file once. Also whether the font has a letter, for the
// check that every language's words can be drawn.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/render/text_layout.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf names it so

namespace engine::sdl {

class TtfMeasure : public TextMeasure {
public:
    /// Opens the font file (initialising SDL2_ttf if need be); if it cannot,
    /// error() says why and nothing is measured.
    explicit TtfMeasure(std::string fontFile);
    ~TtfMeasure() override;
    TtfMeasure(const TtfMeasure&) = delete;
    TtfMeasure& operator=(const TtfMeasure&) = delete;

    bool ok() const { return font_ != nullptr; }
    const std::string& error() const { return error_; }

    std::optional<Vec2> lineSize(std::string_view line, int pixels) override;
    float lineSpacing(int pixels) override;
    /// Whether the font draws this code point (rather than its missing-letter box).
    bool hasGlyph(char32_t codePoint) const;

private:
    bool sizeTo(int pixels);
    std::string file_, error_;
    TTF_Font* font_ = nullptr;
    int pixels_ = 0;
    bool initialisedTtf_ = false;
};

}  // namespace engine::sdl
