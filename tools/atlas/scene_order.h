// The order a scene draws its pictures in, as the packer places them: pages
// then hold runs of pictures drawn one after another, and a frame's draws from
// one page go to the driver as one.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace atlas {

/// Every SVG the scene (and the files it includes, from `scenesDir`) names, once
/// each: first the world's sprites as they are drawn (by sorting order, then in
/// the order the scene gives them), then the interface's pictures in the order
/// the scene gives them, then the pictures named elsewhere (swapped in by code),
/// in the order they come.
std::vector<std::string> drawOrder(const nlohmann::json& scene, const std::filesystem::path& scenesDir);

/// How a scene draws one of its pictures.
struct Use {
    /// Only as a whole quad (a sprite, a mask, an interface picture that is not
    /// a fill): drawn so, a picture may lie in its page without its transparent
    /// border, the quad cut to what it holds. Not so for particles, fills and
    /// pictures code swaps in, which are drawn across the whole texture place.
    bool quadOnly = true;
    /// The part of the picture (u0, v0, u1, v1 across it, v downwards) any
    /// screen can show, for a background of the world that the camera never
    /// moves past and that reaches beyond the widest and the tallest screen;
    /// the whole for any other.
    std::array<float, 4> shown{0, 0, 1, 1};
};

/// Each picture the scene names, with how it is drawn.
std::map<std::string, Use> pictureUses(const nlohmann::json& scene, const std::filesystem::path& scenesDir);

/// What two uses of a picture (by scenes, or twice in one) allow together.
Use merged(const Use& a, const Use& b);

}  // namespace atlas
