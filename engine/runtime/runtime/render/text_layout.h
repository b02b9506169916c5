// Fitting a text into its box: on one line at its own size when it fits; else,
// where the text may wrap, on one line a little smaller (down to 85% of its
// size), else broken at spaces into even lines; else smaller, down to a least
// size. The same words are longer in German than in English, so a box
// sized for one language must still hold the others.
//
// Sizes are whole output pixels of font height, as the font is drawn. A line
// break in the text ('\n') always starts a new line; a no-break space (U+00A0)
// never breaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace engine {

/// The font's measurements, in output pixels.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    /// The size of one line drawn with the font `pixels` high (as the device
    /// draws it: width and the font's full height); nothing when it cannot be measured.
    virtual std::optional<Vec2> lineSize(std::string_view line, int pixels) = 0;
    /// From one line's baseline to the next.
    virtual float lineSpacing(int pixels) = 0;
};

struct TextLayout {
    int pixels = 0;                  ///< the font height the text is laid out at
    std::vector<std::string> lines;  ///< one or more; never empty for a text that is not
    float lineSpacing = 0;           ///< output pixels from one line's middle to the next
    Vec2 extent{0, 0};               ///< the block's width and height in output pixels
    /// Inside the box. False: even at the least size it does not fit, and this
    /// is the layout at the least size (drawn anyway, past the box).
    bool fits = true;
};

/// The largest layout, from `pixels` down to `minPixels`, that fits `box`
/// (output pixels). A measure that cannot measure gives the text as it is, at
/// `pixels`, counted as fitting.
TextLayout layoutText(TextMeasure& measure, std::string_view text, Vec2 box, int pixels, int minPixels, bool wrap);

}  // namespace engine
