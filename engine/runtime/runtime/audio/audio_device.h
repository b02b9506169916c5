// The sound device beneath audio sources: loads clips from files, plays them on
// channels, and reports what still sounds. Two backends implement it: the
// SDL_mixer one (mixer_audio_device.h) for the game, and a recording one
// (recording_audio_device.h) that tests assert on.
//
// Index:
//   clips     loadClip(), clipSeconds()
//   voices    play(), stop(), isPlaying(), setVolume()
//   global    pauseAll(), resumeAll(), setMasterVolume()
#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// A loaded clip of one device; kNoClip when a file could not be loaded.
using ClipId = int32_t;
constexpr ClipId kNoClip = 0;

/// One playback of a clip. Ids are never reused, so a finished voice stays
/// finished even when its channel plays something else.
using VoiceId = uint64_t;
constexpr VoiceId kNoVoice = 0;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // --- clips
    /// The clip in the sound file `file` (a path on disk), loaded on first use and
    /// cached by path. A missing or unreadable file logs one error line naming the
    /// file and gives kNoClip; later calls with that path return kNoClip quietly.
    virtual ClipId loadClip(const std::string& file) = 0;
    /// Length of a loaded clip in seconds; 0 for kNoClip.
    virtual double clipSeconds(ClipId clip) const = 0;

    // --- voices
    /// Starts `clip` on a free channel (channels are added as needed, so any
    /// number of voices overlap) at `volume` 0..1, repeating while `loop`.
    /// Returns kNoVoice when nothing could start (kNoClip, device failure).
    virtual VoiceId play(ClipId clip, float volume, bool loop) = 0;
    /// Cuts the voice off. Unknown or finished voices are ignored.
    virtual void stop(VoiceId voice) = 0;
    /// True from play() until the clip ends (never, for a loop) or is stopped.
    /// A paused voice still counts as playing.
    virtual bool isPlaying(VoiceId voice) const = 0;
    /// Changes the volume (0..1) of a voice that is sounding.
    virtual void setVolume(VoiceId voice, float volume) = 0;

    // --- the whole device
    /// Holds every voice where it is, e.g. while the window has no focus. Voices
    /// started while paused start held.
    virtual void pauseAll() = 0;
    /// Lets held voices go on from where they stopped.
    virtual void resumeAll() = 0;
    virtual bool paused() const = 0;
    /// Scales every voice (0..1) on top of its own volume. The audio system sets
    /// it from the scene's audio listener; the game's own mute goes through the
    /// volumes of the sources instead.
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
};

}  // namespace engine
