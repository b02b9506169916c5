// The manifest of the atlas pages the build makes of the SVG pictures
// (tools/atlas): for each picture, its own size and where it lies in which page
// at each density step of the reference screen. The game draws sprites from
// these pages; it reads no SVG.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math.h"

namespace engine {

struct AtlasPage {
    std::string file;  ///< under the assets folder
    int step = 1;
    std::string group;  ///< the scene whose pictures it holds, "shared" or "other"
    int w = 0, h = 0;
    int whiteX = -1, whiteY = -1;  ///< a white square's top left (8 pixels a side); -1: none
};

struct AtlasPlace {
    int page = -1;  ///< index into pages; -1: not at this step
    int x = 0, y = 0, w = 0, h = 0;
    /// The part of the picture the place holds, across it (its transparent
    /// border left out, or a background cut to what a screen shows).
    float part[4] = {0, 0, 1, 1};
};

struct AtlasPicture {
    Vec2 size;                       ///< its own size in pixels (the SVG's)
    std::vector<AtlasPlace> places;  ///< one per step, in the order of steps
};

class AtlasManifest {
public:
    /// Reads `assetsDir`/atlas/manifest.json; null and `error` set when it is
    /// missing or broken.
    static std::shared_ptr<const AtlasManifest> read(const std::string& assetsDir, std::string& error);
    /// The manifest of an assets folder, read once (logged once when it cannot be).
    static std::shared_ptr<const AtlasManifest> of(const std::string& assetsDir);

    Vec2 reference{720, 1280};
    int gutter = 0;
    std::vector<int> steps;
    std::vector<AtlasPage> pages;
    std::unordered_map<std::string, AtlasPicture> pictures;

    const AtlasPicture* find(const std::string& path) const {
        const auto it = pictures.find(path);
        return it == pictures.end() ? nullptr : &it->second;
    }
    /// The smallest step at least as sharp as an output of `output` pixels needs
    /// (its scale to the reference, as the camera fits it), as an index into steps;
    /// the largest where none is.
    size_t stepFor(Vec2 output) const;
};

}  // namespace engine
