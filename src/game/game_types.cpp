#include "game/game_types.h"

#include "ads/ad_network_types.h"
#include "ads/house_ad_types.h"
#include "audio/audio_types.h"
#include "bowl/bowl_types.h"
#include "demo/demo_components.h"
#include "drag/drag_types.h"
#include "finish/finish_types.h"
#include "runtime/platform_types.h"
#include "shell/shell_types.h"
#include "tasks/tasks_types.h"

namespace game {

void registerAllTypes() {
    engine::registerPlatformTypes();
    demo::registerDemoTypes();
    audio::registerAudioTypes();
    shell::registerShellTypes();
    tasks::registerTasksTypes();
    drag::registerDragTypes();
    bowl::registerBowlTypes();
    finish::registerFinishTypes();
    ads::registerAdNetworkTypes();
    ads::registerHouseAdTypes();
}

}  // namespace game
