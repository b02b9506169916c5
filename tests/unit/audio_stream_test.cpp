// Long clips streamed from their files: the ring that carries them, which clips
// stream, and what the mixer makes of a streamed voice against the decoded clip.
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

#include "platform/audio/mixer_audio_device.h"
#include "support/mix_tap.h"
#include "platform/audio/streamed_clip.h"
#include "platform/core/log.h"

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

TEST(ClipStream, CarriesTheClipAcrossItsLoopPointAndKeepsTimeThroughAShortfall) {
    TempDir dir;
    const std::vector<int16_t> clip = signal(10);
    writeWav(dir.path / "c.wav", clip);
    const std::vector<int16_t> head(clip.begin(), clip.begin() + 4);
    std::shared_ptr<const engine::StreamedClip> file = engine::StreamedClip::open((dir.path / "c.wav").string(), 44, 10, head);
    ASSERT_TRUE(file);

    auto takeN = [](engine::ClipStream& s, size_t n) {
        std::vector<int16_t> out(n, -1);
        s.take(out.data(), n);
        return out;
    };
    engine::ClipStream loop(file, true, 4);
    EXPECT_EQ(takeN(loop, 3), std::vector<int16_t>(clip.begin(), clip.begin() + 3)) << "ready from the head";
    std::vector<int16_t> heard;
    for (int i = 0; i < 8; ++i) {  // pieces of 3 through a ring of 4 cross the clip's end twice
        loop.refill();
        for (int16_t x : takeN(loop, 3)) heard.push_back(x);
    }
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], clip[(i + 3) % 10]) << "sample " << i + 3;
    EXPECT_EQ(loop.underruns(), 0u);

    // Taken faster than it was filled: silence for what was missing, then the
    // samples that were due by then, not those that were missed.
    engine::ClipStream late(file, true, 4);
    EXPECT_EQ(takeN(late, 6), (std::vector<int16_t>{clip[0], clip[1], clip[2], clip[3], 0, 0}));
    EXPECT_EQ(late.underruns(), 2u);
    late.refill();
    EXPECT_EQ(takeN(late, 4), (std::vector<int16_t>{clip[6], clip[7], clip[8], clip[9]}));

    // A clip that does not loop ends in silence, which is not a shortfall.
    engine::ClipStream once(file, false, 4);
    std::vector<int16_t> all;
    for (int i = 0; i < 4; ++i) {
        once.refill();
        for (int16_t x : takeN(once, 4)) all.push_back(x);
    }
    EXPECT_EQ(std::vector<int16_t>(all.begin(), all.begin() + 10), clip);
    EXPECT_EQ(std::vector<int16_t>(all.begin() + 10, all.end()), std::vector<int16_t>(6, 0));
    EXPECT_EQ(once.underruns(), 0u);

    // The file cut short while it plays: silence where its samples were, said once.
    EXPECT_FALSE(file->failed());
    fs::resize_file(dir.path / "c.wav", 44 + 2 * 6);
    engine::ClipStream cut(file, false, 10);
    takeN(cut, 4);
    cut.refill();
    EXPECT_EQ(takeN(cut, 6), (std::vector<int16_t>{clip[4], clip[5], 0, 0, 0, 0}));
    EXPECT_TRUE(file->failed());
    EXPECT_EQ(file->failureToReport(), "it was cut short");
    EXPECT_EQ(file->failureToReport(), "");
}

using testsupport::MixTap;

// Small rings and a low threshold, so that short test clips stream and wrap often.
constexpr engine::StreamSizes kSmall{8192, 8192};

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
    for (const Case c : {Case{"long.wav", 20000, {}, true}, Case{"short.wav", 8000, {}, false},
                         Case{"stereo.wav", 40000, {2, 44100}, false}, Case{"slow.wav", 20000, {1, 22050}, false}}) {
        SCOPED_TRACE(c.name);
        writeWav(dir.path / c.name, signal(c.samples), c.format);
        const engine::ClipId clip = device->loadClip(file(c.name));
        ASSERT_NE(clip, engine::kNoClip);
        EXPECT_EQ(mixer->clipStreams(clip), c.streams);
        const double seconds = static_cast<double>(c.samples) / c.format.channels / c.format.rate;
        EXPECT_NEAR(device->clipSeconds(clip), seconds, 1e-3);
        if (c.streams) {
            EXPECT_EQ(mixer->clipBytes(clip), kSmall.ringFrames * 2) << "only the head is held";
        }
    }

    // A broken or missing long file says what is wrong with it, as any clip does.
    std::vector<int16_t> cut = signal(20000);
    writeWav(dir.path / "cut.wav", cut);
    fs::resize_file(dir.path / "cut.wav", 44 + 30000);
    EXPECT_EQ(device->loadClip(file("cut.wav")), engine::kNoClip);
    EXPECT_TRUE(Log::contains("Sound file " + file("cut.wav") + " cannot be loaded: it is cut short"));
    EXPECT_EQ(device->loadClip(file("gone.wav")), engine::kNoClip);
    EXPECT_TRUE(Log::contains("Sound file " + file("gone.wav") + " cannot be loaded: cannot be opened (no such file)"));
}

TEST_F(StreamedMixer, AStreamedVoiceMixesTheDecodedSamplesAcrossLoopsAndPauses) {
    const std::vector<int16_t> clip = signal(16000);  // 0.36 s: a second of play wraps it twice
    writeWav(dir.path / "music.wav", clip);
    // What the device held before clips streamed: the mixer's own decoding.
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
    EXPECT_EQ(mixer->streamUnderruns(), 0u);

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

}  // namespace
