#include "shell/round_fill_ends.h"

#include <algorithm>

#include "core/scene_object.h"

namespace shell {

void RoundFillEnds::bind(engine::Binder<RoundFillEnds>& b) {
    b.name("RoundFillEnds");
    b.field("fill", &RoundFillEnds::fill);
    b.field("startCap", &RoundFillEnds::startCap);
    b.field("endCap", &RoundFillEnds::endCap);
}

void RoundFillEnds::place() {
    engine::Image* bar = fill.get();
    engine::SceneObject* first = startCap.get();
    engine::SceneObject* last = endCap.get();
    if (!bar || !first || !last) {
        if (!reported_) logError("needs its fill, startCap and endCap");
        reported_ = true;
        return;
    }
    const float amount = std::clamp(bar->fillAmount, 0.0f, 1.0f);
    const bool shown = amount > 0;
    first->setActive(shown);
    last->setActive(shown);
    const engine::Vec3 centre = bar->object().localPosition();
    const float left = centre.x - bar->size.x / 2;
    first->setLocalPosition({left, centre.y, centre.z});
    last->setLocalPosition({left + amount * bar->size.x, centre.y, centre.z});
}

}  // namespace shell
