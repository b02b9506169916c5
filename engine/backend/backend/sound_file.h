// Opening a sound file for SDL_mixer: every sound and the music are read
// through SDL_RWops (the asset opener, asset_source.h), which reads an Android
// app's packed assets as well as files on a desktop.
//
//   openSoundFile   the file as SDL_RWops, after the checks every file from
//                   outside gets: a FIFO or device in its place is refused
//                   (SDL would wait on it for ever), and so is a huge file, or
//                   a WAV whose channels or rate SDL_mixer cannot survive.
//   CutWatch        for music, which SDL_mixer reads as it plays on the audio
//                   thread: a read that finds fewer bytes than the decoder asks
//                   for (the file was cut short, or cannot be read) gives
//                   silence for the missing part and is noted, for the main
//                   thread to say so once.
#pragma once

#include <SDL_rwops.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// What a WAV file's format chunk may say: 1 to 8 channels, 8 000 to 192 000
/// samples a second. SDL_mixer is not safe outside them (sound_file.cpp).
constexpr int kSoundMaxChannels = 8;
constexpr uint32_t kSoundMinRate = 8000;
constexpr uint32_t kSoundMaxRate = 192000;

/// Why SDL_mixer must not be given the sound in `rw` (read from its start, and
/// left there): a WAV whose format chunk is outside the bounds above. Nothing for
/// any other file; what else is wrong with it SDL says.
std::optional<std::string> soundFormatProblem(SDL_RWops* rw);

/// `path` opened for reading, or null with `error` set (without the path). A
/// WAV file whose format is outside the bounds above is refused here.
SDL_RWops* openSoundFile(const std::string& path, std::string& error);

struct CutWatch {
    std::atomic<bool> armed{false};  ///< set once the decoder has read the header
    std::atomic<bool> cut{false};    ///< a read came up short while armed
    bool reported = false;           ///< the main thread's
};

/// Wraps `inner` (taking it over): reads go through, and while `watch` is armed a
/// short read is filled with silence and marks the watch.
SDL_RWops* watchForCuts(SDL_RWops* inner, std::shared_ptr<CutWatch> watch);

/// The error of a file SDL or SDL_mixer cannot read as sound, `why` being theirs.
std::string notPlayable(const char* why);

/// Makes SDL's WAV reader refuse a file whose samples stop before its header
/// says they do, instead of playing the part that is there without a word.
void refuseTruncatedWavs();

/// The length in seconds of the sound in `path`, read through SDL's own WAV
/// reader (the recording device's clip lengths); nothing with `error` set.
std::optional<double> soundFileSeconds(const std::string& path, std::string& error);

}  // namespace engine
