#include "game/game_types.h"

#include "demo/demo_components.h"
#include "platform/platform_types.h"
#include "shell/shell_types.h"

namespace game {

void registerAllTypes() {
    engine::registerPlatformTypes();
    demo::registerDemoTypes();
    shell::registerShellTypes();
}

}  // namespace game
