// RaiseWhileHeld: while a child holds an object by its collider, the object's
// pictures draw `lift` sorting orders higher, so that something picked out of a
// container (a piping bag out of its bowl) passes over the container's front
// instead of behind it. Once the press ends, or the object stops taking the
// pointer (its colliders removed or disabled), the pictures go back to their
// own orders.
//
// Scene data:
//   { "type": "RaiseWhileHeld", "lift": 3 }
#pragma once

#include <utility>
#include <vector>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace engine {
class SpriteRenderer;
}

namespace drag {

class RaiseWhileHeld : public engine::Component {
public:
    int lift = 3;  ///< sorting orders added while held

    bool raised() const { return !raised_.empty(); }

    void update() override;
    void onDisable() override { lower(); }
    static void bind(engine::Binder<RaiseWhileHeld>& b);

private:
    bool held() const;
    void raise();
    void lower();

    // Each raised picture with the order it had before.
    std::vector<std::pair<engine::ComponentRef<engine::SpriteRenderer>, int>> raised_;
};

}  // namespace drag
