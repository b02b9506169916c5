// Reading an interstitial's background colour from the feed's text.
//
// Every "0x" and then every "#" is removed; the first six characters that
// remain are red, green and blue, two hexadecimal digits each (either case,
// white space allowed around the digits of a pair); when exactly eight remain,
// the last two are alpha, else alpha is opaque. So "FF0000", "#FF0000" and
// "0xFF0000" are opaque red, "#FF000080" is red at alpha 128, and a seven
// character text is opaque.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/math.h"

namespace ads {

/// The colour, or nothing with `error` saying why (too short, a pair that is not hexadecimal).
std::optional<engine::Color> hexToColor(std::string_view hex, std::string* error = nullptr);

}  // namespace ads
