// What a mixer machine needs of the bowl it works over. The bowl handlers of both
// recipe scenes are MixerBowls; the mixer knows them only through this, so that
// the drags do not depend on the bowl code.
#pragma once

#include <vector>

#include "core/component.h"
#include "core/scene_object.h"

namespace drag {

class MixerBowl : public engine::Component {
public:
    /// The bowl's content layers (its myItems); the mixer hides 0 to 5 once the batter is opaque.
    virtual const std::vector<engine::ObjectRef>& layers() const = 0;
    /// The mixer has finished and was let go: the bowl takes the step over from here.
    virtual void MixerMachineWorkingCompleted() = 0;
};

}  // namespace drag
