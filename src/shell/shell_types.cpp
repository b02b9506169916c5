#include "shell/shell_types.h"

#include "core/type_registry.h"
#include "shell/consent_and_screen.h"
#include "shell/grown_ups_gate.h"
#include "shell/interaction_helpers.h"
#include "shell/main_menu.h"
#include "shell/round_fill_ends.h"
#include "shell/scene_flow.h"
#include "shell/screen_fitting.h"

namespace shell {

void registerShellTypes() {
    auto& r = engine::TypeRegistry::global();
    r.add<LoadScene>();
    r.add<LoadingScreen>();
    r.add<SplashScript>();
    r.add<PotraitKroScreneko>();
    r.add<MainMenu>();
    r.add<toggleOnOff>();
    r.add<CameraMultiResolution>();
    r.add<MyButton>();
    r.add<Activatebtns>();
    r.add<DestroyFader>();
    r.add<RoundFillEnds>();
    r.add<GrownUpsGate>();
}

}  // namespace shell
