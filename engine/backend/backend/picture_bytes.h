// Pictures made of PNG or JPEG bytes, with libpng and libjpeg (picture_bytes.cpp).
#pragma once

#include <memory>
#include <string_view>

#include "runtime/render/pixel_picture.h"

namespace engine {

/// Decodes PNG or JPEG bytes to fit in `fit`. Anything else, a picture larger
/// than kMaxPictureSide on a side (checked from the header, before decoding)
/// or a damaged file is refused with a reason. Safe on any thread; calls
/// nothing of SDL, so a refusal leaves no error text in a thread's storage.
PictureDecode decodePicture(std::string_view bytes, PictureFit fit = {});

/// The decoder the game installs as Services::pictures: decodePicture.
std::shared_ptr<const PictureDecoder> makePictureDecoder();

}  // namespace engine
