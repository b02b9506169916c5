#include "backend/mixer_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;  // beyond this a new voice is dropped rather than grown
// A long clip loaded whole for a second voice beside the music: at most this many bytes.
constexpr double kMaxWholeMusicBytes = 16 << 20;

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// SDL_mixer marks a held channel with the tick count, so a pause in the first
// millisecond after start-up would hold nothing.
void waitForFirstTick() {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
}

}  // namespace

MixerAudioDevice::MixerAudioDevice(Streaming streaming) : streaming_(streaming) {
    Uint16 format = 0;
    Mix_QuerySpec(&sampleRate_, &format, &outChannels_);
    const int n = Mix_AllocateChannels(kFirstChannels);
    channelVoice_.assign(n, kNoVoice);
    channelVolume_.assign(n, 0);
    frameBytes_ = outChannels_ * (SDL_AUDIO_BITSIZE(format) / 8);
    Mix_RegisterEffect(MIX_CHANNEL_POST, countMixed, nullptr, this);
}

void SDLCALL MixerAudioDevice::countMixed(int, void*, int bytes, void* device) {
    auto* d = static_cast<MixerAudioDevice*>(device);
    if (d->frameBytes_ > 0)
        d->mixedFrames_.fetch_add(static_cast<uint64_t>(bytes / d->frameBytes_), std::memory_order_relaxed);
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_UnregisterEffect(MIX_CHANNEL_POST, countMixed);
    for (const Clip& c : clips_.all()) {
        Mix_FreeChunk(c.chunk);
        if (c.music) Mix_FreeMusic(c.music);  // closes its file
    }
    for (auto& [id, chunk] : wholeMusic_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioDevice::loadWhole(const std::string& file, std::string& error) const {
    SDL_RWops* rw = openSoundFile(file, error);
    if (!rw) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        error = notPlayable(Mix_GetError());
        return nullptr;
    }
    // A clip that had to be converted sits in the converter's buffer, which has
    // room for its work (several times the clip): only the clip is kept.
    if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen > 0 ? chunk->alen : 1))
        chunk->abuf = static_cast<Uint8*>(fitted);
    return chunk;
}

std::optional<MixerAudioDevice::Clip> MixerAudioDevice::load(const std::string& file, std::string& error) const {
    // Opened as music first: SDL_mixer reads only the header, which tells the
    // length, so a long clip is never decoded whole, whatever its header says.
    SDL_RWops* rw = openSoundFile(file, error);
    if (!rw) return std::nullopt;
    auto watch = std::make_shared<CutWatch>();
    Mix_Music* music = Mix_LoadMUS_RW(watchForCuts(rw, watch), 1);
    if (!music) {
        error = notPlayable(Mix_GetError());
        return std::nullopt;
    }
    const double seconds = Mix_MusicDuration(music);
    // A length SDL_mixer cannot tell (< 0) streams too: nothing is known to bound it.
    if (seconds < 0 || seconds >= streaming_.minSeconds) {
        watch->armed.store(true, std::memory_order_release);
        return Clip{file, nullptr, music, std::move(watch), std::max(seconds, 0.0)};
    }
    Mix_FreeMusic(music);
    Mix_Chunk* chunk = loadWhole(file, error);
    if (!chunk) return std::nullopt;
    const double frameBytes = frameBytes_;
    return Clip{file, chunk, nullptr, nullptr,
                sampleRate_ > 0 && frameBytes > 0 ? chunk->alen / frameBytes / sampleRate_ : 0};
}

ClipId MixerAudioDevice::loadClip(const std::string& file) {
    return clips_.load(file, [&](std::string& error) { return load(file, error); });
}

double MixerAudioDevice::clipSeconds(ClipId clip) const { return clips_.seconds(clip); }

size_t MixerAudioDevice::clipBytes(ClipId clip) const {
    if (!clips_.has(clip)) return 0;
    const Clip& c = clips_[clip];
    return c.chunk ? c.chunk->alen : 0;
}

void MixerAudioDevice::reportCuts() const {
    for (const Clip& c : clips_.all()) {
        if (!c.watch || c.watch->reported || !c.watch->cut.load(std::memory_order_acquire)) continue;
        c.watch->reported = true;
        Log::errorf("Sound file {} played silence where it was cut short or could not be read", c.file);
    }
}

VoiceId MixerAudioDevice::play(ClipId clip, float volume, bool loop) {
    reportCuts();
    if (!clips_.has(clip)) return kNoVoice;
    // Forget voices that have ended, so the map stays as small as what sounds.
    for (auto it = channels_.begin(); it != channels_.end();)
        it = channelOf(it->first) < 0 ? channels_.erase(it) : std::next(it);

    const Clip& c = clips_[clip];
    if (c.chunk) return playOnChannel(c.chunk, volume, loop);
    if (!musicPlays(musicVoice_)) return playMusic(c, volume, loop);
    // The music is taken: this voice plays the clip held whole, if that is not too much.
    auto whole = wholeMusic_.find(clip);
    if (whole == wholeMusic_.end()) {
        if (c.seconds * sampleRate_ * frameBytes_ > kMaxWholeMusicBytes) {
            Log::errorf("Sound {} cannot start: another long sound is playing, and this one is too long to hold",
                        c.file);
            return kNoVoice;
        }
        std::string error;
        Mix_Chunk* chunk = loadWhole(c.file, error);
        if (!chunk) {
            Log::errorf("Sound file {} cannot be loaded: {}", c.file, error);
            return kNoVoice;
        }
        whole = wholeMusic_.emplace(clip, chunk).first;
    }
    return playOnChannel(whole->second, volume, loop);
}

VoiceId MixerAudioDevice::playMusic(const Clip& clip, float volume, bool loop) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Held from its first sample when the device is paused: started silent, then held.
    if (paused_)
        Mix_VolumeMusic(0);
    else
        applyMusicVolume();
    if (Mix_PlayMusic(clip.music, loop ? -1 : 1) != 0) {
        Log::errorf("Sound {} cannot start: {}", clip.file, Mix_GetError());
        return kNoVoice;
    }
    if (paused_) {
        Mix_PauseMusic();
        applyMusicVolume();
    }
    musicVoice_ = nextVoice_++;
    return musicVoice_;
}

VoiceId MixerAudioDevice::playOnChannel(Mix_Chunk* chunk, float volume, bool loop) {
    int channel = -1;
    for (;;) {
        for (int ch = 0; ch < channelCount() && channel < 0; ++ch)
            if (!Mix_Playing(ch)) channel = ch;
        if (channel >= 0 || channelCount() >= kMaxChannels) break;
        // Every channel is busy: overlapping voices each get their own.
        const int n = Mix_AllocateChannels(std::min(kMaxChannels, channelCount() * 2));
        channelVoice_.resize(n, kNoVoice);
        channelVolume_.resize(n, 0);
    }
    // The volume is set before the channel starts, so that not one buffer is mixed louder.
    if (channel >= 0) {
        channelVolume_[channel] = std::clamp(volume, 0.0f, 1.0f);
        applyVolume(channel);
    }
    if (channel >= 0 && Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) channel = -1;
    if (channel < 0) {
        Log::errorf("Sound cannot start: {}",
                    channelCount() >= kMaxChannels ? "every channel is busy" : Mix_GetError());
        return kNoVoice;
    }
    if (paused_) {
        waitForFirstTick();
        Mix_Pause(channel);
    }
    const VoiceId id = nextVoice_++;
    channelVoice_[channel] = id;
    channels_[id] = channel;
    return id;
}

int MixerAudioDevice::channelOf(VoiceId voice) const {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return -1;
    const int ch = it->second;
    return channelVoice_[ch] == voice && Mix_Playing(ch) ? ch : -1;
}

bool MixerAudioDevice::musicPlays(VoiceId voice) const {
    // A paused music still counts as playing.
    return voice != kNoVoice && voice == musicVoice_ && Mix_PlayingMusic();
}

void MixerAudioDevice::applyVolume(int channel) { Mix_Volume(channel, mixVolume(channelVolume_[channel] * master_)); }

void MixerAudioDevice::applyMusicVolume() { Mix_VolumeMusic(mixVolume(musicVolume_ * master_)); }

void MixerAudioDevice::stop(VoiceId voice) {
    reportCuts();
    if (musicPlays(voice)) {
        Mix_HaltMusic();
        musicVoice_ = kNoVoice;
        return;
    }
    const int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelVoice_[ch] = kNoVoice;
    channels_.erase(voice);
}

bool MixerAudioDevice::isPlaying(VoiceId voice) const {
    reportCuts();
    return musicPlays(voice) || channelOf(voice) >= 0;
}

void MixerAudioDevice::setVolume(VoiceId voice, float volume) {
    if (musicPlays(voice)) {
        musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
        applyMusicVolume();
        return;
    }
    const int ch = channelOf(voice);
    if (ch < 0) return;
    channelVolume_[ch] = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(ch);
}

void MixerAudioDevice::pauseAll() {
    paused_ = true;
    waitForFirstTick();
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void MixerAudioDevice::resumeAll() {
    paused_ = false;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void MixerAudioDevice::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (int ch = 0; ch < channelCount(); ++ch)
        if (channelVoice_[ch] != kNoVoice) applyVolume(ch);
    applyMusicVolume();
}

std::shared_ptr<AudioDevice> openMixerAudioDevice(Streaming streaming) {
    // Before the device's thread starts: SDL's hints are a list that the audio
    // thread walks, and adding one while it runs races with it.
    refuseTruncatedWavs();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warningf("No sound: the audio system cannot start ({}); the game runs silent", SDL_GetError());
        return nullptr;
    }
    // Our clips are 16-bit mono at 44.1 kHz, and none is placed left or right: the
    // mixer mixes in mono, so that a clip is held as its file has it (a stereo
    // mix held every clip twice over), and SDL's device callback spreads the
    // mix over the speakers. An output of the same rate needs no resampling;
    // 1024 frames is about 23 ms of latency.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 1, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        Log::warningf("No sound: the sound device cannot be opened ({}); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::infof("Sound device open (driver {})", driver ? driver : "unknown");
    return std::make_shared<MixerAudioDevice>(streaming);
}

}  // namespace engine
