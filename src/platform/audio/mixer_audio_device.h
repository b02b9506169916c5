// The audio device of the game, on SDL2_mixer: one mixer channel per sounding
// voice, channels added as more voices overlap, per-channel volume. The mix is
// mono, as every clip of the game is, and SDL plays it on every speaker.
// Headless runs open SDL's dummy driver (SDL_AUDIODRIVER=dummy): voices then
// run their course in real time without any sound card.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_catalog.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioDevice : public AudioDevice {
public:
    /// Use openMixerAudioDevice(); this expects the mixer to be open.
    MixerAudioDevice();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    ClipId loadClip(const std::string& file) override;
    /// Decodes the file on the device's loading thread.
    void prepareClip(const std::string& file) override;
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

    /// The bytes of samples a loaded clip holds (0 for kNoClip): the mix is mono,
    /// so a mono clip of 16-bit samples holds two bytes a sample.
    size_t clipBytes(ClipId clip) const;
    /// The mixer's output channels: 1, spread over the speakers by SDL.
    int mixChannels() const { return outChannels_; }
    /// Mixer channels allocated so far (they grow with overlapping voices).
    int channelCount() const { return static_cast<int>(channelVoice_.size()); }

private:
    /// The channel that plays `voice` now, or -1.
    int channelOf(VoiceId voice) const;
    void applyVolume(int channel);

    struct Clip {
        Mix_Chunk* chunk = nullptr;
        double seconds = 0;
    };
    /// Reads, checks and decodes a file; any thread.
    std::optional<Clip> decode(const std::string& file, std::string& error) const;
    void decodeAhead();

    ClipCatalog<Clip> clips_;
    // Clips being decoded ahead, in the order asked, by one loading thread.
    struct Ahead {
        std::string file;
        std::optional<Clip> clip;
        std::string error;
        bool done = false;
    };
    std::mutex aheadMutex_;
    std::condition_variable aheadQueued_, aheadDone_;
    std::deque<std::shared_ptr<Ahead>> aheadQueue_;
    std::map<std::string, std::shared_ptr<Ahead>> ahead_;  // by file, until loadClip claims it
    std::thread aheadThread_;
    bool stopping_ = false;
    std::vector<VoiceId> channelVoice_;     // what each channel was last given
    std::vector<float> channelVolume_;      // that voice's own volume
    std::map<VoiceId, int> channels_;       // voices that may still sound
    VoiceId nextVoice_ = 1;
    bool paused_ = false;
    float master_ = 1;
    int sampleRate_ = 0;
    int outChannels_ = 0;
    int bytesPerSample_ = 0;
};

/// Opens the default sound device (or the one SDL_AUDIODRIVER names) through
/// SDL2_mixer. When no device can be opened it logs why and returns null: the
/// game then runs silent, its audio sources keeping their state.
std::shared_ptr<AudioDevice> openMixerAudioDevice();

}  // namespace engine
