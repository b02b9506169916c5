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

/// The box, in pixels, that a picture is decoded to fit: a larger picture is
/// scaled down while it is decoded (its shape kept, each pixel the average of
/// the ones it covers), so that its full size is never held; a smaller one is
/// kept as it is, never enlarged.
struct PictureFit {
    int maxWidth = kMaxPictureSide;
    int maxHeight = kMaxPictureSide;
};

/// An interlaced PNG cannot be read a row at a time, so it is decoded whole
/// before it is scaled down: at most this many pixels (16 MB as RGBA), past
/// which it is refused.
inline constexpr long kMaxWholeDecodePixels = 2048L * 2048L;
/// The most a JPEG's decoder may allocate. A baseline JPEG needs a few rows; a
/// progressive (or multi-scan) one holds every coefficient of the picture (a
/// 4096 x 4096 colour one about 100 MB) and is refused past this.
inline constexpr long kMaxJpegDecoderBytes = 24L << 20;

struct PictureDecode {
    PictureRef picture;  ///< set on success
    std::string error;   ///< otherwise why not
    int fileWidth = 0;   ///< the picture's size as its header gives it, when the header could be read
    int fileHeight = 0;
};

/// Makes pictures of PNG or JPEG bytes (Services::pictures); the backend's
/// decoder (backend/picture_bytes.h) is the one the game installs.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    /// Safe on any thread.
    virtual PictureDecode decode(std::string_view bytes, PictureFit fit = {}) const = 0;
};

/// A fresh PixelPicture::id, unique in the process (any thread).
std::uint64_t newPictureId();

/// A picture of one colour (tests, placeholders of our own).
PictureRef solidPicture(int width, int height, std::uint32_t rgba);

}  // namespace engine
