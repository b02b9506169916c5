#include "platform/render/picture_check.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// The value of attribute `name` in the tag `tag` ("<svg ...>"); nothing when absent.
/// A name given twice is reported as `twice`.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name, bool& twice) {
    std::optional<std::string_view> found;
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        const size_t start = at;
        at += name.size();
        const bool boundary = start > 0 && std::isspace(static_cast<unsigned char>(tag[start - 1]));
        size_t i = at;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (!boundary || i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const char quote = tag[i];
        const size_t end = tag.find(quote, i + 1);
        if (end == std::string_view::npos) continue;
        if (found) twice = true;
        found = tag.substr(i + 1, end - i - 1);
        at = end;
    }
    return found;
}

/// A length in pixels: a number with no unit, "px", "pt", "pc", "mm", "cm" or "in"
/// (at 96 pixels an inch, as the rasteriser counts). Nothing for anything else.
std::optional<double> pixels(std::string_view v) {
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    double number = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
    if (ec != std::errc() || !std::isfinite(number)) return std::nullopt;
    const std::string_view unit(end, static_cast<size_t>(v.data() + v.size() - end));
    struct Unit {
        const char* name;
        double px;
    };
    constexpr Unit units[] = {{"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
    for (const Unit& u : units)
        if (unit == u.name) return number * u.px;
    return std::nullopt;
}

/// The first gradient the decoder would hold with exactly one stop, by its id (or
/// its place, counted from 1), if any. The decoder (SDL2_image's nanosvg) fills
/// such a gradient's colour table by reading 256 stops from it, far past its one.
/// Its tags are found as the decoder finds them: each runs from a '<' to the
/// next '>', end tags and those starting with '!' or '?' (comments, declarations)
/// are skipped, and a stop belongs to the gradient begun last, wherever it is closed.
std::optional<std::string> gradientWithOneStop(std::string_view text) {
    struct Gradient {
        std::string name;
        int stops = 0;
    };
    std::vector<Gradient> gradients;
    for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find('>', open);
        if (close == std::string_view::npos) break;  // a tag never closed is never read
        std::string_view tag = text.substr(open + 1, close - open - 1);
        open = close;
        while (!tag.empty() && std::isspace(static_cast<unsigned char>(tag.front()))) tag.remove_prefix(1);
        if (tag.empty() || tag.front() == '/' || tag.front() == '!' || tag.front() == '?') continue;
        size_t end = 0;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end]))) ++end;
        const std::string_view name = tag.substr(0, end);
        if (name == "linearGradient" || name == "radialGradient") {
            bool twice = false;
            const auto id = attribute(tag, "id", twice);
            gradients.push_back({id ? fmt::format("\"{}\"", id->substr(0, 40)) : fmt::format("number {}", gradients.size() + 1)});
        } else if (name == "stop" && !gradients.empty()) {
            ++gradients.back().stops;
        }
    }
    for (const Gradient& g : gradients)
        if (g.stops == 1) return g.name;
    return std::nullopt;
}

std::optional<PictureHeader> checkSvg(std::string_view text, std::string& error) {
    const size_t open = text.find("<svg");
    const size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) {
        error = "not a picture: neither PNG nor SVG";
        return std::nullopt;
    }
    if (text.size() > kSvgFileLimit) {
        error = fmt::format("the SVG is too large ({} bytes; at most {} KB)", text.size(), kSvgFileLimit >> 10);
        return std::nullopt;
    }
    const std::string_view tag = text.substr(open, close - open);
    bool twice = false;
    auto width = attribute(tag, "width", twice), height = attribute(tag, "height", twice);
    const auto viewBox = attribute(tag, "viewBox", twice);
    if (twice) {
        error = "the SVG's <svg> element gives its size twice";
        return std::nullopt;
    }
    std::optional<double> w = width ? pixels(*width) : std::nullopt, h = height ? pixels(*height) : std::nullopt;
    if ((!width || !height) && viewBox) {
        // No size given: the view box's own size, as the rasteriser takes it.
        if (const auto box = parseViewBox(*viewBox)) {
            if (!width) w = (*box)[2];
            if (!height) h = (*box)[3];
        }
    }
    if (!w || !h) {
        error = "the SVG's <svg> element must give its width and height (in px, pt, pc, mm, cm or in) or a viewBox";
        return std::nullopt;
    }
    if (!(*w >= 1 && *h >= 1 && *w <= kPictureSideLimit && *h <= kPictureSideLimit)) {
        error = fmt::format("the SVG's natural size {:.0f} x {:.0f} is outside 1 to {} pixels a side", *w, *h,
                            kPictureSideLimit);
        return std::nullopt;
    }
    if (const auto lone = gradientWithOneStop(text)) {
        error = fmt::format("the SVG's gradient {} has a single stop, which the decoder cannot draw safely "
                            "(give it two stops, or a plain colour)", *lone);
        return std::nullopt;
    }
    const int cost = svgCost(text);
    if (cost > kSvgCostLimit) {
        error = fmt::format("the SVG would cost too much to draw ({} numbers and elements, weighted; at most {})",
                            cost, kSvgCostLimit);
        return std::nullopt;
    }
    return PictureHeader{true, {static_cast<float>(*w), static_cast<float>(*h)}};
}

}  // namespace

int svgCost(std::string_view text) {
    long cost = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' && i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1]))) {
            cost += 16;
        } else if (isDigit(c)) {
            ++cost;
            while (i + 1 < text.size() && (isDigit(text[i + 1]) || text[i + 1] == '.')) ++i;
        }
        if (cost > 1'000'000'000) break;
    }
    return static_cast<int>(cost);
}

std::optional<std::array<double, 4>> parseViewBox(std::string_view value) {
    std::array<double, 4> box{};
    const char* p = value.data();
    const char* end = value.data() + value.size();
    for (double& number : box) {
        while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
        const auto r = std::from_chars(p, end, number);
        if (r.ec != std::errc()) return std::nullopt;
        p = r.ptr;
    }
    return box;
}

std::optional<PictureHeader> checkPicture(std::string_view bytes, std::string& error) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 8 && std::memcmp(b, kPngSignature, 8) == 0) {
        if (bytes.size() > kPictureFileLimit) {
            error = fmt::format("the PNG is too large ({} bytes; at most {} MB)", bytes.size(), kPictureFileLimit >> 20);
            return std::nullopt;
        }
        // The first chunk is IHDR: its length, its name, then width and height.
        if (bytes.size() < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) {
            error = "the PNG has no header chunk";
            return std::nullopt;
        }
        const uint32_t w = be32(b + 16), h = be32(b + 20);
        if (w < 1 || h < 1 || w > kPictureSideLimit || h > kPictureSideLimit) {
            error = fmt::format("the PNG's size {} x {} is outside 1 to {} pixels a side", w, h, kPictureSideLimit);
            return std::nullopt;
        }
        return PictureHeader{false, {static_cast<float>(w), static_cast<float>(h)}};
    }
    return checkSvg(bytes, error);
}

}  // namespace engine
