// The audio device of the game, on SDL2_mixer: one mixer channel per sounding
// voice, channels added as more voices overlap, per-channel volume. The mix is
// mono, as every clip of the game is, and SDL plays it on every speaker.
// Headless runs open SDL's dummy driver (SDL_AUDIODRIVER=dummy): voices then
// run their course in real time without any sound card.
//
// Every file is read through SDL_RWops (sound_file.h). Short clips are loaded
// whole (Mix_LoadWAV_RW); long ones, the background music, are SDL_mixer's
// music (Mix_LoadMUS_RW), which it streams from the file as it plays, so only
// a few kilobytes of it are ever held. SDL_mixer plays one music at a time: a
// second long voice while one sounds is loaded whole after all.
#pragma once

#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/audio/audio_device.h"
#include "runtime/audio/clip_catalog.h"
#include "backend/sound_file.h"

namespace engine {

/// Which clips are streamed rather than loaded whole.
struct Streaming {
    double minSeconds = 5.9;  ///< clips at least this long (the music) stream
};

class MixerAudioDevice : public AudioDevice {
public:
    /// Use openMixerAudioDevice(); this expects the mixer to be open.
    explicit MixerAudioDevice(Streaming streaming = {});
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    ClipId loadClip(const std::string& file) override;
    double clipSeconds(ClipId clip) const override;
    VoiceId play(ClipId clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void pauseAll() override;
    void resumeAll() override;
    bool paused() const override { return paused_; }
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }

    /// The bytes of samples a loaded clip holds decoded (0 for kNoClip and for a
    /// streamed clip): the mix is mono, so a mono clip of 16-bit samples holds
    /// two bytes a sample.
    size_t clipBytes(ClipId clip) const;
    /// Whether a loaded clip plays from its file as it sounds (SDL_mixer's music).
    bool clipStreams(ClipId clip) const { return clips_.has(clip) && clips_[clip].music; }
    /// The mixer's output channels: 1, spread over the speakers by SDL.
    int mixChannels() const { return outChannels_; }
    /// Mixer channels allocated so far (they grow with overlapping voices).
    int channelCount() const { return static_cast<int>(channelVoice_.size()); }
    /// Samples the mixer has handed the sound driver since the device opened: the
    /// device's own clock, which a recording driver (SDL's disk driver) writes
    /// one for one.
    uint64_t mixedFrames() const { return mixedFrames_.load(std::memory_order_relaxed); }
    int sampleRate() const { return sampleRate_; }

private:
    struct Clip {
        std::string file;
        Mix_Chunk* chunk = nullptr;       // a clip held whole
        Mix_Music* music = nullptr;       // or one streamed from its file
        std::shared_ptr<CutWatch> watch;  // the music's file
        double seconds = 0;
    };
    std::optional<Clip> load(const std::string& file, std::string& error) const;
    Mix_Chunk* loadWhole(const std::string& file, std::string& error) const;
    /// The channel that plays `voice` now, or -1.
    int channelOf(VoiceId voice) const;
    bool musicPlays(VoiceId voice) const;
    void applyVolume(int channel);
    void applyMusicVolume();
    VoiceId playOnChannel(Mix_Chunk* chunk, float volume, bool loop);
    VoiceId playMusic(const Clip& clip, float volume, bool loop);
    /// Logs, once a file, a music file that played silence where it was cut short.
    void reportCuts() const;

    Streaming streaming_;
    ClipCatalog<Clip> clips_;
    std::map<ClipId, Mix_Chunk*> wholeMusic_;  // music loaded whole for a second voice
    std::vector<VoiceId> channelVoice_;        // what each channel was last given
    std::vector<float> channelVolume_;         // that voice's own volume
    std::map<VoiceId, int> channels_;          // voices that may still sound
    VoiceId musicVoice_ = kNoVoice;            // the voice SDL_mixer's music was last given
    float musicVolume_ = 0;
    VoiceId nextVoice_ = 1;
    bool paused_ = false;
    float master_ = 1;
    // After the whole mix, in the audio callback: counts what goes to the driver.
    static void countMixed(int channel, void* samples, int bytes, void* device);
    std::atomic<uint64_t> mixedFrames_{0};  // written by the audio callback
    int frameBytes_ = 0;
    int sampleRate_ = 0;
    int outChannels_ = 0;
};

/// Opens the default sound device (or the one SDL_AUDIODRIVER names) through
/// SDL2_mixer. When no device can be opened it logs why and returns null: the
/// game then runs silent, its audio sources keeping their state.
std::shared_ptr<AudioDevice> openMixerAudioDevice(Streaming streaming = {});

}  // namespace engine
