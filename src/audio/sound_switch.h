// The player's sound switch: music and sounds on or off for the whole game,
// remembered in the settings under "SoundOn" (1 on, 0 off; missing means on).
// Off silences the engine's audio device itself (engine::setSoundOn), so a tap,
// a clip event, a cheer, the music and the loading scene all fall silent from
// that moment, whoever started them.
//
// SoundSwitch is the control: a button showing a speaker while the sound is on
// and a crossed speaker while it is off.
//
// Scene data:
//   { "id": "sound", "name": "SoundBtn", "components": [
//       { "type": "Image", ... }, { "type": "SoundSwitch", "onIcon": "sound-on", "offIcon": "sound-off" },
//       { "type": "Button", "onClick": { "target": "sound", "op": "Toggle" } } ],
//     "children": [ { "id": "sound-on", ... }, { "id": "sound-off", ... } ] }
#pragma once

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace engine {
class Engine;
}

namespace audio {

inline constexpr const char* kSoundOnKey = "SoundOn";

/// What the settings say. A value that is neither 0 nor 1 is reported with its
/// key and reads as on: a broken setting must not silence the game for good.
bool soundOnSetting(engine::Engine& engine);
/// Puts the remembered switch on the engine; done before anything sounds.
void applySoundSetting(engine::Engine& engine);
/// Switches the sound and remembers it.
void switchSound(engine::Engine& engine, bool on);

class SoundSwitch : public engine::Component {
public:
    engine::ObjectRef onIcon;   ///< shown while the sound is on: a speaker
    engine::ObjectRef offIcon;  ///< shown while it is off: a crossed speaker

    /// Shows the icon of the switch as it stands (another scene may have changed it).
    void onEnable() override;
    /// Switches the sound over and remembers it. Coming on answers with "Click";
    /// going off answers with the crossed speaker only (a sound would be cut).
    void Toggle();

    static void bind(engine::Binder<SoundSwitch>& b);

private:
    void showIcons();
};

}  // namespace audio
