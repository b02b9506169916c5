#include "shell/screen_fitting.h"

#include <cmath>

#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"

namespace shell {

void toggleOnOff::bind(engine::Binder<toggleOnOff>& b) {
    b.name("toggleOnOff");
    b.field("isAgeToggle", &toggleOnOff::isAgeToggle);
    b.field("myToggle", &toggleOnOff::myToggle);
    b.field("accepted", &toggleOnOff::accepted);
    b.op("ToggleClicked", &toggleOnOff::ToggleClicked);
}

void toggleOnOff::ToggleClicked() {
    if (engine::SceneObject* mark = myToggle.get())
        mark->setActive(!mark->activeSelf());
    else
        logError("no tick mark (myToggle)");
    if (engine::Button* button = accepted.get())
        button->setInteractable(!button->interactable);
    else
        logError("no accept button (accepted)");
}

void CameraMultiResolution::bind(engine::Binder<CameraMultiResolution>& b) {
    b.name("CameraMultiResolution");
    b.field("canvas1", &CameraMultiResolution::canvas1);
    b.field("canvas2", &CameraMultiResolution::canvas2);
    b.field("isGamePlay", &CameraMultiResolution::isGamePlay);
}

float CameraMultiResolution::roundedRatio(int width, int height) {
    const float r = static_cast<float>(width) / static_cast<float>(height) * 100.0f;
    return std::nearbyint(r) / 100.0f;  // the default rounding mode sends halves to even
}

bool CameraMultiResolution::matchesHeight(float r) {
    for (float shape : {0.59f, 0.62f, 0.67f, 0.6f, 0.75f})
        if (r == shape) return true;
    return false;
}

void CameraMultiResolution::start() {
    engine::Screen& screen = engine().screen();
    const float r = roundedRatio(screen.width, screen.height);
    engine::Log::debugf("{}", r);
    if (matchesHeight(r)) {
        for (auto* scaler : {canvas1.get(), canvas2.get()})
            if (scaler) scaler->setMatch(1);
    }
    screen.sleep = isGamePlay ? engine::SleepPolicy::NeverSleep : engine::SleepPolicy::SystemSetting;
}

}  // namespace shell
