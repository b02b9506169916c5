/*
 * Stands in for a sound card: it outputs nothing, but keeps a table of voices and works out from a
 * clock which of them still sound. Starting a voice adds a play record, and stopping one that
 * still sounds adds a stop record. A play counts as heard once its voice sounds unpaused with both
 * its own and the master volume above zero, so each change that could make it audible checks
 * again. The record queries find a voice's clip through the voice table, so voices must stay there
 * as long as their records.
 */
#include "backend/recording_audio_device.h"

#include <algorithm>
#include <filesystem>

#include "backend/sound_file.h"
#include "runtime/engine.h"
#include "core/log.h"

namespace engine {

// The clock keeps a reference to the engine, which must therefore outlive this device.
RecordingAudioDevice::RecordingAudioDevice(const Engine& engine)
    : clock_([&engine] { return engine.time().unscaledTime; }) {}

RecordingAudioDevice::RecordingAudioDevice(std::function<double()> clock) : clock_(std::move(clock)) {}

ClipId RecordingAudioDevice::loadClip(const std::string& file) {
    return clips_.load(file, [&](std::string& error) -> std::optional<Clip> {
        const std::optional<double> seconds = soundFileSeconds(file, error);
        if (!seconds) return std::nullopt;
        return Clip{file, std::filesystem::path(file).stem().string(), *seconds};
    });
}

double RecordingAudioDevice::clipSeconds(ClipId clip) const { return clips_.seconds(clip); }

VoiceId RecordingAudioDevice::play(ClipId clip, float volume, bool loop) {
    if (!clips_.has(clip)) return kNoVoice;
    volume = std::clamp(volume, 0.0f, 1.0f);
    const VoiceId id = nextVoice_++;
    const double t = now();
    // A voice started during a pause begins at the moment of the pause, because resumeAll() adds
    // the whole pause to every start. Paused at 10 and resumed at 15, it starts at 10 + 5 = 15 and
    // loses none of its length.
    voices_[id] = Voice{clip, volume, loop, false, paused_ ? pausedAt_ : t};
    const Clip& c = clips_[clip];
    plays_.push_back({id, c.file, c.name, volume, loop, t});
    // Must follow the push_back, since noteHeard() marks the record it finds in plays_.
    noteHeard(id, voices_[id]);
    return id;
}

bool RecordingAudioDevice::sounding(const Voice& v) const {
    if (v.stopped) return false;
    if (v.loop) return true;
    const double at = paused_ ? pausedAt_ : now();
    // A 2 second clip started at 10 sounds until just before 12; during a pause the time stands
    // still at pausedAt_.
    return at - v.start < clips_[v.clip].seconds;
}

void RecordingAudioDevice::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    // A voice that has already run out or been stopped leaves no stop record.
    if (it == voices_.end() || !sounding(it->second)) return;
    it->second.stopped = true;
    stops_.push_back({voice, clips_[it->second.clip].name, now()});
}

bool RecordingAudioDevice::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && sounding(it->second);
}

void RecordingAudioDevice::setVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !sounding(it->second)) return;
    it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    noteHeard(voice, it->second);
}

void RecordingAudioDevice::noteHeard(VoiceId id, const Voice& v) {
    if (paused_ || master_ <= 0 || v.volume <= 0 || !sounding(v)) return;
    for (auto p = plays_.rbegin(); p != plays_.rend(); ++p)
        if (p->voice == id) {
            p->heard = true;
            return;
        }
}

void RecordingAudioDevice::noteAllHeard() {
    for (const auto& [id, v] : voices_) noteHeard(id, v);
}

void RecordingAudioDevice::pauseAll() {
    if (paused_) return;
    paused_ = true;
    pausedAt_ = now();
}

void RecordingAudioDevice::resumeAll() {
    if (!paused_) return;
    // Cleared before noteAllHeard(), which marks nothing while paused.
    paused_ = false;
    const double held = now() - pausedAt_;
    for (auto& [id, v] : voices_) v.start += held;
    noteAllHeard();
}

void RecordingAudioDevice::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    noteAllHeard();
}

bool RecordingAudioDevice::matches(const Clip& clip, std::string_view name) {
    // A name without a slash or dot must equal the clip's file stem; any other is compared with
    // the end of its path, so "steps/a.wav" matches "audio/steps/a.wav".
    if (name.find_first_of("/.") == std::string_view::npos) return clip.name == name;
    return clip.file.size() >= name.size() && clip.file.compare(clip.file.size() - name.size(), name.size(), name) == 0;
}

std::vector<RecordingAudioDevice::PlayRecord> RecordingAudioDevice::playsOf(std::string_view name) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& p : plays_)
        if (matches(clips_[voices_.at(p.voice).clip], name)) out.push_back(p);
    return out;
}

std::vector<RecordingAudioDevice::PlayRecord> RecordingAudioDevice::heardPlays() const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& p : plays_)
        if (p.heard) out.push_back(p);
    return out;
}

std::vector<RecordingAudioDevice::PlayRecord> RecordingAudioDevice::heardPlaysOf(std::string_view name) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& p : playsOf(name))
        if (p.heard) out.push_back(p);
    return out;
}

std::vector<RecordingAudioDevice::StopRecord> RecordingAudioDevice::stopsOf(std::string_view name) const {
    std::vector<StopRecord> out;
    for (const StopRecord& s : stops_)
        if (matches(clips_[voices_.at(s.voice).clip], name)) out.push_back(s);
    return out;
}

int RecordingAudioDevice::soundingCount(std::string_view name) const {
    int n = 0;
    for (const auto& [id, v] : voices_)
        if (sounding(v) && matches(clips_[v.clip], name)) ++n;
    return n;
}

float RecordingAudioDevice::volumeOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.volume;
}

// Voices are kept, so those still sounding play on and a later stop() is recorded.
void RecordingAudioDevice::clearRecords() {
    plays_.clear();
    stops_.clear();
}

}  // namespace engine
