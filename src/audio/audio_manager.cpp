#include "audio/audio_manager.h"

#include "audio/sound_switch.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"
#include "runtime/render/camera.h"
#include "session/game_session.h"

namespace audio {

using engine::Log;

void Sound::bind(engine::Binder<Sound>& b) {
    b.field("name", &Sound::name);
    b.field("clip", &Sound::clip);
    b.field("volum", &Sound::volum);
    b.field("loop", &Sound::loop);
    b.field("playOnAwake", &Sound::playOnAwake);
}

void ParticlesData::bind(engine::Binder<ParticlesData>& b) {
    b.field("name", &ParticlesData::name);
    b.field("ps", &ParticlesData::ps);
}

void AudioManager::bind(engine::Binder<AudioManager>& b) {
    b.name("AudioManager");
    b.field("sounds", &AudioManager::sounds);
    b.field("cheerClips", &AudioManager::cheerClips);
    b.field("particles", &AudioManager::particles);
    b.field("cheerSource", &AudioManager::cheerSource);
    b.field("isSoundMute", &AudioManager::isSoundMute);
    b.op("Play", &AudioManager::Play);
    b.op("PlayShot", &AudioManager::PlayShot);
    b.op("Stop", &AudioManager::Stop);
    b.op("PlayCheerSound", &AudioManager::PlayCheerSound);
    b.op("BgController", &AudioManager::BgController);
    b.op("KillAllSounds", &AudioManager::KillAllSounds);
    b.op("SetPositionPlay", &AudioManager::SetPositionPlay);
    b.op("PlayTaskParticles", &AudioManager::PlayTaskParticles);
    b.op("PlayMixingParticleParticles", &AudioManager::PlayMixingOp);
}

void AudioManager::awake() {
    engine::ComponentRef<AudioManager>& registered = instance(engine());
    if (registered && registered.get() != this) {
        object().destroy();
        return;
    }
    registered = this;
    object().markPersistent();
    // The remembered sound switch holds before the music starts below.
    applySoundSetting(engine());
    for (Sound& s : sounds) {
        auto* source = object().addComponent<engine::AudioSource>();
        source->setClip(s.clip);
        source->setVolume(s.volum);
        source->setLoop(s.loop);
        // The registry starts its own sounds below; the source must not do it a second time.
        source->setPlayOnAwake(false);
        s.source = source;
        if (s.playOnAwake) source->Play();
    }
    canVibrate = true;
}

void AudioManager::onSceneUnload() {
    for (size_t i = 1; i < sounds.size(); ++i)
        if (engine::AudioSource* source = sounds[i].source.get(); source && sounds[i].loop) source->Stop();
}

Sound* AudioManager::find(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    Log::error("Sound " + name + " not found");
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    Sound* s = find(name);
    if (!s || isSoundMute) return;
    if (engine::AudioSource* source = s->source.get(); source && !source->isPlaying()) source->Play();
}

void AudioManager::PlayShot(const std::string& name) {
    Sound* s = find(name);
    if (!s || isSoundMute) return;
    if (engine::AudioSource* source = s->source.get()) source->PlayOneShot();
}

void AudioManager::Stop(const std::string& name) {
    Sound* s = find(name);
    if (!s) return;
    if (engine::AudioSource* source = s->source.get()) source->Stop();
}

void AudioManager::PlayCheerSound() {
    engine::AudioSource* source = cheerSource.get();
    if (cheerClips.empty() || !source) return;
    const int pick = engine().random().range(0, static_cast<int>(cheerClips.size()));
    source->setClip(cheerClips[static_cast<size_t>(pick)]);
    source->Play();
}

void AudioManager::BgController(bool play) {
    if (sounds.empty()) return;
    engine::AudioSource* music = sounds[0].source.get();
    if (!music) return;
    if (play)
        music->Play();
    else
        music->Stop();
}

void AudioManager::KillAllSounds() {
    for (size_t i = 1; i < sounds.size(); ++i)
        if (engine::AudioSource* source = sounds[i].source.get()) source->Stop();
}

engine::ParticleSystem* AudioManager::effect(int index) {
    if (index < 0 || static_cast<size_t>(index) >= particles.size()) return nullptr;
    return particles[static_cast<size_t>(index)].ps.get();
}

void AudioManager::SetPositionPlay(int ind) {
    engine::ParticleSystem* ps = effect(ind);
    if (ind == 0 || ind == 1) {
        Play("MainParticle");
    } else if (ps) {
        const engine::Vec3 p = engine::screenToWorld(engine(), engine().input().pointerPosition(), 0);
        ps->object().setPosition({p.x, p.y, 0});
    }
    if (ps) ps->Play();
}

void AudioManager::PlayTaskParticles() {
    Play("Particles");
    PlayCheerSound();
    if (engine::ParticleSystem* ps = effect(engine().random().range(6, 8))) ps->Play();
}

void AudioManager::PlayMixingParticleParticles(bool status, engine::SceneObject* tempParent) {
    if (status) {
        engine::ParticleSystem* ps = effect(engine().random().range(9, 11));
        if (!ps) return;
        if (tempParent) {
            ps->object().setParent(tempParent, true);
            ps->object().setLocalPosition({0, 0.71f, 0});
            ps->object().setLocalScale({1, 1, 1});
        }
        ps->Play();
        return;
    }
    engine::SceneObject* home = object().child(0);
    for (int index : {9, 10}) {
        engine::ParticleSystem* ps = effect(index);
        if (!ps) continue;
        ps->Stop();
        if (home) ps->object().setParent(home, true);
    }
}

engine::ComponentRef<AudioManager>& AudioManager::instance(engine::Engine& engine) {
    return game::session(engine).audioManager;
}

void AudioManager::play(engine::Engine& engine, const std::string& name) {
    if (AudioManager* m = instance(engine).get()) m->Play(name);
}
void AudioManager::playShot(engine::Engine& engine, const std::string& name) {
    if (AudioManager* m = instance(engine).get()) m->PlayShot(name);
}
void AudioManager::stop(engine::Engine& engine, const std::string& name) {
    if (AudioManager* m = instance(engine).get()) m->Stop(name);
}

}  // namespace audio
