// An audio device for tests: nothing sounds, but every play and stop is
// recorded with its clip, volume, loop flag and the engine's (unscaled) time.
// Clip lengths come from SDL's WAV reader, so a voice stops playing when its
// clip would have ended, and missing files fail exactly as on the real device.
//
//   auto rec = std::make_shared<RecordingAudioDevice>(engine);
//   engine.services().audio = rec;
//   ...
//   EXPECT_TRUE(rec->wasPlayed("EggHit"));
//   EXPECT_EQ(rec->stopsOf("OvenWorking").size(), 1u);
//
// What a player would hear is recorded too: a voice counts as heard once it
// sounds at a volume above 0 while the master volume is above 0 and the device
// is not paused (wasHeard, heardPlaysOf), so a voice started while the sound
// switch is off is played but not heard, unless the switch comes on while it
// still sounds.
//
// Sounds are named by the stem of their file ("sounds/EggHit.wav" is "EggHit");
// a name with a slash or dot matches the end of the file's path instead.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio/audio_device.h"
#include "runtime/audio/clip_catalog.h"

namespace engine {

class Engine;

class RecordingAudioDevice : public AudioDevice {
public:
    struct PlayRecord {
        VoiceId voice = kNoVoice;
        std::string file;  ///< the path given to loadClip
        std::string name;  ///< the file's stem
        float volume = 0;  ///< at the start
        bool loop = false;
        double time = 0;     ///< engine time at the start
        bool heard = false;  ///< sounded above volume 0 at some moment (see above)
    };
    struct StopRecord {
        VoiceId voice = kNoVoice;
        std::string name;
        double time = 0;
    };

    /// Times are the engine's unscaled time: sound does not slow with the game.
    explicit RecordingAudioDevice(const Engine& engine);
    /// Times come from `clock` (seconds).
    explicit RecordingAudioDevice(std::function<double()> clock);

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

    // --- what happened
    /// Every voice started, oldest first.
    const std::vector<PlayRecord>& plays() const { return plays_; }
    std::vector<PlayRecord> playsOf(std::string_view name) const;
    bool wasPlayed(std::string_view name) const { return !playsOf(name).empty(); }
    /// The plays that were heard, oldest first; with a name, of that sound only.
    std::vector<PlayRecord> heardPlays() const;
    std::vector<PlayRecord> heardPlaysOf(std::string_view name) const;
    bool wasHeard(std::string_view name) const { return !heardPlaysOf(name).empty(); }
    /// Voices cut off by stop() while they were sounding (not clips that ended).
    const std::vector<StopRecord>& stops() const { return stops_; }
    std::vector<StopRecord> stopsOf(std::string_view name) const;
    /// Voices of that sound that are playing now.
    int soundingCount(std::string_view name) const;
    bool isSounding(std::string_view name) const { return soundingCount(name) > 0; }
    /// The current volume of a voice (its own, without the master volume).
    float volumeOf(VoiceId voice) const;
    /// Forgets the records (voices keep playing).
    void clearRecords();

private:
    struct Clip {
        std::string file, name;
        double seconds = 0;
    };
    struct Voice {
        ClipId clip = kNoClip;
        float volume = 0;
        bool loop = false;
        bool stopped = false;
        double start = 0;  // moved forward by the time spent paused
    };
    double now() const { return clock_(); }
    bool sounding(const Voice& v) const;
    static bool matches(const Clip& clip, std::string_view name);
    /// Marks the voice's play as heard when it sounds audibly now.
    void noteHeard(VoiceId id, const Voice& v);
    void noteAllHeard();

    std::function<double()> clock_;
    ClipCatalog<Clip> clips_;
    std::map<VoiceId, Voice> voices_;
    VoiceId nextVoice_ = 1;
    std::vector<PlayRecord> plays_;
    std::vector<StopRecord> stops_;
    bool paused_ = false;
    double pausedAt_ = 0;
    float master_ = 1;
};

}  // namespace engine
