// An interface image under a canvas (render/ui.h): sprite, colour with alpha,
// fill amount, preserve aspect. The tween engine fades and fills it; the
// renderer draws it. Without a sprite it is a plain rectangle of its colour.
// A filled image shows fillAmount of itself: Horizontal from the left (origin
// Start) or the right, Vertical from the bottom or the top, Radial360 clockwise
// from the top or the bottom.
#pragma once

#include "core/component.h"
#include "core/field_codec.h"
#include "runtime/render/pixel_picture.h"

namespace engine {

template <class T>
class Binder;

enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class FillOrigin { Start, End };  // left/bottom/top-of-circle, or the other end

template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<const char*, int> values[] = {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
};
template <>
struct EnumNames<FillOrigin> {
    static constexpr std::pair<const char*, int> values[] = {{"Start", 0}, {"End", 1}};
};

class Image : public Component {
public:
    AssetRef sprite;
    /// A picture from bytes shown in place of `sprite` while set (code only, not scene data).
    PictureRef picture;
    Color color = Color::white();
    bool filled = false;  ///< draw only fillAmount of the sprite
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1;  ///< 0..1
    bool preserveAspect = false;
    Vec2 size{100, 100};  ///< in the canvas's reference pixels (or world units outside a canvas)
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
    void setFillAmount(float f) { fillAmount = f; }
    /// Sets size to the sprite's (or the picture's) own pixels (one reference pixel each).
    void SetNativeSize();

    static void bind(Binder<Image>& b);
};

}  // namespace engine
