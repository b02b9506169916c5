// Audio sources and the audio listener: the components through which scenes
// and game code make sound. An audio clip is an asset path (AssetRef, e.g.
// "sounds/EggHit.wav", relative to the assets folder).
//
// Index:
//   AudioSource              a clip with volume, loop and mute; Play, Stop, PlayOneShot
//   AudioListener            the ears of the scene, on the main camera
//   setVolumeOfAllSources()  every source of the loaded scenes at once (mute toggles)
//   AudioSystem              applies the listener to the device each frame
//   setSoundOn()             the player's sound switch: everything silent, at once
//
// With no device (services().audio is null) sources keep their settings, report
// isPlaying() false and nothing sounds.
#pragma once

#include <memory>
#include <vector>

#include "runtime/audio/audio_device.h"
#include "core/component.h"
#include "runtime/engine.h"
#include "core/field_codec.h"
#include "core/type_registry.h"

namespace engine {

/// Plays one clip at a time, plus any number of overlapping one-shots.
///
/// Scene fields: "clip", "volume" (0..1), "loop", "playOnAwake", "mute".
/// Operations by name: "Play", "Stop", "PlayOneShot" (its own clip, once more),
/// "SetVolume" (float), "SetMute" (bool).
///
/// Lifetime: playOnAwake starts the clip the first time the source becomes
/// active and enabled (not on later showings). Hiding the object, disabling the
/// source or destroying it stops everything it plays. A source on a persistent
/// object keeps playing across scene changes.
class AudioSource : public Component {
public:
    static void bind(Binder<AudioSource>& b);

    // --- settings
    const AssetRef& clip() const { return clip_; }
    /// The clip for the next Play(); what plays now goes on.
    void setClip(AssetRef clip);
    float volume() const { return volume_; }
    /// Clamped to 0..1; applies at once to what is playing, one-shots included.
    void setVolume(float volume);
    bool loop() const { return loop_; }
    /// For the next Play().
    void setLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    /// A muted source plays on silently (it stays "playing"); applies at once.
    void setMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    // --- playback
    /// Plays the clip from the start, replacing what this source was playing
    /// (its one-shots go on). A hidden or disabled source logs and stays quiet;
    /// a clip that cannot be loaded logs its file once and plays nothing.
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// Plays `clip` once at volume × volumeScale, overlapping whatever this source
    /// plays; later Play() calls leave it alone, Stop() ends it.
    void PlayOneShot(const AssetRef& clip, float volumeScale = 1);
    /// PlayOneShot of the source's own clip at full scale.
    void PlayOneShot() { PlayOneShot(clip_, 1); }
    /// True while the clip or any one-shot of this source sounds.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    ~AudioSource() override;

private:
    void SetVolume(float v) { setVolume(v); }
    void SetMute(bool m) { setMute(m); }
    /// The engine's device; when it changed since the last call, what played on
    /// the old one is stopped and forgotten.
    AudioDevice* device();
    VoiceId startVoice(const AssetRef& clip, float volume, bool loop);
    float effective(float scale) const;
    void applyVolumes();
    void stopAll();

    AssetRef clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;
    bool autoPlayDone_ = false;  // playOnAwake has had its one chance

    std::shared_ptr<AudioDevice> device_;  // the device the voices below belong to
    VoiceId voice_ = kNoVoice;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    mutable std::vector<OneShot> oneShots_;  // pruned of finished ones as we go
};

/// The ears of the scene; put one on the main camera.
///
/// Sound is heard while some listener is active and enabled. A scene with
/// listeners that are all hidden or disabled is silent (the device's master
/// volume goes to 0 at the end of the frame). A scene with no listener at all
/// still plays everything at full volume, so objects made in code and tests
/// need none.
class AudioListener : public Component {
public:
    static void bind(Binder<AudioListener>& b);
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

/// Installed at the drawing phase by the first source or listener: pushes the
/// listener's state and the global volume to the device.
class AudioSystem : public System {
public:
    explicit AudioSystem(Engine& engine);
    void step(float dt) override;

    /// Scales everything heard (0..1), on top of the listener.
    void setGlobalVolume(float volume);
    float globalVolume() const { return global_; }
    /// The sound switch: off holds the device's master volume at 0 whatever
    /// the listeners and the global volume say. Applied to the device at once,
    /// not at the end of the frame, so that nothing started after the switch
    /// is heard even for a moment.
    void setSoundOn(bool on);
    bool soundOn() const { return on_; }
    /// Gives the device the master volume now if it or the device changed
    /// (a device put in place since the last frame must not play one loud voice).
    void push();
    /// Listeners changed: look again at the end of this frame.
    void listenersChanged() { dirty_ = true; }
    /// Whether the scene can be heard, as of the last frame.
    bool heard() const { return heard_; }

private:
    Engine& engine_;
    bool dirty_ = true;
    bool heard_ = true;
    bool on_ = true;
    float global_ = 1;
    AudioDevice* pushedTo_ = nullptr;
    float pushed_ = -1;
};

/// The player's sound switch for the whole engine (music, sounds, cheers, clip
/// events, every scene): every voice passes the device's master volume, which
/// stays 0 while the switch is off. Voices go on running silently, so a loop
/// switched back on is heard where it has got to.
void setSoundOn(Engine& engine, bool on);
bool soundOn(Engine& engine);

/// Sets the volume of every audio source of the loaded scenes (persistent ones
/// and those on hidden objects too), e.g. 0 and 1 for a mute toggle.
void setVolumeOfAllSources(Engine& engine, float volume);

}  // namespace engine
