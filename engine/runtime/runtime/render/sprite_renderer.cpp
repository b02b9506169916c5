/*
 * Ties the scene data keys of sprites and masks to their members. The sprite also offers two ops
 * that go through its private setters, so bindings can change alpha and order at run time.
 */
#include "runtime/render/sprite_renderer.h"

#include "core/type_registry.h"

namespace engine {

void SpriteRenderer::bind(Binder<SpriteRenderer>& b) {
    b.name("SpriteRenderer");
    b.field("sprite", &SpriteRenderer::sprite);
    b.field("color", &SpriteRenderer::color);
    b.field("flipX", &SpriteRenderer::flipX);
    b.field("flipY", &SpriteRenderer::flipY);
    b.field("sortingOrder", &SpriteRenderer::sortingOrder);
    b.field("maskInteraction", &SpriteRenderer::maskInteraction);
    b.field("size", &SpriteRenderer::size);
    b.op("SetAlpha", &SpriteRenderer::setColorAlpha);
    b.op("SetSortingOrder", &SpriteRenderer::setSortingOrder);
}

void SpriteMask::bind(Binder<SpriteMask>& b) {
    b.name("SpriteMask");
    b.field("sprite", &SpriteMask::sprite);
    b.field("size", &SpriteMask::size);
    // With back 1 and front 3, sprites at orders 2 and 3 are affected but not 1; while this is
    // false both bounds are ignored.
    b.field("customRange", &SpriteMask::customRange);
    b.field("backSortingOrder", &SpriteMask::backSortingOrder);
    b.field("frontSortingOrder", &SpriteMask::frontSortingOrder);
}

}  // namespace engine
