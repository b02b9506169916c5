// Game time. The engine advances it by the step the caller gives each frame,
// scaled by timeScale; it never reads the wall clock.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0;          ///< this frame's scaled step, in seconds
    float unscaledDeltaTime = 0;  ///< this frame's step before scaling (real time: it passes in a pause too)
    float timeScale = 1;          ///< 0 pauses game time
    double time = 0;              ///< scaled seconds stepped so far, this frame's step included
    double unscaledTime = 0;      ///< the same, unscaled
    int64_t frameCount = 0;       ///< frames stepped so far
};

}  // namespace engine
