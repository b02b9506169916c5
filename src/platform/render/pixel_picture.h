// A picture made from bytes at run time (a downloaded picture), as opposed to
// a sprite asset named by its path. Images and sprite renderers show one in
// place of their sprite (Image::picture, SpriteRenderer::picture).
//
// The handle is shared: the pixels live while anything holds them, and the
// renderer's texture of a picture is freed once no handle to it is left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PixelPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< straight alpha, row by row from the top
    std::uint64_t id = 0;            ///< unique per picture, for the renderer's texture cache
};

using PictureRef = std::shared_ptr<const PixelPicture>;

/// The largest picture accepted from bytes, in pixels on either side.
inline constexpr int kMaxPictureSide = 4096;

struct PictureDecode {
    PictureRef picture;  ///< set on success
    std::string error;   ///< otherwise why not
};

/// Decodes PNG or JPEG bytes. Anything else, a picture larger than
/// kMaxPictureSide on a side (checked from the header, before decoding) or a
/// damaged file is refused with a reason. Safe on any thread.
PictureDecode decodePicture(std::string_view bytes);

/// A picture of one colour (tests, placeholders of our own).
PictureRef solidPicture(int width, int height, std::uint32_t rgba);

}  // namespace engine
