// GameManager: the few values the whole run shares, outside any scene. It is
// kept in the run's session (session/game_session.h).
#pragma once

#include "session/game_session.h"

namespace drag {

using GameManager = game::GameManager;

}  // namespace drag
