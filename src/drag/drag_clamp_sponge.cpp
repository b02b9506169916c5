#include "drag/drag_clamp_sponge.h"

#include <algorithm>

namespace drag {

void Drag_Clamp_Sponge::bind(engine::Binder<Drag_Clamp_Sponge>& b) {
    b.name("Drag_Clamp_Sponge");
    b.field("yPos", &Drag_Clamp_Sponge::yPos);
    b.field("xMinPos", &Drag_Clamp_Sponge::xMinPos);
    b.field("xMaxPos", &Drag_Clamp_Sponge::xMaxPos);
    bindCore(b);
}

engine::Vec2 Drag_Clamp_Sponge::onLine(engine::Vec3 p) const {
    // Not std::clamp: that needs an ordered range; this settles on xMinPos if the author reverses it.
    return {std::max(xMinPos, std::min(p.x, xMaxPos)), yPos};
}

}  // namespace drag
