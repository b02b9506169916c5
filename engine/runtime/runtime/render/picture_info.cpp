/*
 * Finds a sprite's size in pixels from the atlas manifest if it is listed there, and otherwise by
 * decoding its file. Decoded sizes are kept in a static map that callers share behind one mutex,
 * so a file that decodes is decoded once per key.
 */
#include "runtime/render/picture_info.h"

#include <map>
#include <mutex>
#include <set>

#include "core/asset_source.h"
#include "core/data_file.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/atlas_manifest.h"
#include "runtime/render/pixel_picture.h"

namespace engine {

Vec2 spriteNaturalSize(Engine& engine, const AssetRef& sprite) {
    static std::mutex lock;
    static std::map<std::string, Vec2> known;
    static std::set<std::string> reported;
    if (sprite.empty()) return {0, 0};
    const std::string& assets = engine.services().assetsDir;
    if (const auto atlas = AtlasManifest::of(assets))
        if (const AtlasPicture* p = atlas->find(sprite.path)) return p->size;
    // A PNG sprite: its own pixels.
    const std::lock_guard<std::mutex> guard(lock);
    // The folder is part of the key, so the same relative path under two asset folders gets two
    // entries.
    const std::string key = assets + "/" + sprite.path;
    if (const auto it = known.find(key); it != known.end()) return it->second;
    std::string error;
    Vec2 size{0, 0};
    const PictureDecoder* decoder = engine.services().pictures.get();
    if (!decoder) {
        error = "no picture decoder is installed";
    } else if (const std::optional<std::string> file = assetFile(assets, sprite.path, error)) {
        if (const std::optional<std::string> bytes = readAsset(*file, 16u << 20, error)) {
            const PictureDecode d = decoder->decode(*bytes);
            if (d.picture)
                size = {static_cast<float>(d.picture->width), static_cast<float>(d.picture->height)};
            else
                error = d.error;
        }
    } else if (error.empty()) {
        error = "not found";
    }
    // Width 0 marks a failure above. It is not stored in known, so the next call tries the file
    // again, while reported keeps the log to one line per key.
    if (size.x <= 0) {
        if (reported.insert(key).second) Log::errorf("sprite '{}' could not be loaded: {}", sprite.path, error);
        return size;
    }
    known[key] = size;
    return size;
}

}  // namespace engine
