#include "platform/render/letterbox.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::fit(Vec2 picture, Vec2 window) {
    Letterbox l;
    l.picture = picture;
    if (picture.x <= 0 || picture.y <= 0 || window.x <= 0 || window.y <= 0) return l;
    l.scale = std::min(window.x / picture.x, window.y / picture.y);
    l.offset = (window - picture * l.scale) * 0.5f;
    return l;
}

bool Letterbox::inside(Vec2 p) const {
    const Vec2 q = toPicture(p);
    return q.x >= 0 && q.y >= 0 && q.x <= picture.x && q.y <= picture.y;
}

}  // namespace engine

namespace engine {

Vec2 pointerToPicture(Vec2 windowPoint, Vec2 windowSize, Vec2 outputPixels, Vec2 picture) {
    const Vec2 density{windowSize.x > 0 ? outputPixels.x / windowSize.x : 1, windowSize.y > 0 ? outputPixels.y / windowSize.y : 1};
    const Vec2 out{windowPoint.x * density.x, windowPoint.y * density.y};
    const Vec2 p = Letterbox::fit(picture, outputPixels).toPicture(out);
    return {std::clamp(p.x, 0.0f, picture.x), std::clamp(p.y, 0.0f, picture.y)};
}

}  // namespace engine
