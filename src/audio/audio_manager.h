// The one place through which the game plays its sounds and shared particle
// effects. Sounds are asked for by exact name ("Click", "OvenDoor"), effects by
// their index in `particles`:
//   0, 1  scene-start sparkles, played where they stand, with "MainParticle"
//   4     the contact puff, moved to the pointer first
//   6, 7  the task-done confetti (one of the two at random), with "Particles" and a cheer
//   9, 10 the mixing specks, placed inside a target while it mixes
// The first registry to wake stays for the whole run (it survives scene changes);
// copies met in later scenes remove their own object.
#pragma once

#include <string>
#include <vector>

#include "runtime/audio/audio_source.h"
#include "core/component.h"
#include "core/field_codec.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/particle_system.h"

namespace audio {

/// A named sound: its clip and how its own source plays it.
struct Sound {
    std::string name;  ///< compared exactly, case-sensitive
    engine::AssetRef clip;
    float volum = 1;
    bool loop = false;
    bool playOnAwake = false;
    engine::ComponentRef<engine::AudioSource> source;  ///< made by the registry when it wakes
    static void bind(engine::Binder<Sound>& b);
};

/// A shared effect, addressed by its position in the table; the name is a label.
struct ParticlesData {
    std::string name;
    engine::ComponentRef<engine::ParticleSystem> ps;
    static void bind(engine::Binder<ParticlesData>& b);
};

class AudioManager : public engine::Component {
public:
    std::vector<Sound> sounds;  ///< entry 0 is the background music
    std::vector<engine::AssetRef> cheerClips;
    std::vector<ParticlesData> particles;
    engine::ComponentRef<engine::AudioSource> cheerSource;
    bool isSoundMute = false;  ///< silences Play and PlayShot only
    bool canVibrate = true;

    /// The run's living registry (empty until the first one wakes).
    static engine::ComponentRef<AudioManager>& instance(engine::Engine& engine);

    void awake() override;
    /// Stops the looping sounds (all but the music) as a scene goes, so that a
    /// child leaving mid-step does not hear the mixer or the knife in the next scene.
    void onSceneUnload() override;

    /// Starts the named sound from the beginning unless muted or already playing.
    void Play(const std::string& name);
    /// Plays the named sound's clip once more, overlapping, unless muted.
    void PlayShot(const std::string& name);
    void Stop(const std::string& name);
    /// A random cheer on `cheerSource`, cutting off one still playing.
    void PlayCheerSound();
    /// Starts (from the beginning) or stops the background music, entry 0.
    void BgController(bool play);
    /// Stops every sound but the background music.
    void KillAllSounds();
    /// Plays effect `ind`: 0 and 1 in place with "MainParticle", 2 and up at the pointer.
    void SetPositionPlay(int ind);
    /// "Particles", a cheer, and effect 6 or 7.
    void PlayTaskParticles();
    /// true: one of the mixing effects plays inside `tempParent` (when given);
    /// false: both stop and go back under the registry's first child.
    void PlayMixingParticleParticles(bool status, engine::SceneObject* tempParent);

    static void bind(engine::Binder<AudioManager>& b);

    /// For callers that may run in a scene without a registry (tests, fixtures):
    /// plays through the instance when there is one.
    static void play(engine::Engine& engine, const std::string& name);
    static void playShot(engine::Engine& engine, const std::string& name);
    static void stop(engine::Engine& engine, const std::string& name);

private:
    Sound* find(const std::string& name);
    engine::ParticleSystem* effect(int index);
    void PlayMixingOp(bool status) { PlayMixingParticleParticles(status, nullptr); }
};

}  // namespace audio
