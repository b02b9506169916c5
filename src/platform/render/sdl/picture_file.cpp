#include "platform/render/sdl/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/core/data_file.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/picture_check.h"
#include "platform/render/picture_info.h"

namespace engine::sdl {

bool isSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

namespace {

struct CheckedPicture {
    std::string bytes;
    PictureHeader header;
};

/// The file's bytes, once they have passed the picture checks (type, size, cost).
std::optional<CheckedPicture> readPicture(const std::string& file, std::string& error) {
    std::optional<std::string> bytes = readRegularFile(file, kPictureFileLimit, error);
    if (!bytes) return std::nullopt;
    const std::optional<PictureHeader> header = checkPicture(*bytes, error);
    if (!header) return std::nullopt;
    return CheckedPicture{std::move(*bytes), *header};
}

SDL_RWops* memoryOf(const std::string& bytes) { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); }

/// Where attribute `name` of the tag (text from "<svg" to its '>') starts and
/// ends, its leading space included; nothing when it is absent.
std::optional<std::pair<size_t, size_t>> attributeSpan(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return std::pair{at - 1, end + 1};
    }
    return std::nullopt;
}

/// The SVG `text` made to draw only `part` of its raster of `raster` pixels: its
/// size becomes the part's and its view box the part of the old one. Nothing when
/// its own view box or aspect rule would place the drawing otherwise.
std::optional<std::string> cutSvg(const std::string& text, Vec2 natural, float scale, const PixelRect& part) {
    const size_t open = text.find("<svg");
    const size_t close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) return std::nullopt;
    std::string tag = text.substr(open, close - open);
    if (attributeSpan(tag, "preserveAspectRatio")) return std::nullopt;
    double box[4] = {0, 0, natural.x, natural.y};
    if (const auto span = attributeSpan(tag, "viewBox")) {
        const std::string value = tag.substr(span->first, span->second - span->first);
        const size_t quote = value.find_first_of("\"'");
        if (quote == std::string::npos || value.size() < quote + 2) return std::nullopt;
        const auto parsed = parseViewBox(std::string_view(value).substr(quote + 1, value.size() - quote - 2));
        if (!parsed || (*parsed)[2] <= 0 || (*parsed)[3] <= 0) return std::nullopt;
        std::copy(parsed->begin(), parsed->end(), box);
    }
    // Units of the view box per natural pixel, alike across and down, or the
    // rasteriser would centre the drawing in its box.
    const double ux = box[2] / natural.x, uy = box[3] / natural.y;
    if (std::abs(ux - uy) > 1e-6 * std::max(ux, uy)) return std::nullopt;
    const double unitsPerPixel = ux / scale;
    for (const char* name : {"width", "height", "viewBox"})
        if (const auto span = attributeSpan(tag, name)) tag.erase(span->first, span->second - span->first);
    tag += fmt::format(" width=\"{}\" height=\"{}\" viewBox=\"{:.9g} {:.9g} {:.9g} {:.9g}\"", part.w, part.h,
                       box[0] + part.x * unitsPerPixel, box[1] + part.y * unitsPerPixel, part.w * unitsPerPixel,
                       part.h * unitsPerPixel);
    return text.substr(0, open) + tag + text.substr(close);
}

}  // namespace

namespace {

/// The size asked of the rasteriser for `pixels`.
std::pair<int, int> svgAsk(Vec2 natural, Vec2 pixels) {
    const float scale = std::min(pixels.x / natural.x, pixels.y / natural.y);
    return {std::clamp(static_cast<int>(std::ceil(natural.x * scale)), 1, kPictureSideLimit),
            std::clamp(static_cast<int>(std::ceil(natural.y * scale)), 1, kPictureSideLimit)};
}

/// The scale the rasteriser draws at when asked for `ask`: the drawing fits it
/// (a side held at the limit makes the other smaller too).
float svgScale(Vec2 natural, std::pair<int, int> ask) {
    return std::min(static_cast<float>(ask.first) / natural.x, static_cast<float>(ask.second) / natural.y);
}

}  // namespace

Vec2 svgRasterSize(Vec2 natural, Vec2 pixels) {
    // As the rasteriser sizes its surface, in its own float arithmetic.
    const float scale = svgScale(natural, svgAsk(natural, pixels));
    return {std::ceil(natural.x * scale), std::ceil(natural.y * scale)};
}

Vec2 pictureSize(const std::string& file, std::string& error) {
    const std::optional<CheckedPicture> p = readPicture(file, error);
    return p ? p->header.natural : Vec2{0, 0};
}

SDL_Surface* loadPicture(const std::string& file, Vec2 pixels, std::string& error, PixelRect* part) {
    const std::optional<CheckedPicture> p = readPicture(file, error);
    if (!p) return nullptr;
    SDL_Surface* s = nullptr;
    if (!p->header.svg) {
        s = IMG_LoadTyped_RW(memoryOf(p->bytes), 1, "PNG");
        if (s && part) *part = {0, 0, s->w, s->h};
    } else {
        const Vec2 natural = p->header.natural;
        const std::pair<int, int> ask = svgAsk(natural, pixels);
        const Vec2 raster = svgRasterSize(natural, pixels);
        const PixelRect whole{0, 0, static_cast<int>(raster.x), static_cast<int>(raster.y)};
        std::optional<std::string> cut;
        if (part) {
            // Within the raster, whatever was asked.
            const int x0 = std::clamp(part->x, 0, whole.w), y0 = std::clamp(part->y, 0, whole.h);
            const int x1 = std::clamp(part->x + part->w, x0, whole.w), y1 = std::clamp(part->y + part->h, y0, whole.h);
            *part = {x0, y0, x1 - x0, y1 - y0};
        }
        if (part && *part != whole && part->w > 0 && part->h > 0) cut = cutSvg(p->bytes, natural, svgScale(natural, ask), *part);
        if (part && !cut) *part = whole;
        const std::string& bytes = cut ? *cut : p->bytes;
        const int w = cut ? part->w : ask.first, h = cut ? part->h : ask.second;
        // Unlike the other loaders, this one leaves its source open.
        SDL_RWops* source = memoryOf(bytes);
        s = source ? IMG_LoadSizedSVG_RW(source, w, h) : nullptr;
        if (source) SDL_RWclose(source);
    }
    if (!s) {
        error = IMG_GetError();
    } else if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        error = "the picture is empty";
        return nullptr;
    }
    return s;
}

}  // namespace engine::sdl

namespace engine {

Vec2 spriteNaturalSize(Engine& engine, const AssetRef& sprite) {
    static std::map<std::string, Vec2> known;
    static std::set<std::string> reported;
    if (sprite.empty()) return {0, 0};
    std::string error;
    const std::optional<std::string> found = assetFile(engine.services().assetsDir, sprite.path, error);
    const std::string file = found ? *found : sprite.path;
    if (auto it = known.find(file); it != known.end()) return it->second;
    const Vec2 size = found ? sdl::pictureSize(file, error) : Vec2{0, 0};
    if (size.x <= 0 && reported.insert(file).second)
        Log::errorf("sprite '{}' could not be loaded: {}", sprite.path, error);
    if (size.x > 0) known[file] = size;
    return size;
}

}  // namespace engine
