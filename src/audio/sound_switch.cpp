/*
 * Keeps the engine's live sound state and the stored setting in step. AudioManager::awake brings
 * the stored value in through applySoundSetting; Toggle flips the live value and passes it to
 * switchSound, which changes the engine first and then stores 1 or 0. The icons follow the
 * engine's state, not the setting.
 */
#include "audio/sound_switch.h"

#include "audio/audio_manager.h"
#include "runtime/audio/audio_source.h"
#include "runtime/engine.h"
#include "core/excerpt.h"
#include "core/log.h"
#include "runtime/services/settings_store.h"

namespace audio {

bool soundOnSetting(engine::Engine& engine) {
    const engine::SettingsStore* settings = engine.services().settings.get();
    if (!settings || !settings->hasKey(kSoundOnKey)) return true;
    // Text is looked for before the number, so an entry holding text is reported and does not
    // reach getInt.
    if (const std::string text = settings->getString(kSoundOnKey); !text.empty()) {
        engine::Log::errorf("Setting {} holds the text '{}', not 0 or 1: the sound stays on", kSoundOnKey,
                            engine::excerpt(text));
        return true;
    }
    const int value = settings->getInt(kSoundOnKey);
    if (value == 0) return false;
    // A stored 2, for example, is logged and then still reads as on.
    if (value != 1) engine::Log::errorf("Setting {} holds {}, not 0 or 1: the sound stays on", kSoundOnKey, value);
    return true;
}

void applySoundSetting(engine::Engine& engine) { engine::setSoundOn(engine, soundOnSetting(engine)); }

void switchSound(engine::Engine& engine, bool on) {
    engine::setSoundOn(engine, on);
    // Without a store the switch still works, but the choice is not kept.
    if (engine::SettingsStore* settings = engine.services().settings.get())
        settings->setInt(kSoundOnKey, on ? 1 : 0);
    else
        engine::Log::error("the sound was switched but there is no settings store to keep it");
    engine::Log::infof("Sound {}", on ? "on" : "off");
}

void SoundSwitch::bind(engine::Binder<SoundSwitch>& b) {
    b.name("SoundSwitch");
    b.field("onIcon", &SoundSwitch::onIcon);
    b.field("offIcon", &SoundSwitch::offIcon);
    b.op("Toggle", &SoundSwitch::Toggle);
}

void SoundSwitch::onEnable() { showIcons(); }

void SoundSwitch::Toggle() {
    const bool on = !engine::soundOn(engine());
    switchSound(engine(), on);
    showIcons();
    if (on) AudioManager::playShot(engine(), "Click");
}

void SoundSwitch::showIcons() {
    const bool on = engine::soundOn(engine());
    if (engine::SceneObject* o = onIcon.get()) o->setActive(on);
    if (engine::SceneObject* o = offIcon.get()) o->setActive(!on);
}

}  // namespace audio
