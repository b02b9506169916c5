#include "ads/hex_color.h"

#include <fmt/format.h>

#include "core/excerpt.h"

namespace ads {

namespace {

std::string removeAll(std::string s, std::string_view part) {
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
    return s;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// A two-character piece as a byte: hexadecimal digits with white space around them.
std::optional<int> byteOf(std::string_view piece) {
    while (!piece.empty() && isSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isSpace(piece.back())) piece.remove_suffix(1);
    if (piece.empty()) return std::nullopt;
    int value = 0;
    for (char c : piece) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + d;
    }
    return value;
}

}  // namespace

std::optional<engine::Color> hexToColor(std::string_view hex, std::string* error) {
    const std::string text = removeAll(removeAll(std::string(hex), "0x"), "#");
    auto fail = [&](std::string why) -> std::optional<engine::Color> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() < 6)
        return fail(
            fmt::format("colour '{}' is too short: it needs six hexadecimal digits (RRGGBB)", engine::excerpt(hex)));
    int channel[4] = {0, 0, 0, 255};
    const int channels = text.size() == 8 ? 4 : 3;
    static const char* names[] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < channels; ++i) {
        const std::string_view piece = std::string_view(text).substr(static_cast<size_t>(i) * 2, 2);
        const std::optional<int> b = byteOf(piece);
        if (!b)
            return fail(fmt::format("colour '{}': its {} digits '{}' are not hexadecimal", engine::excerpt(hex),
                                    names[i], engine::excerpt(piece)));
        channel[i] = *b;
    }
    return engine::Color{channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f, channel[3] / 255.0f};
}

}  // namespace ads
