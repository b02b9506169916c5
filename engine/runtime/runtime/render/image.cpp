/*
 * Binds an image's fields and operations by name for scene data, and sets its size from the
 * picture or sprite it shows.
 */
#include "runtime/render/image.h"

#include "core/log.h"
#include "core/type_registry.h"
#include "runtime/render/picture_info.h"

namespace engine {

void Image::bind(Binder<Image>& b) {
    b.name("Image");
    b.field("sprite", &Image::sprite);
    b.field("color", &Image::color);
    b.field("filled", &Image::filled);
    b.field("fillMethod", &Image::fillMethod);
    b.field("fillOrigin", &Image::fillOrigin);
    b.field("fillAmount", &Image::fillAmount);
    b.field("preserveAspect", &Image::preserveAspect);
    b.field("size", &Image::size);
    b.field("raycastTarget", &Image::raycastTarget);
    b.op("SetNativeSize", &Image::SetNativeSize);
    b.op("SetAlpha", &Image::setAlpha);
    b.op("SetFillAmount", &Image::setFillAmount);
}

void Image::SetNativeSize() {
    // The picture goes first because it is shown in place of the sprite while set; the sprite may
    // then be empty without an error.
    if (picture) {
        size = {static_cast<float>(picture->width), static_cast<float>(picture->height)};
        return;
    }
    if (sprite.empty()) {
        logError("SetNativeSize needs a sprite");
        return;
    }
    const Vec2 px = spriteNaturalSize(engine(), sprite);
    // A width of 0 or less leaves the size as it was.
    if (px.x > 0) size = px;
}

}  // namespace engine
