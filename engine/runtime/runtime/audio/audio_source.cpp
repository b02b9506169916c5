/*
 * Plays clips for sources through the engine's audio device and keeps that device's master volume
 * in line with the listeners. Play() and PlayOneShot() both go through startVoice(), which checks
 * the source, fetches the device, loads the clip and pushes the master volume before the voice
 * begins. A source keeps hold of the device its voice ids belong to, so that stops and volume
 * changes reach the right one. Listeners only mark the AudioSystem dirty; its next step counts
 * them again and pushes the outcome.
 */
#include "runtime/audio/audio_source.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "core/data_file.h"
#include "core/excerpt.h"
#include "core/log.h"

namespace engine {

namespace {

/// The sound's file under the assets folder; nothing (logged once) for a path that leaves it.
std::optional<std::string> fileOf(Engine& engine, const AssetRef& asset) {
    // Static, so one engine's report also silences the same path in another.
    static std::set<std::string> reported;
    std::string error;
    auto file = assetFile(engine.services().assetsDir, asset.path, error);
    if (!file && reported.insert(asset.path).second)
        Log::errorf("Sound file {} cannot be loaded: {}", excerpt(asset.path), error);
    return file;
}

}  // namespace

// ------------------------------------------------------------------ AudioSource

void AudioSource::bind(Binder<AudioSource>& b) {
    b.name("AudioSource");
    b.field("clip", &AudioSource::clip_);
    b.field("volume", &AudioSource::volume_);
    b.field("loop", &AudioSource::loop_);
    b.field("playOnAwake", &AudioSource::playOnAwake_);
    b.field("mute", &AudioSource::mute_);
    b.op("Play", &AudioSource::Play);
    b.op("Stop", &AudioSource::Stop);
    // The cast picks the overload without arguments; the bare name would be ambiguous here.
    b.op("PlayOneShot", static_cast<void (AudioSource::*)()>(&AudioSource::PlayOneShot));
    b.op("SetVolume", &AudioSource::SetVolume);
    b.op("SetMute", &AudioSource::SetMute);
}

AudioSource::~AudioSource() {
    // The engine frees its objects without moments when it goes; what we still
    // play must not outlive us on a device that others share.
    if (device_) {
        device_->stop(voice_);
        for (const OneShot& s : oneShots_) device_->stop(s.voice);
    }
}

AudioDevice* AudioSource::device() {
    const std::shared_ptr<AudioDevice>& now = engine().services().audio;
    if (now != device_) {
        // Must come before the assignment: stopAll() speaks to device_, and the voice ids mean
        // something only to the old device.
        stopAll();
        device_ = now;
    }
    return device_.get();
}

// The inner clamp is for volume_ as a bound field, which need not have passed through setVolume().
// A volume_ of 2 at scale 0.5 gives 0.5, not 1; the outer clamp holds a volume_ of 0.5 at scale 3
// to 1.
float AudioSource::effective(float scale) const {
    return mute_ ? 0.0f : std::clamp(std::clamp(volume_, 0.0f, 1.0f) * scale, 0.0f, 1.0f);
}

VoiceId AudioSource::startVoice(const AssetRef& clip, float volume, bool loop) {
    if (!isActiveAndEnabled()) {
        logError("cannot play while it is hidden or disabled");
        return kNoVoice;
    }
    AudioDevice* d = device();
    if (!d || clip.empty()) return kNoVoice;
    const std::optional<std::string> file = fileOf(engine(), clip);
    if (!file) return kNoVoice;
    const ClipId id = d->loadClip(*file);
    if (id == kNoClip) return kNoVoice;
    // Before play(), so that a newly installed device already has the right master volume when the
    // voice starts.
    engine().ensureSystem<AudioSystem>(Phase::Draw).push();
    return d->play(id, volume, loop);
}

void AudioSource::Play() {
    if (device_) device_->stop(voice_);
    // Forgotten at once, since startVoice() may find a new device and call stopAll(), which would
    // stop this voice a second time.
    voice_ = kNoVoice;
    voice_ = startVoice(clip_, effective(1), loop_);
}

void AudioSource::Stop() { stopAll(); }

void AudioSource::stopAll() {
    if (device_) {
        device_->stop(voice_);
        for (const OneShot& s : oneShots_) device_->stop(s.voice);
    }
    voice_ = kNoVoice;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AssetRef& clip, float volumeScale) {
    const VoiceId v = startVoice(clip, effective(volumeScale), false);
    if (v == kNoVoice) return;
    // device_ is set here, because startVoice() returns a voice only after device() gave it one.
    // Finished one-shots are dropped on each new one, so the list does not grow with every sound
    // played.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !device_->isPlaying(s.voice); });
    oneShots_.push_back({v, volumeScale});
}

// Asks the device the voices were started on, without looking for a newer one; that switch waits
// for the next startVoice().
bool AudioSource::isPlaying() const {
    if (!device_) return false;
    std::erase_if(oneShots_, [&](const OneShot& s) { return !device_->isPlaying(s.voice); });
    return device_->isPlaying(voice_) || !oneShots_.empty();
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    applyVolumes();
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    applyVolumes();
}

void AudioSource::applyVolumes() {
    if (!device_) return;
    device_->setVolume(voice_, effective(1));
    // Each one-shot keeps its own scale so that its volume can be worked out anew: at scale 0.4, a
    // source set to 0.5 plays it at 0.2.
    for (const OneShot& s : oneShots_) device_->setVolume(s.voice, effective(s.scale));
}

void AudioSource::setClip(AssetRef clip) { clip_ = std::move(clip); }

void AudioSource::onEnable() {
    engine().ensureSystem<AudioSystem>(Phase::Draw);
    if (autoPlayDone_) return;
    // Used up even when playOnAwake_ is off, so turning it on after the first enabling starts
    // nothing by itself.
    autoPlayDone_ = true;
    if (playOnAwake_) Play();
}

void AudioSource::onDisable() { stopAll(); }

void AudioSource::onDestroy() { stopAll(); }

// ------------------------------------------------------------------ AudioListener

void AudioListener::bind(Binder<AudioListener>& b) { b.name("AudioListener"); }

// A listener decides nothing alone, as another may still be live; each change only asks for a new
// count.
void AudioListener::awake() { engine().ensureSystem<AudioSystem>(Phase::Draw).listenersChanged(); }
void AudioListener::onEnable() { engine().ensureSystem<AudioSystem>(Phase::Draw).listenersChanged(); }
void AudioListener::onDisable() { engine().ensureSystem<AudioSystem>(Phase::Draw).listenersChanged(); }
void AudioListener::onDestroy() { engine().ensureSystem<AudioSystem>(Phase::Draw).listenersChanged(); }

// ------------------------------------------------------------------ AudioSystem

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
    // A new scene brings its own listeners, some perhaps never woken (hidden).
    engine.onSceneLoaded([this](Engine&) { dirty_ = true; });
}

// Only stored here; the device gets it at the next push(), from a step, a starting voice or the
// sound switch.
void AudioSystem::setGlobalVolume(float volume) { global_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::setSoundOn(bool on) {
    on_ = on;
    push();
}

void AudioSystem::push() {
    AudioDevice* d = engine_.services().audio.get();
    const float master = heard_ && on_ ? global_ : 0.0f;
    // Compares the device as well as the value, since a replaced device knows nothing of the
    // volume given to the old one. pushedTo_ is only compared, never called through.
    if (d && (d != pushedTo_ || master != pushed_)) {
        d->setMasterVolume(master);
        pushedTo_ = d;
        pushed_ = master;
    }
}

// Runs in the drawing phase, which a paused engine also runs, so listener changes take effect
// during a pause too.
void AudioSystem::step(float) {
    if (dirty_) {
        dirty_ = false;
        bool any = false, live = false;
        engine_.forEachObject([&](SceneObject& o) {
            if (o.destroyed()) return;
            for (AudioListener* l : o.getComponents<AudioListener>()) {
                any = true;
                live = live || l->isActiveAndEnabled();
            }
        });
        // One hidden listener alone gives silence, a hidden and a live one give sound, and none at
        // all gives sound.
        heard_ = !any || live;
    }
    push();
}

// ------------------------------------------------------------------ the sound switch

void setSoundOn(Engine& engine, bool on) { engine.ensureSystem<AudioSystem>(Phase::Draw).setSoundOn(on); }

// With no AudioSystem installed nobody has used the switch, so it counts as on.
bool soundOn(Engine& engine) {
    const AudioSystem* s = engine.system<AudioSystem>();
    return !s || s->soundOn();
}

// ------------------------------------------------------------------ all sources

void setVolumeOfAllSources(Engine& engine, float volume) {
    engine.forEachObject(
        [&](SceneObject& o) {
            for (AudioSource* s : o.getComponents<AudioSource>()) s->setVolume(volume);
        },
        true);
}

}  // namespace engine
