#include "platform/render/sdl/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/picture_info.h"

namespace engine::sdl {

bool isSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

namespace {
SDL_Surface* loadNatural(const std::string& file, std::string& error) {
    if (!std::filesystem::is_regular_file(file)) {
        error = "no such file '" + file + "'";
        return nullptr;
    }
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) error = IMG_GetError();
    else if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        error = "the picture is empty";
        return nullptr;
    }
    return s;
}
}  // namespace

Vec2 pictureSize(const std::string& file, std::string& error) {
    SDL_Surface* s = loadNatural(file, error);
    if (!s) return {0, 0};
    const Vec2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return size;
}

SDL_Surface* loadPicture(const std::string& file, Vec2 pixels, std::string& error) {
    if (!isSvg(file)) return loadNatural(file, error);
    const Vec2 natural = pictureSize(file, error);
    if (natural.x <= 0) return nullptr;
    const float scale = std::min(pixels.x / natural.x, pixels.y / natural.y);
    const int w = std::clamp(static_cast<int>(std::ceil(natural.x * scale)), 1, 4096);
    const int h = std::clamp(static_cast<int>(std::ceil(natural.y * scale)), 1, 4096);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) error = IMG_GetError();
    return s;
}

}  // namespace engine::sdl

namespace engine {

Vec2 spriteNaturalSize(Engine& engine, const AssetRef& sprite) {
    static std::map<std::string, Vec2> known;
    static std::set<std::string> reported;
    if (sprite.empty()) return {0, 0};
    const std::string file = (std::filesystem::path(engine.services().assetsDir) / sprite.path).string();
    if (auto it = known.find(file); it != known.end()) return it->second;
    std::string error;
    const Vec2 size = sdl::pictureSize(file, error);
    if (size.x <= 0 && reported.insert(file).second)
        Log::errorf("sprite '{}' could not be loaded: {}", sprite.path, error);
    if (size.x > 0) known[file] = size;
    return size;
}

}  // namespace engine
