#include "runtime/play/frame_loop.h"

#include <cmath>
#include <limits>

#include "runtime/engine.h"

namespace engine {

int FrameLoop::secondsToFrames(float seconds) {
    // Not a positive number (NaN included): no frames. Beyond an int: as many as an int holds.
    if (!(seconds > 0)) return 0;
    const double frames = std::round(static_cast<double>(seconds) / kFrameStep);
    return frames >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                          : static_cast<int>(frames);
}

void FrameLoop::step(int frames) {
    for (int i = 0; i < frames && !stopped_; ++i) {
        engine_.step(kFrameStep);
        if (hook_ && !hook_()) stopped_ = true;
    }
}

}  // namespace engine
