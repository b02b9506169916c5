// Long clips streamed from their files by SDL_mixer's music: which clips stream,
// what the mixer makes of a streamed voice against the decoded clip, and a file
// cut short while it plays.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/mixer_audio_device.h"
#include "support/mix_tap.h"
#include "core/log.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

struct WavFormat {
    uint16_t channels = 1;
    uint32_t rate = 44100;
};

// A 16-bit WAV of `samples` (interleaved when stereo); its samples start at byte 44.
void writeWav(const fs::path& path, const std::vector<int16_t>& samples, WavFormat f = {}) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(f.channels);
    u32(f.rate);
    u32(f.rate * f.channels * 2);
    u16(static_cast<uint16_t>(f.channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Never zero, so that silence in a mix tells where the clip was not playing,
// and no stretch of it repeats within the clip.
std::vector<int16_t> signal(size_t frames) {
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(1000 + (i * 7919) % 20011);
    return s;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("sprinkle_stream_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

using testsupport::MixTap;

// A low threshold, so that short test clips stream and loop often.
constexpr engine::Streaming kSmall{0.3};

class StreamedMixer : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::setEcho(false);
        Log::clear();
        device = engine::openMixerAudioDevice(kSmall);
        if (!device) GTEST_SKIP() << "the dummy audio driver cannot open here";
        mixer = &dynamic_cast<engine::MixerAudioDevice&>(*device);
    }
    void TearDown() override { Mix_SetPostMix(nullptr, nullptr); }
    std::string file(const std::string& name) { return (dir.path / name).string(); }
    void waitWhilePlaying(engine::VoiceId v) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (device->isPlaying(v) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last buffer mixed
    }

    TempDir dir;
    std::shared_ptr<engine::AudioDevice> device;
    engine::MixerAudioDevice* mixer = nullptr;
};

TEST_F(StreamedMixer, OnlyLongClipsInTheMixesOwnFormatStream) {
    struct Case {
        const char* name;
        size_t samples;
        WavFormat format;
        bool streams;
    };
    // Whatever the format: the mixer's music converts as it streams.
    for (const Case c : {Case{"long.wav", 20000, {}, true}, Case{"short.wav", 8000, {}, false},
                         Case{"stereo.wav", 40000, {2, 44100}, true}, Case{"slow.wav", 20000, {1, 22050}, true},
                         Case{"slow short.wav", 6000, {1, 22050}, false}}) {
        SCOPED_TRACE(c.name);
        writeWav(dir.path / c.name, signal(c.samples), c.format);
        const engine::ClipId clip = device->loadClip(file(c.name));
        ASSERT_NE(clip, engine::kNoClip);
        EXPECT_EQ(mixer->clipStreams(clip), c.streams);
        const double seconds = static_cast<double>(c.samples) / c.format.channels / c.format.rate;
        EXPECT_NEAR(device->clipSeconds(clip), seconds, 1e-3);
        if (c.streams) {
            EXPECT_EQ(mixer->clipBytes(clip), 0u) << "nothing is held decoded";
        } else {
            EXPECT_EQ(mixer->clipBytes(clip), static_cast<size_t>(seconds * 44100 + 0.5) * 2);
        }
    }

    // A missing long file, or one that is no sound at all, says what is wrong with it, as any clip does.
    EXPECT_EQ(device->loadClip(file("gone.wav")), engine::kNoClip);
    EXPECT_TRUE(Log::contains("Sound file " + file("gone.wav") + " cannot be loaded: cannot be opened (no such file)"));
    std::ofstream(dir.path / "text.wav") << std::string(100000, 'x');
    EXPECT_EQ(device->loadClip(file("text.wav")), engine::kNoClip);
    EXPECT_TRUE(Log::contains("Sound file " + file("text.wav") + " cannot be loaded: "));
}

// The music's file cut short under it while it plays (or already when it was
// opened): silence where its samples are missing, the voice keeps its length,
// and one error line names the file.
TEST_F(StreamedMixer, AFileCutShortWhileItPlaysGivesSilenceAndOneLine) {
    const std::vector<int16_t> clip = signal(44100);  // 1 s
    for (const bool whileItPlays : {true, false}) {
        SCOPED_TRACE(whileItPlays ? "cut while it plays" : "cut before it is opened");
        Log::clear();
        const std::string name = whileItPlays ? "cut.wav" : "cut before.wav";
        writeWav(dir.path / name, clip);
        if (!whileItPlays) fs::resize_file(dir.path / name, 44 + 2 * 11025);  // a quarter left
        const engine::ClipId music = device->loadClip(file(name));
        ASSERT_NE(music, engine::kNoClip);
        ASSERT_TRUE(mixer->clipStreams(music));
        MixTap tap;
        Mix_SetPostMix(&MixTap::tap, &tap);
        const engine::VoiceId voice = device->play(music, 1, false);
        ASSERT_NE(voice, engine::kNoVoice);
        if (whileItPlays) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            fs::resize_file(dir.path / name, 44 + 2 * 11025);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(device->isPlaying(voice)) << "the voice plays out its length, silent where the file has nothing";
        waitWhilePlaying(voice);
        Mix_SetPostMix(nullptr, nullptr);
        EXPECT_FALSE(device->isPlaying(voice));
        // Heard: the quarter that is left (and what was read ahead), nothing of the rest.
        const std::vector<int16_t> heard = tap.sounding();
        EXPECT_GE(heard.size(), 11025u);
        EXPECT_LT(heard.size(), 33075u);
        for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], clip[i]) << "sample " << i;
        EXPECT_EQ(Log::count("Sound file " + file(name) + " played silence where it was cut short"), 1);
        const engine::VoiceId again = device->play(music, 1, false);
        waitWhilePlaying(again);
        EXPECT_FALSE(device->isPlaying(again));
        EXPECT_EQ(Log::count(name), 1) << "said once";
    }
}

TEST_F(StreamedMixer, AStreamedVoiceMixesTheDecodedSamplesAcrossLoopsAndPauses) {
    const std::vector<int16_t> clip = signal(16000);  // 0.36 s: a second of play wraps it twice
    writeWav(dir.path / "music.wav", clip);
    // What the mixer makes of the clip loaded whole.
    Mix_Chunk* decoded = Mix_LoadWAV(file("music.wav").c_str());
    ASSERT_TRUE(decoded);
    const auto* d = reinterpret_cast<const int16_t*>(decoded->abuf);
    const std::vector<int16_t> reference(d, d + decoded->alen / 2);
    Mix_FreeChunk(decoded);
    ASSERT_EQ(reference, clip);

    const engine::ClipId music = device->loadClip(file("music.wav"));
    ASSERT_TRUE(mixer->clipStreams(music));
    struct Case {
        bool loop;
        float volume;
        int mixVolume;  // the mixer scales by mixVolume / 128, truncated
    };
    for (const Case c : {Case{true, 1.0f, 128}, Case{false, 0.5f, 64}}) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        MixTap tap;
        Mix_SetPostMix(&MixTap::tap, &tap);
        const engine::VoiceId voice = device->play(music, c.volume, c.loop);
        ASSERT_NE(voice, engine::kNoVoice);
        if (c.loop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(450));
            device->pauseAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_TRUE(device->isPlaying(voice));
            device->resumeAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            device->stop(voice);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } else {
            waitWhilePlaying(voice);
            EXPECT_FALSE(device->isPlaying(voice)) << "a streamed clip ends where it ends";
        }
        Mix_SetPostMix(nullptr, nullptr);

        const std::vector<int16_t> heard = tap.sounding();
        ASSERT_GE(heard.size(), c.loop ? 2 * clip.size() : clip.size()) << "the loop point was not reached twice";
        if (!c.loop) {
            EXPECT_EQ(heard.size(), clip.size()) << "played once, whole";
        }
        for (size_t i = 0; i < heard.size(); ++i)
            ASSERT_EQ(heard[i], static_cast<int16_t>(reference[i % clip.size()] * c.mixVolume / 128)) << "sample " << i;
    }

    // Muted, it goes on where the mixer is: unmuted, it is heard where the clip has got to.
    MixTap tap;
    Mix_SetPostMix(&MixTap::tap, &tap);
    const engine::VoiceId muted = device->play(music, 0, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    device->setVolume(muted, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    device->stop(muted);
    Mix_SetPostMix(nullptr, nullptr);
    const std::vector<int16_t> heard = tap.sounding();
    ASSERT_FALSE(heard.empty());
    const size_t at = static_cast<size_t>(std::find(clip.begin(), clip.end(), heard[0]) - clip.begin());
    ASSERT_LT(at, clip.size());
    EXPECT_NE(at, 0u) << "the stream stood still while muted";
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], clip[(at + i) % clip.size()]) << "sample " << i;
}

// SDL_mixer plays one music at a time: a second long voice beside it is loaded
// whole and both sound; music started while the device is paused starts held.
TEST_F(StreamedMixer, ASecondLongVoiceSoundsBesideTheMusicAndAPausedStartIsHeld) {
    const std::vector<int16_t> clip = signal(16000);
    writeWav(dir.path / "music.wav", clip);
    const engine::ClipId music = device->loadClip(file("music.wav"));
    ASSERT_TRUE(mixer->clipStreams(music));

    device->pauseAll();
    MixTap tap;
    Mix_SetPostMix(&MixTap::tap, &tap);
    const engine::VoiceId first = device->play(music, 1, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(device->isPlaying(first)) << "held, not ended";
    EXPECT_TRUE(tap.sounding().empty()) << "started held: not a sample mixed";
    device->resumeAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(tap.sounding().empty());

    const engine::VoiceId second = device->play(music, 1, false);
    ASSERT_NE(second, engine::kNoVoice);
    EXPECT_TRUE(device->isPlaying(first));
    EXPECT_TRUE(device->isPlaying(second));
    waitWhilePlaying(second);
    EXPECT_FALSE(device->isPlaying(second)) << "the whole copy ends where the clip does";
    EXPECT_TRUE(device->isPlaying(first)) << "the music loops on";
    device->stop(first);
    EXPECT_FALSE(device->isPlaying(first));
    Mix_SetPostMix(nullptr, nullptr);
}

}  // namespace
