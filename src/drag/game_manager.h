// GameManager: the few values the whole run shares, outside any scene.
#pragma once

#include "core/math.h"

namespace drag {

class GameManager {
public:
    /// The one GameManager of the process, made on first use and kept to the end
    /// of the run (it outlives every scene).
    static GameManager& Instance();

    /// Local position to which a piping bag returns when it is let go. Nothing
    /// changes it, so a bag goes back to the origin of its parent.
    engine::Vec3 old_pos{0, 0, 0};

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

private:
    GameManager() = default;
};

}  // namespace drag
