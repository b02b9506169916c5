#include "platform/render/sdl/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

}  // namespace

Vec2 pictureSize(const std::string& file, std::string& error) {
    const std::optional<CheckedPicture> p = readPicture(file, error);
    return p ? p->header.natural : Vec2{0, 0};
}

SDL_Surface* loadPicture(const std::string& file, Vec2 pixels, std::string& error) {
    const std::optional<CheckedPicture> p = readPicture(file, error);
    if (!p) return nullptr;
    SDL_Surface* s = nullptr;
    if (!p->header.svg) {
        s = IMG_LoadTyped_RW(memoryOf(p->bytes), 1, "PNG");
    } else {
        const Vec2 natural = p->header.natural;
        const float scale = std::min(pixels.x / natural.x, pixels.y / natural.y);
        const int w = std::clamp(static_cast<int>(std::ceil(natural.x * scale)), 1, kPictureSideLimit);
        const int h = std::clamp(static_cast<int>(std::ceil(natural.y * scale)), 1, kPictureSideLimit);
        // Unlike the other loaders, this one leaves its source open.
        SDL_RWops* source = memoryOf(p->bytes);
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
