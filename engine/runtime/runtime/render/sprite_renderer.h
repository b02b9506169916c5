// World sprites and sprite masks.
//
// A SpriteRenderer draws a picture centred on its object, turned and scaled by
// the object's world transform. Its size is `size` in world units, or, when
// that is {0, 0}, the picture's own pixels at 100 pixels per world unit.
//
// A SpriteMask is not drawn itself: the opaque part of its picture (alpha as
// coverage) cuts the sprites whose maskInteraction asks for masks.
// Scope: every active, enabled mask of the scene acts on every masked sprite,
// wherever both sit in the hierarchy (a bite placed under the bite surface cuts
// the cake's sprites elsewhere). A mask with customRange acts only on sprites
// whose sortingOrder lies in (backSortingOrder, frontSortingOrder].
//
// Draw order of everything in the world (sprites, lines, particles): the scene
// order (depth first, a later sibling above an earlier one), then sortingOrder
// across the whole scene, lower first; equal orders keep the scene order.
//
// Scene data:
//   { "type": "SpriteRenderer", "sprite": "sprites/cake.svg", "color": "#ffffffff",
//     "sortingOrder": 2, "maskInteraction": "VisibleOutsideMask" }
//   { "type": "SpriteMask", "sprite": "sprites/bite.svg", "size": [1.2, 1.2] }
#pragma once

#include "core/component.h"
#include "core/field_codec.h"
#include "runtime/render/pixel_picture.h"

namespace engine {

template <class T>
class Binder;

/// Pixels of a picture per world unit, when a sprite takes its size from its picture.
constexpr float kPixelsPerUnit = 100.0f;

enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };
template <>
struct EnumNames<MaskInteraction> {
    static constexpr std::pair<const char*, int> values[] = {
        {"None", 0}, {"VisibleInsideMask", 1}, {"VisibleOutsideMask", 2}};
};

class SpriteRenderer : public Component {
public:
    AssetRef sprite;
    /// A picture from bytes shown in place of `sprite` while set (code only, not scene data).
    PictureRef picture;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    MaskInteraction maskInteraction = MaskInteraction::None;
    Vec2 size{0, 0};  ///< world units; {0,0}: the picture's pixels / kPixelsPerUnit

    void setMaskInteraction(MaskInteraction m) { maskInteraction = m; }

    static void bind(Binder<SpriteRenderer>& b);

private:
    void setColorAlpha(float a) { color.a = a; }
    void setSortingOrder(int order) { sortingOrder = order; }
};

class SpriteMask : public Component {
public:
    AssetRef sprite;
    Vec2 size{0, 0};  ///< world units; {0,0}: the picture's pixels / kPixelsPerUnit
    bool customRange = false;
    int backSortingOrder = 0;   ///< exclusive lower bound, with customRange
    int frontSortingOrder = 0;  ///< inclusive upper bound, with customRange

    bool affects(int sortingOrder) const {
        return !customRange || (sortingOrder > backSortingOrder && sortingOrder <= frontSortingOrder);
    }

    static void bind(Binder<SpriteMask>& b);
};

}  // namespace engine
