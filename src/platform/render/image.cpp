#include "platform/render/image.h"

#include "platform/core/type_registry.h"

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
}

}  // namespace engine
