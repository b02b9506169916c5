#include "drag/game_manager.h"

namespace drag {

GameManager& GameManager::Instance() {
    static GameManager manager;
    return manager;
}

}  // namespace drag
