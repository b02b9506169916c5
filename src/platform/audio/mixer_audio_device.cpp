#include "platform/audio/mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/wav_file.h"
#include "platform/core/data_file.h"
#include "platform/core/log.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;  // beyond this a new voice is dropped rather than grown

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudioDevice::MixerAudioDevice() {
    Uint16 format = 0;
    Mix_QuerySpec(&sampleRate_, &format, &outChannels_);
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    const int n = Mix_AllocateChannels(kFirstChannels);
    channelVoice_.assign(n, kNoVoice);
    channelVolume_.assign(n, 0);
}

MixerAudioDevice::~MixerAudioDevice() {
    {
        std::lock_guard lock(aheadMutex_);
        stopping_ = true;
    }
    aheadQueued_.notify_all();
    if (aheadThread_.joinable()) aheadThread_.join();
    for (auto& [file, a] : ahead_)
        if (a->done && a->clip) Mix_FreeChunk(a->clip->chunk);
    Mix_HaltChannel(-1);
    for (const Clip& c : clips_.all()) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<MixerAudioDevice::Clip> MixerAudioDevice::decode(const std::string& file, std::string& error) const {
    // The mixer trusts a file's header (a sample rate of 1 crashes its resampler), and
    // would read a FIFO for ever: it only ever sees bytes that passed our own check.
    const std::optional<std::string> bytes = readRegularFile(file, kMediaFileLimit, error);
    if (!bytes || !parseWav(*bytes, error)) return std::nullopt;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!chunk) {
        error = Mix_GetError();
        return std::nullopt;
    }
    // A clip that had to be converted sits in the converter's buffer, which has
    // room for its work (several times the clip): only the clip is kept.
    if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen > 0 ? chunk->alen : 1)) chunk->abuf = static_cast<Uint8*>(fitted);
    const double frameBytes = static_cast<double>(outChannels_) * bytesPerSample_;
    const double seconds = sampleRate_ > 0 && frameBytes > 0 ? chunk->alen / frameBytes / sampleRate_ : 0;
    return Clip{chunk, seconds};
}

ClipId MixerAudioDevice::loadClip(const std::string& file) {
    return clips_.load(file, [&](std::string& error) -> std::optional<Clip> {
        std::shared_ptr<Ahead> a;
        {
            std::unique_lock lock(aheadMutex_);
            if (auto it = ahead_.find(file); it != ahead_.end()) {
                a = it->second;
                ahead_.erase(it);
                // Not begun yet: done here rather than after the clips queued before it.
                if (auto queued = std::find(aheadQueue_.begin(), aheadQueue_.end(), a); queued != aheadQueue_.end()) {
                    aheadQueue_.erase(queued);
                    a.reset();
                } else {
                    aheadDone_.wait(lock, [&] { return a->done; });
                }
            }
        }
        if (!a) return decode(file, error);
        error = a->error;
        return a->clip;
    });
}

void MixerAudioDevice::prepareClip(const std::string& file) {
    if (clips_.knows(file)) return;
    {
        std::lock_guard lock(aheadMutex_);
        if (ahead_.count(file)) return;
        auto a = std::make_shared<Ahead>();
        a->file = file;
        ahead_[file] = a;
        aheadQueue_.push_back(a);
        if (!aheadThread_.joinable()) aheadThread_ = std::thread([this] { decodeAhead(); });
    }
    aheadQueued_.notify_one();
}

void MixerAudioDevice::decodeAhead() {
    for (;;) {
        std::shared_ptr<Ahead> a;
        {
            std::unique_lock lock(aheadMutex_);
            aheadQueued_.wait(lock, [&] { return stopping_ || !aheadQueue_.empty(); });
            if (stopping_) return;
            a = aheadQueue_.front();
            aheadQueue_.pop_front();
        }
        std::string error;
        std::optional<Clip> clip = decode(a->file, error);
        {
            std::lock_guard lock(aheadMutex_);
            a->clip = clip;
            a->error = std::move(error);
            a->done = true;
        }
        aheadDone_.notify_all();
    }
}

double MixerAudioDevice::clipSeconds(ClipId clip) const {
    return clips_.seconds(clip);
}

size_t MixerAudioDevice::clipBytes(ClipId clip) const { return clips_.has(clip) ? clips_[clip].chunk->alen : 0; }

VoiceId MixerAudioDevice::play(ClipId clip, float volume, bool loop) {
    if (!clips_.has(clip)) return kNoVoice;
    // Forget voices that have ended, so the map stays as small as what sounds.
    for (auto it = channels_.begin(); it != channels_.end();)
        it = channelOf(it->first) < 0 ? channels_.erase(it) : std::next(it);

    Mix_Chunk* chunk = clips_[clip].chunk;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    while (channel < 0 && channelCount() < kMaxChannels) {
        // Every channel is busy: overlapping voices each get their own.
        const int n = Mix_AllocateChannels(std::min(kMaxChannels, channelCount() * 2));
        channelVoice_.resize(n, kNoVoice);
        channelVolume_.resize(n, 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::errorf("Sound cannot start: {}", Mix_GetError());
        return kNoVoice;
    }
    if (paused_) {
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        Mix_Pause(channel);
    }
    const VoiceId id = nextVoice_++;
    channelVoice_[channel] = id;
    channelVolume_[channel] = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(channel);
    channels_[id] = channel;
    return id;
}

int MixerAudioDevice::channelOf(VoiceId voice) const {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return -1;
    const int ch = it->second;
    return channelVoice_[ch] == voice && Mix_Playing(ch) ? ch : -1;
}

void MixerAudioDevice::applyVolume(int channel) { Mix_Volume(channel, mixVolume(channelVolume_[channel] * master_)); }

void MixerAudioDevice::stop(VoiceId voice) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelVoice_[ch] = kNoVoice;
    channels_.erase(voice);
}

bool MixerAudioDevice::isPlaying(VoiceId voice) const { return channelOf(voice) >= 0; }

void MixerAudioDevice::setVolume(VoiceId voice, float volume) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    channelVolume_[ch] = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(ch);
}

void MixerAudioDevice::pauseAll() {
    paused_ = true;
    // SDL_mixer marks a held channel with the tick count, so a pause in the
    // first millisecond after start-up would hold nothing.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(-1);
}

void MixerAudioDevice::resumeAll() {
    paused_ = false;
    Mix_Resume(-1);
}

void MixerAudioDevice::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (int ch = 0; ch < channelCount(); ++ch)
        if (channelVoice_[ch] != kNoVoice) applyVolume(ch);
}

std::shared_ptr<AudioDevice> openMixerAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::errorf("No sound: the audio system cannot start ({}); the game runs silent", SDL_GetError());
        return nullptr;
    }
    // Our clips are 16-bit mono at 44.1 kHz, and none is placed left or right: the
    // mixer mixes in mono, so that a clip is held as its file has it (a stereo
    // mix held every clip twice over), and SDL's device callback spreads the
    // mix over the speakers. An output of the same rate needs no resampling;
    // 1024 frames is about 23 ms of latency.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 1, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        Log::errorf("No sound: the sound device cannot be opened ({}); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::infof("Sound device open (driver {})", driver ? driver : "unknown");
    return std::make_shared<MixerAudioDevice>();
}

}  // namespace engine
