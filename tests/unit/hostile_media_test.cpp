// Hostile sounds and pictures: a header out of range, a FIFO in place of a file,
// a decode that must leave nothing behind. Each is refused with what was
// wrong, or taken at no more than its honest cost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/checkout_paths.h"
#include "backend/mixer_audio_device.h"
#include "core/log.h"
#include "backend/picture_bytes.h"
#include "support/png_bytes.h"
#include "support/data_dir.h"

#include <SDL.h>

namespace {

namespace fs = std::filesystem;

struct WavFormat {
    uint16_t tag = 1, channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    uint32_t frames = 100;
    uint16_t block = 0;     // 0: as the channels and bits need
    uint32_t byteRate = 0;  // 0: as the rate and block need
};

std::string wav(const WavFormat& f) {
    std::string out;
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = f.frames * f.channels * (f.bits / 8);
    const uint16_t block = f.block ? f.block : static_cast<uint16_t>(f.channels * (f.bits / 8));
    out += "RIFF";
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(f.tag);
    u16(f.channels);
    u32(f.rate);
    u32(f.byteRate ? f.byteRate : f.rate * block);
    u16(block);
    u16(f.bits);
    out += "data";
    u32(bytes);
    out.append(bytes, '\0');
    return out;
}

// What SDL_mixer refuses, or must not see (no channels stopped it with SIGFPE, an
// absurd rate overflows SDL's resampler), is said with the file's name; what it
// takes costs no more than a clip of its length: a long one streams, whatever
// its format, instead of being decoded into memory.
TEST(HostileMedia, SoundFilesTheMixerCannotPlaySayWhyAndNoneIsHeldBeyondItsLength) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log::setEcho(false);
    engine::Log::clear();
    std::shared_ptr<engine::AudioDevice> device = engine::openMixerAudioDevice();
    if (!device) GTEST_SKIP() << "the dummy audio driver cannot open here";
    auto& mixer = dynamic_cast<engine::MixerAudioDevice&>(*device);
    std::string dir = (fs::temp_directory_path() / "sprinkle-media-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(dir.data()));
    struct Case {
        const char* name;
        WavFormat format;
        const char* error;  // "" when it loads
    };
    const Case cases[] = {
        {"good", {}, ""},
        {"float stereo 48 kHz", {3, 2, 48000, 32}, ""},
        {"a minute at 8 kHz", {1, 1, 8000, 8, 8000 * 60}, ""},
        {"a sample rate of 1", {1, 1, 1, 16, 40000}, "its sample rate 1 is outside 8000 to 192000"},
        {"a sample rate of 2 GHz", {1, 1, 1968188224u, 8}, "its sample rate 1968188224 is outside"},
        {"no channels", {1, 0, 8000, 8}, "it has 0 channels (1 to 8 are played)"},
        {"65535 channels", {1, 65535, 44100, 16, 1}, "it has 65535 channels"},
        {"12-bit samples", {1, 1, 44100, 12}, "12 bits"},
        {"24-bit samples in 1-byte blocks",
         {1, 1, 8000, 24, 40, 1},
         "its blocks of 1 bytes do not hold 1 channels of 24 bits"},
        {"a byte rate for another rate",
         {1, 1, 8000, 16, 40, 0, 48000},
         "its 48000 bytes a second are not 8000 blocks of 2 bytes"},
        {"a compressed format", {2, 1, 44100, 16}, "Unknown WAVE data format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + c.name + ".wav";
        std::ofstream(file, std::ios::binary) << wav(c.format);
        const engine::ClipId clip = device->loadClip(file);
        EXPECT_EQ(clip != engine::kNoClip, *c.error == '\0');
        if (clip != engine::kNoClip) {
            const double seconds = device->clipSeconds(clip);
            EXPECT_NEAR(seconds, static_cast<double>(c.format.frames) / c.format.rate, 1e-3);
            EXPECT_LE(mixer.clipBytes(clip), static_cast<size_t>(seconds * 44100 * 2) + 64) << "held as its length is";
            EXPECT_NE(device->play(clip, 1, false), engine::kNoVoice);
        } else {
            EXPECT_TRUE(engine::Log::contains("Sound file " + file + " cannot be loaded: ", engine::LogLevel::Error));
            EXPECT_TRUE(engine::Log::contains(c.error)) << c.error;
        }
    }
    std::string cut = wav({});
    cut.resize(cut.size() - 10);
    std::ofstream(dir + "/cut.wav", std::ios::binary) << cut;
    EXPECT_EQ(device->loadClip(dir + "/cut.wav"), engine::kNoClip);
    EXPECT_TRUE(engine::Log::contains(
        dir +
        "/cut.wav cannot be loaded: it is not a sound that can be played (Could not read data of WAVE data chunk"));
    // A FIFO would hold the loader for ever.
    ASSERT_EQ(::mkfifo((dir + "/fifo.wav").c_str(), 0600), 0);
    EXPECT_EQ(device->loadClip(dir + "/fifo.wav"), engine::kNoClip);
    EXPECT_TRUE(engine::Log::contains("fifo.wav cannot be loaded: is not a regular file"));
    device.reset();
    fs::remove_all(dir);
}

TEST(HostileMedia, DecodingAPictureKeepsNothingOfSdlsBehind) {
    const std::string bytes = testsupport::pngBytes(4, 4, 0x102030ff);
    auto decode = [&] {
        const engine::PictureDecode d = engine::decodePicture(bytes);
        ASSERT_TRUE(d.picture) << d.error;
    };
    decode();  // whatever SDL makes once and keeps (its error buffer)
    const int before = SDL_GetNumAllocations();
    for (int i = 0; i < 3; ++i) decode();
    EXPECT_EQ(SDL_GetNumAllocations(), before) << "each decode leaves an allocation of SDL's behind";
}

}  // namespace
