#include "shell/consent_and_screen.h"

#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/render/camera.h"
#include "audio/audio_manager.h"
#include "runtime/services/settings_store.h"
#include "runtime/services/url_opener.h"
#include "shell/aspect_ratio.h"
#include "shell/shown.h"

namespace shell {

namespace {
engine::SettingsStore* settingsOf(engine::Engine& e) { return e.services().settings.get(); }
}  // namespace

bool consentOnRecord(engine::Engine& engine) {
    const engine::SettingsStore* settings = settingsOf(engine);
    return settings && settings->getInt(kAcceptedKey) != 0;
}

void PotraitKroScreneko::bind(engine::Binder<PotraitKroScreneko>& b) {
    b.name("PotraitKroScreneko");
    b.field("isConsent", &PotraitKroScreneko::isConsent);
    b.field("consentObj", &PotraitKroScreneko::consentObj);
    b.field("consentNext", &PotraitKroScreneko::consentNext);
    b.field("sleepTime_On", &PotraitKroScreneko::sleepTime_On);
    b.op("AcceptConsent", &PotraitKroScreneko::AcceptConsent);
    b.op("PrivacyPolicyClicked", &PotraitKroScreneko::PrivacyPolicyClicked);
}

void PotraitKroScreneko::onEnable() {
    if (isConsent) {
        if (consentOnRecord(engine())) {
            setShown(consentObj, false);
            setShown(consentNext, true);
        } else {
            setShown(consentObj, true);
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
    setShown(consentObj, false);
    setShown(consentNext, true);
}

void PotraitKroScreneko::PrivacyPolicyClicked() {
    audio::AudioManager::play(engine(), "Click");
    const std::string& url = engine().services().app.privacyPolicyUrl;
    if (engine::UrlOpener* urls = engine().services().urls.get())
        urls->open(url);
    else
        engine::Log::errorf("cannot open {}: this platform has no way to open pages", url);
}

}  // namespace shell
