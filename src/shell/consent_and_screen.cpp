#include "shell/consent_and_screen.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/services/settings_store.h"
#include "shell/aspect_ratio.h"

namespace shell {

namespace {
engine::SettingsStore* settingsOf(engine::Engine& e) { return e.services().settings.get(); }

void setActive(engine::ObjectRef& ref, bool active) {
    if (engine::SceneObject* o = ref.get()) o->setActive(active);
}
}  // namespace

void PotraitKroScreneko::bind(engine::Binder<PotraitKroScreneko>& b) {
    b.name("PotraitKroScreneko");
    b.field("isConsent", &PotraitKroScreneko::isConsent);
    b.field("consentObj", &PotraitKroScreneko::consentObj);
    b.field("consentNext", &PotraitKroScreneko::consentNext);
    b.field("sleepTime_On", &PotraitKroScreneko::sleepTime_On);
    b.op("AcceptConsent", &PotraitKroScreneko::AcceptConsent);
}

void PotraitKroScreneko::onEnable() {
    if (isConsent) {
        const engine::SettingsStore* settings = settingsOf(engine());
        if (settings && settings->getInt(kAcceptedKey) != 0) {
            setActive(consentObj, false);
            setActive(consentNext, true);
        } else {
            setActive(consentObj, true);
        }
    }
    engine::Screen& screen = engine().screen();
    screen.sleep = sleepTime_On ? engine::SleepPolicy::NeverSleep : engine::SleepPolicy::SystemSetting;
    screen.targetFrameRate = 60;
    const engine::Vec2 ratio = AspectRatio::GetAspectRatio(screen.width, screen.height);
    if (engine::Camera* camera = engine::Camera::main(engine())) camera->aspect = ratio.x / ratio.y;
}

void PotraitKroScreneko::AcceptConsent() {
    if (engine::SettingsStore* settings = settingsOf(engine()))
        settings->setInt(kAcceptedKey, 1);
    else
        engine::Log::error("consent accepted but there is no settings store to keep it");
    setActive(consentObj, false);
    setActive(consentNext, true);
}

}  // namespace shell
