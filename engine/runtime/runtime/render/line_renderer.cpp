/*
 * Binds a line's fields for scene data and gives bounds-checked access to its points.
 */
#include "runtime/render/line_renderer.h"

#include <algorithm>

#include "core/log.h"
#include "core/type_registry.h"

namespace engine {

void LineRenderer::bind(Binder<LineRenderer>& b) {
    b.name("LineRenderer");
    b.field("startWidth", &LineRenderer::startWidth);
    b.field("endWidth", &LineRenderer::endWidth);
    b.field("color", &LineRenderer::color);
    b.field("sortingOrder", &LineRenderer::sortingOrder);
    b.field("roundJoins", &LineRenderer::roundJoins);
    b.field("maskInteraction", &LineRenderer::maskInteraction);
    b.field("positions", &LineRenderer::positions_);
    b.op("SetPositionCount", &LineRenderer::setPositionCount);
}

// A negative count becomes 0 before the cast; cast directly, -1 would ask for an enormous vector.
void LineRenderer::setPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::setPosition(int index, Vec3 world) {
    if (index < 0 || index >= positionCount()) {
        logErrorf("point {} is outside 0..{} (set positionCount first)", index, positionCount() - 1);
        return;
    }
    // The point count never changes here, so a line is grown with setPositionCount first.
    positions_[static_cast<size_t>(index)] = world;
}

Vec3 LineRenderer::getPosition(int index) const {
    // An index outside the line gives a default Vec3 and, unlike setPosition, logs nothing.
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<size_t>(index)];
}

}  // namespace engine
