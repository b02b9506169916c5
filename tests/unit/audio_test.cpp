// Sound: audio sources and the listener over the recording device, the SDL_mixer
// device on the dummy driver, and the sound generator with the files it made.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/checkout_paths.h"
#include "runtime/audio/audio_source.h"
#include "backend/mixer_audio_device.h"
#include "backend/recording_audio_device.h"
#include "support/engine_fixture.h"
#include "support/mix_tap.h"
#include "game/game_types.h"

namespace fs = std::filesystem;
using engine::AssetRef;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Log;
using engine::LogLevel;
using engine::RecordingAudioDevice;
using engine::SceneObject;

namespace {

// A silent 16-bit mono WAV of the given length.
void writeWav(const fs::path& path, double seconds) {
    // Rounds rather than truncates, so a product that lands a hair under a whole number does not
    // lose a frame. 0.1 s gives 4410 frames, 0.5 s gives 22050 and 2.0 s gives 88200.
    const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * 44100));
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size counts all that follows its own field: 36 header bytes and two bytes a frame.
    // For 0.5 s that is 36 + 44100 = 44136, in a file of 44144 bytes.
    u32(36 + frames * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    // Bytes per second, which has to agree with the rate, channel count and sample width around
    // it: 44100 frames of one 2-byte sample. The block size of 2 below follows from the same
    // numbers.
    u32(88200);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(frames * 2);
    const std::vector<char> zeros(frames * 2, 0);
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// A scratch folder, removed when the test ends.
struct TempDir {
    fs::path path;
    // Needs a running test, since gtest has no current test info outside one; building it in a
    // fixture or a test body is fine. The process id keeps parallel runs apart, and the suite and
    // test names keep tests of one process apart.
    TempDir() {
        const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() /
               ("sprinkle_audio_" + std::to_string(::getpid()) + "_" + t->test_suite_name() + "_" + t->name());
        // Clears what an earlier run with the same process id may have left, so a test does not
        // find stale files. A folder that is not there is no error.
        fs::remove_all(path);
        fs::create_directories(path / "sounds");
    }
    ~TempDir() { fs::remove_all(path); }
};

// Assets with known lengths, and a recording device on the engine's clock.
class AudioSourceTest : public testsupport::EngineTest {
protected:
    // The members below are already built when this body runs, so the folder exists for the clips
    // and the recording device can be handed to the engine. Clip names such as "sounds/Tick.wav"
    // are relative to assetsDir, which is why it points at the scratch folder.
    AudioSourceTest() {
        writeWav(dir.path / "sounds/Tick.wav", 0.1);
        writeWav(dir.path / "sounds/Short.wav", 0.5);
        writeWav(dir.path / "sounds/Long.wav", 2.0);
        engine.services().assetsDir = dir.path.string();
        engine.services().audio = rec;
    }

    // A source that plays nothing until asked.
    AudioSource* source(const std::string& clip, SceneObject* on = nullptr) {
        if (!on) on = engine.createObject("Speaker");
        auto* s = on->addComponent<AudioSource>();
        // Switched off before the clip is set, so at no point does the source have both a clip and
        // leave to start it by itself. Tests that count plays rely on this.
        s->setPlayOnAwake(false);
        s->setClip({"sounds/" + clip + ".wav"});
        return s;
    }

    // Declared in the derived class, so it is destroyed before the base fixture: the files are
    // already gone while the base is torn down.
    TempDir dir;
    std::shared_ptr<RecordingAudioDevice> rec = std::make_shared<RecordingAudioDevice>(engine);
};

// ------------------------------------------------------------------ sources

TEST_F(AudioSourceTest, PlayRunsForTheClipsLengthAndStopCutsItOff) {
    AudioSource* s = source("Short");
    s->setVolume(0.8f);
    step();
    s->Play();
    ASSERT_EQ(rec->plays().size(), 1u);
    EXPECT_EQ(rec->plays()[0].name, "Short");
    EXPECT_FLOAT_EQ(rec->plays()[0].volume, 0.8f);
    EXPECT_FALSE(rec->plays()[0].loop);
    // No step runs between Play and this line, so the engine's clock still shows the moment of the
    // play.
    EXPECT_NEAR(rec->plays()[0].time, engine.time().unscaledTime, 1e-9);

    // 0.4 s is inside the 0.5 s clip, and the 0.2 s that follow bring it to 0.6 s, past the end.
    // Stepped time drives this, not the wall clock, so the margins need no slack for a slow
    // machine.
    stepSeconds(0.4f);
    EXPECT_TRUE(s->isPlaying());
    stepSeconds(0.2f);
    EXPECT_FALSE(s->isPlaying()) << "a 0.5 s clip ends by itself";
    EXPECT_TRUE(rec->stopsOf("Short").empty()) << "an ending is not a stop";

    s->Play();
    s->Play();  // from the start again: the first playback is replaced, not doubled
    EXPECT_EQ(rec->soundingCount("Short"), 1);
    // The one stop is the first playback being replaced by the second Play. The Stop below ends
    // the second playback and makes it two; the clip that ran out earlier adds none.
    EXPECT_EQ(rec->stopsOf("Short").size(), 1u);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(rec->stopsOf("Short").size(), 2u);

    s->setLoop(true);
    s->Play();
    // Six times the clip's 0.5 s, so a voice that did not loop would be long over.
    stepSeconds(3);
    EXPECT_TRUE(s->isPlaying()) << "a loop goes on past its clip's length";
    EXPECT_TRUE(rec->plays().back().loop);
}

// Like the engines this one is modelled on: one-shots overlap each other and
// the clip, a later Play leaves them alone, and Stop ends them with the clip.
TEST_F(AudioSourceTest, OneShotsOverlapSurvivePlayAndEndWithStop) {
    AudioSource* s = source("Long");
    s->setVolume(0.6f);
    step();
    const AssetRef tick{"sounds/Tick.wav"};
    // No step runs from here to the Stop below, so the 0.1 s ticks cannot run out by themselves,
    // and the counts in between depend only on the calls.
    s->PlayOneShot(tick, 0.5f);
    s->PlayOneShot(tick, 0.5f);
    EXPECT_EQ(rec->soundingCount("Tick"), 2);
    // The one-shot's own scale multiplies the source's volume: 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(rec->playsOf("Tick")[0].volume, 0.3f);
    EXPECT_TRUE(s->isPlaying()) << "a one-shot alone makes the source playing";

    s->Play();
    EXPECT_EQ(rec->soundingCount("Tick"), 2);
    EXPECT_EQ(rec->soundingCount("Long"), 1);

    // Called by name with no arguments, as scene events may do, so the clip falls back to the
    // source's own and the scale to its default.
    s->call("PlayOneShot");  // its own clip, once more, over the running one
    EXPECT_EQ(rec->soundingCount("Long"), 2);

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(rec->isSounding("Tick"));
    EXPECT_FALSE(rec->isSounding("Long"));
    // Two ticks, the main playback of Long and the one-shot of Long: each voice is stopped on its
    // own, and the Play above stopped none of them.
    EXPECT_EQ(rec->stops().size(), 4u);

    s->PlayOneShot(tick);
    stepSeconds(0.2f);
    EXPECT_FALSE(s->isPlaying()) << "one-shots end with their clip";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnTheFirstActivationOnly) {
    SceneObject* o = engine.createObject("Radio");
    // Hidden before the source is added, so the clip and the loop flag can be set before the
    // object first becomes active. The activation further down is then the first one the source
    // sees.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->setClip({"sounds/Long.wav"});
    s->setLoop(true);
    EXPECT_TRUE(rec->plays().empty()) << "nothing while the object is hidden";

    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    o->setActive(false);
    o->setActive(true);
    // Still the single play of the first activation. Hiding ended that voice and showing the
    // object again starts no new one, which is why the source is not playing even though it loops.
    EXPECT_EQ(rec->plays().size(), 1u);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, SceneDataSetsEveryField) {
    const fs::path scene = dir.path / "speaker.json";
    std::ofstream(scene) << R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "sounds/Long.wav", "volume": 0.4, "loop": true, "playOnAwake": true},
        {"type": "AudioSource", "clip": "sounds/Short.wav", "playOnAwake": false, "mute": true}]}]})";
    engine.loadSceneNow(scene.string());
    // One play for two sources: the second has playOnAwake false, so it stays quiet until it is
    // asked below.
    ASSERT_EQ(rec->plays().size(), 1u);
    EXPECT_EQ(rec->plays()[0].name, "Long");
    EXPECT_FLOAT_EQ(rec->plays()[0].volume, 0.4f);
    EXPECT_TRUE(rec->plays()[0].loop);

    SceneObject* o = engine.find("Speaker");
    ASSERT_NE(o, nullptr);
    // Components come in the order of the scene data, so index 1 is the Short source. at() throws
    // if the loader made fewer, instead of reading past the end.
    AudioSource* muted = o->getComponents<AudioSource>().at(1);
    EXPECT_TRUE(muted->mute());
    muted->call("Play");
    // Mute goes to the device as volume 0 and not as a refused play, so the voice exists and can
    // be made audible later.
    EXPECT_FLOAT_EQ(rec->plays().back().volume, 0) << "a muted source plays silently";
    EXPECT_TRUE(muted->isPlaying());
}

TEST_F(AudioSourceTest, HidingDisablingOrDestroyingStopsEverythingItPlays) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& self, SceneObject& parent, AudioSource& s)> act;
    };
    const Case cases[] = {
        {"hide the object", [](SceneObject& o, SceneObject&, AudioSource&) { o.setActive(false); }},
        {"hide the parent", [](SceneObject&, SceneObject& p, AudioSource&) { p.setActive(false); }},
        {"disable the source", [](SceneObject&, SceneObject&, AudioSource& s) { s.setEnabled(false); }},
        {"remove the source", [](SceneObject& o, SceneObject&, AudioSource& s) { o.removeComponent(&s); }},
        {"destroy the object", [](SceneObject& o, SceneObject&, AudioSource&) { o.destroy(); }},
        {"destroy the parent", [](SceneObject&, SceneObject& p, AudioSource&) { p.destroy(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = engine.createObject("Parent");
        // Some of the acts destroy the parent, after which the plain pointer must not be used. The
        // reference gives null once the object is gone, so the clean-up at the end of the round
        // can ask it.
        const engine::ObjectRef parentRef(parent);
        SceneObject* o = engine.createObject("Speaker", parent);
        AudioSource* s = source("Long", o);
        // Looping, so Long cannot end by itself; Short lasts 0.5 s, far more than the single step
        // below. Silence after that step can then only come from the act.
        s->setLoop(true);
        s->Play();
        s->PlayOneShot({"sounds/Short.wav"});
        // From here on o, s and parent may point at destroyed objects, so the rest of the round
        // uses only the recording device and parentRef.
        c.act(*o, *parent, *s);
        step();
        EXPECT_FALSE(rec->isSounding("Long"));
        EXPECT_FALSE(rec->isSounding("Short"));
        // Removes what the act left behind. The device is shared by the rounds and is asked by
        // clip name, so a voice still sounding would spoil the checks of the next case too.
        if (SceneObject* left = parentRef.get()) left->destroy();
        step();
    }
}

TEST_F(AudioSourceTest, PlayOnAHiddenSourceLogsAndStaysQuiet) {
    AudioSource* s = source("Short");
    s->object().setActive(false);
    // Both ways of playing have to be refused; the device seeing no play at all covers the two
    // together.
    s->Play();
    s->PlayOneShot();
    EXPECT_TRUE(rec->plays().empty());
    EXPECT_TRUE(Log::contains("AudioSource on 'Speaker': cannot play", LogLevel::Error));
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToWhatIsPlaying) {
    AudioSource* s = source("Long");
    s->setLoop(true);
    s->Play();
    s->PlayOneShot({"sounds/Long.wav"}, 0.5f);
    // Both voices play the same clip, so a name cannot tell them apart. They are picked by order
    // of play: the main playback first, then the one-shot.
    const auto main = rec->plays()[0].voice, shot = rec->plays()[1].voice;

    s->setVolume(0.4f);
    EXPECT_FLOAT_EQ(rec->volumeOf(main), 0.4f);
    // The one-shot keeps its own scale under the new source volume: 0.4 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(rec->volumeOf(shot), 0.2f);

    s->call("SetMute", true);
    EXPECT_FLOAT_EQ(rec->volumeOf(main), 0);
    EXPECT_FLOAT_EQ(rec->volumeOf(shot), 0);
    EXPECT_TRUE(s->isPlaying()) << "muted sources go on, unheard";
    s->setMute(false);
    EXPECT_FLOAT_EQ(rec->volumeOf(main), 0.4f);

    s->call("SetVolume", 3.0f);
    EXPECT_FLOAT_EQ(s->volume(), 1) << "volumes stay within 0..1";
    // Worked out afresh from the clamped volume, 1 * 0.5 = 0.5. Had each change been multiplied
    // into the voice's last volume, the mute above would have left it at 0 for good.
    EXPECT_FLOAT_EQ(rec->volumeOf(shot), 0.5f);
}

TEST_F(AudioSourceTest, SetVolumeOfAllSourcesReachesHiddenAndPersistentOnes) {
    AudioSource* playing = source("Long");
    playing->setLoop(true);
    playing->Play();

    SceneObject* hidden = engine.createObject("Hidden");
    hidden->setActive(false);
    // Added while its object is hidden, so it has never been active. Together with the child of a
    // hidden parent and the persistent object, it covers sources that a walk over only the active
    // scene objects would miss.
    auto* neverWoken = hidden->addComponent<AudioSource>();
    SceneObject* under = engine.createObject("Under", hidden);
    auto* underHidden = under->addComponent<AudioSource>();
    SceneObject* kept = engine.createObject("Kept");
    kept->markPersistent();
    AudioSource* persistent = source("Short", kept);

    engine::setVolumeOfAllSources(engine, 0);
    for (AudioSource* s : {playing, neverWoken, underHidden, persistent}) EXPECT_FLOAT_EQ(s->volume(), 0);
    EXPECT_FLOAT_EQ(rec->volumeOf(rec->plays()[0].voice), 0) << "the playing one falls silent at once";

    engine::setVolumeOfAllSources(engine, 1);
    for (AudioSource* s : {playing, neverWoken, underHidden, persistent}) EXPECT_FLOAT_EQ(s->volume(), 1);
    EXPECT_FLOAT_EQ(rec->volumeOf(rec->plays()[0].voice), 1);
}

TEST_F(AudioSourceTest, AnUnreadableClipLogsItsFileOnceAndPlaysNothing) {
    // The file exists but holds no WAV data, so opening it works and decoding fails. Missing takes
    // the other path, and the two must give different reasons.
    std::ofstream(dir.path / "sounds/Broken.wav") << "not a sound at all";
    struct Case {
        const char* clip;
        const char* why;
    };
    for (const Case& c :
         {Case{"Missing", "cannot be opened"}, Case{"Broken", "it is not a sound that can be played"}}) {
        SCOPED_TRACE(c.clip);
        AudioSource* s = source(c.clip);
        s->Play();
        s->Play();
        s->PlayOneShot();
        EXPECT_FALSE(s->isPlaying());
        const std::string file = std::string(c.clip) + ".wav";
        EXPECT_TRUE(Log::contains(file, LogLevel::Error));
        EXPECT_TRUE(Log::contains(c.why, LogLevel::Error));
        // Three attempts were made, two Plays and a one-shot. The failure is remembered per file,
        // so a source that is triggered again and again does not flood the log.
        EXPECT_EQ(Log::count(file), 1) << "one line per file, not per play";
    }
    EXPECT_TRUE(rec->plays().empty());
}

TEST_F(AudioSourceTest, WithoutADeviceSourcesKeepTheirStateAndStaySilent) {
    engine.services().audio = nullptr;
    AudioSource* s = source("Long");
    s->setLoop(true);
    s->Play();
    s->PlayOneShot();
    s->setVolume(0.3f);
    // Without a device there is no voice, so even a looping source that was told to play does not
    // count as playing. Its volume is kept all the same.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume(), 0.3f);
    s->Stop();
    step();

    // A device that arrives later is used from the next Play on.
    engine.services().audio = rec;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // The first play the device ever gets carries the 0.3 set while there was none. It also shows
    // that the earlier Play and PlayOneShot were dropped, not queued up.
    EXPECT_FLOAT_EQ(rec->plays().at(0).volume, 0.3f);

    // And one that goes away takes what it played with it.
    engine.services().audio = nullptr;
    s->Play();
    // The fixture still holds the device, so it can be asked after the engine has let go of it.
    // Its looping voice would otherwise sound on with no source to stop it.
    EXPECT_FALSE(rec->isSounding("Long"));
    s->object().destroy();
    step();
}

TEST_F(AudioSourceTest, ThePausedDeviceHoldsItsVoices) {
    AudioSource* s = source("Short");
    s->Play();
    stepSeconds(0.3f);
    rec->pauseAll();
    // The pause is longer than the whole clip. Only played time may count: 0.3 s before it and 0.1
    // s after make 0.4 s, still short of 0.5, and the last 0.15 s bring it to 0.55.
    stepSeconds(1);
    EXPECT_TRUE(s->isPlaying()) << "held, not ended";
    rec->resumeAll();
    stepSeconds(0.1f);
    EXPECT_TRUE(s->isPlaying());
    stepSeconds(0.15f);
    EXPECT_FALSE(s->isPlaying()) << "0.5 s of playing in all";
}

// ------------------------------------------------------------------ listener

TEST_F(AudioSourceTest, TheSceneIsHeardThroughAnEnabledListenerOrWithNoneAtAll) {
    SceneObject* camera = engine.createObject("Main Camera");
    // The listener rule is applied to the device in the course of a frame, so each change in this
    // test is followed by a step before the master volume is read.
    step();
    EXPECT_FLOAT_EQ(rec->masterVolume(), 1) << "no listener: everything is heard";

    auto* ears = camera->addComponent<AudioListener>();
    step();
    EXPECT_FLOAT_EQ(rec->masterVolume(), 1);

    ears->setEnabled(false);
    step();
    EXPECT_FLOAT_EQ(rec->masterVolume(), 0) << "a disabled listener hears nothing";
    ears->setEnabled(true);
    step();
    EXPECT_FLOAT_EQ(rec->masterVolume(), 1);

    engine.ensureSystem<AudioSystem>(engine::Phase::Draw).setGlobalVolume(0.5f);
    step();
    EXPECT_FLOAT_EQ(rec->masterVolume(), 0.5f);

    camera->setActive(false);
    step();
    // A listener on a hidden object still exists, so this is silence and not the "no listener"
    // case. Only once the object is destroyed does the volume go back to the global 0.5.
    EXPECT_FLOAT_EQ(rec->masterVolume(), 0);
    camera->destroy();
    // Two steps leave room for the object to go and for the volume to be worked out without it,
    // whichever comes first within a frame.
    step();
    step();
    EXPECT_FLOAT_EQ(rec->masterVolume(), 0.5f) << "with the listener gone, sound plays again";
}

// The sound switch works on the device's master volume: off is silent at once
// (no frame passes before the click below), the voices run on unheard, and on
// gives them back where they have got to, under the listener rule as before.
TEST_F(AudioSourceTest, TheSoundSwitchSilencesEverythingAtOnceAndGivesItBack) {
    AudioSource* music = source("Long");
    music->setLoop(true);
    AudioSource* tap = source("Tick");
    step();
    music->Play();
    EXPECT_TRUE(rec->wasHeard("Long"));

    engine::setSoundOn(engine, false);
    EXPECT_FALSE(engine::soundOn(engine));
    EXPECT_FLOAT_EQ(rec->masterVolume(), 0) << "at once, not at the end of the frame";
    tap->Play();
    tap->PlayOneShot();
    // Longer than the 0.1 s Tick, so both ticks are over before sound comes back on. That is why
    // they never count as heard, while the looping music does.
    stepSeconds(0.5f);
    EXPECT_EQ(rec->playsOf("Tick").size(), 2u) << "sounds still run their course";
    EXPECT_FALSE(rec->wasHeard("Tick"));
    EXPECT_TRUE(rec->isSounding("Long")) << "the music runs on silently";

    // Makes a second play of Long that begins while the sound is off. Until the switch goes on,
    // only the first play has been heard.
    music->Stop();
    music->Play();
    EXPECT_TRUE(rec->heardPlaysOf("Long").size() == 1u) << "started while off: played, not heard";
    engine::setSoundOn(engine, true);
    EXPECT_FLOAT_EQ(rec->masterVolume(), 1);
    EXPECT_EQ(rec->heardPlaysOf("Long").size(), 2u) << "heard where it has got to once on";
    tap->Play();
    // Three ticks have been played by now, but only this last one while the master volume was
    // above 0.
    EXPECT_EQ(rec->heardPlaysOf("Tick").size(), 1u);

    // Off wins over the listener and the global volume, and on gives back what they say.
    engine.ensureSystem<AudioSystem>(engine::Phase::Draw).setGlobalVolume(0.5f);
    engine::setSoundOn(engine, false);
    step();
    EXPECT_FLOAT_EQ(rec->masterVolume(), 0) << "a frame does not undo it";
    engine::setSoundOn(engine, true);
    // Read without a step in between: switching on must work out the volume from the global
    // setting at once, not go back to a plain 1.
    EXPECT_FLOAT_EQ(rec->masterVolume(), 0.5f);

    // A device put in place while off is silent before its first voice.
    engine::setSoundOn(engine, false);
    auto other = std::make_shared<RecordingAudioDevice>(engine);
    engine.services().audio = other;
    // No step runs between the swap of devices and this Play, so the frame's own volume update
    // cannot be what silences the new device.
    tap->Play();
    EXPECT_EQ(other->playsOf("Tick").size(), 1u);
    EXPECT_FALSE(other->wasHeard("Tick"));
}

// ------------------------------------------------------------------ files the build made

std::string buildDir() { return fs::path(checkout::appPath()).parent_path().string(); }

// A WAV file's format and samples, as SDL's own reader gives them.
struct Wav {
    SDL_AudioSpec audio{};
    std::vector<int16_t> samples;  // when 16-bit
    std::string error;
    bool ok() const { return error.empty(); }
};

// A failed read is reported in the error text, so callers check ok() before they use the samples.
// A file that is not 16-bit reads without error but leaves the samples empty.
Wav readWav(const std::string& file) {
    Wav w;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &w.audio, &buf, &len)) {
        w.error = SDL_GetError();
        return w;
    }
    if (SDL_AUDIO_BITSIZE(w.audio.format) == 16) {
        const auto* s = reinterpret_cast<const int16_t*>(buf);
        // Copied out before SDL's buffer is freed below. The length is in bytes, hence half as
        // many samples.
        w.samples.assign(s, s + len / 2);
    }
    SDL_FreeWAV(buf);
    return w;
}

// Level of the loudest sample against full scale: a peak of 8231 gives 20 * log10(8231 / 32767),
// about -12 dB. Samples that are all zero, or none at all, give minus infinity, which fails a
// comparison with a finite level.
double peakDb(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t x : s) peak = std::max(peak, std::abs(static_cast<int>(x)));
    return 20 * std::log10(peak / 32767.0);
}

TEST(AudioMixerDevice, PlaysGeneratedClipsOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real sound card in tests
    Log::setEcho(false);
    Log::clear();
    // The driver is chosen from the environment when the device opens, so the variable above has
    // to be set first.
    std::shared_ptr<engine::AudioDevice> device = engine::openMixerAudioDevice();
    if (!device) GTEST_SKIP() << "the dummy audio driver cannot open here";
    auto& mixer = dynamic_cast<engine::MixerAudioDevice&>(*device);

    const std::string click = buildDir() + "/assets/sounds/Click.wav";
    const engine::ClipId clip = device->loadClip(click);
    ASSERT_NE(clip, engine::kNoClip) << click;
    EXPECT_EQ(device->loadClip(click), clip) << "cached by path";
    EXPECT_NEAR(device->clipSeconds(clip), 0.12, 0.002);

    const std::string missing = buildDir() + "/assets/sounds/NoSuchSound.wav";
    EXPECT_EQ(device->loadClip(missing), engine::kNoClip);
    // Asked a second time on purpose: the failure must be remembered as a good clip is, or the log
    // below would hold two lines.
    EXPECT_EQ(device->loadClip(missing), engine::kNoClip);
    EXPECT_TRUE(
        Log::contains("Sound file " + missing + " cannot be loaded: cannot be opened (no such file)", LogLevel::Error));
    EXPECT_EQ(Log::count("NoSuchSound.wav"), 1) << "a missing file is said once";
    EXPECT_EQ(device->play(engine::kNoClip, 1, false), engine::kNoVoice);

    // More overlapping voices than the first channels: each gets its own.
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < 20; ++i) voices.push_back(device->play(clip, 0.5f, false));
    EXPECT_GE(mixer.channelCount(), 20);
    for (engine::VoiceId v : voices) EXPECT_TRUE(device->isPlaying(v));

    device->pauseAll();
    // More than twice the clip's 0.12 s, in real time, so voices that ran on through the pause
    // would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(device->isPlaying(voices.front())) << "paused voices are held";
    device->resumeAll();

    // The mixer runs on its own thread in real time, so the test polls for the end. The deadline
    // turns a voice that never ends into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (device->isPlaying(voices.back()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(device->isPlaying(voices.back())) << "a 0.12 s clip ends";

    const engine::VoiceId loop = device->play(clip, 1, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(device->isPlaying(loop));
    device->setVolume(loop, 0.2f);
    device->stop(loop);
    EXPECT_FALSE(device->isPlaying(loop));
    // A new voice on the freed channel does not revive the old id.
    const engine::VoiceId next = device->play(clip, 1, false);
    EXPECT_TRUE(device->isPlaying(next));
    EXPECT_FALSE(device->isPlaying(loop));
}

using testsupport::MixTap;

TEST(AudioMixerDevice, MonoClipsAreHeldAsMonoAndPlayTheirOwnSamples) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::setEcho(false);
    std::shared_ptr<engine::AudioDevice> device = engine::openMixerAudioDevice();
    if (!device) GTEST_SKIP() << "the dummy audio driver cannot open here";
    auto& mixer = dynamic_cast<engine::MixerAudioDevice&>(*device);
    // The comparison below matches one mixed sample to one clip sample, which holds only while the
    // mix is mono.
    ASSERT_EQ(mixer.mixChannels(), 1);

    const std::string file = buildDir() + "/assets/sounds/EggHit.wav";
    const Wav wav = readWav(file);
    ASSERT_TRUE(wav.ok()) << wav.error;
    ASSERT_EQ(wav.audio.channels, 1);
    const std::vector<int16_t>& original = wav.samples;
    const engine::ClipId clip = device->loadClip(file);
    ASSERT_NE(clip, engine::kNoClip);
    EXPECT_EQ(mixer.clipBytes(clip), original.size() * 2) << "two bytes a sample, once";

    // The mixer scales a voice by volume / 128, truncated, as it always has.
    struct Case {
        float volume;
        int mixVolume;
    };
    for (const Case c : {Case{1.0f, 128}, Case{0.5f, 64}}) {
        SCOPED_TRACE(c.volume);
        // A fresh tap for each case. The mixer's audio thread writes to it through the pointer
        // given below, so the callback is taken off again before the tap is read and before it
        // goes out of scope.
        MixTap tap;
        Mix_SetPostMix(&MixTap::tap, &tap);
        const engine::VoiceId voice = device->play(clip, c.volume, false);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (device->isPlaying(voice) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last buffer mixed
        Mix_SetPostMix(nullptr, nullptr);

        std::vector<int16_t> expected;
        // Integer division truncates towards zero, for negative samples too: at volume 64, 3
        // becomes 192 / 128 = 1 and -3 becomes -1. A shift would give -2 for the latter.
        for (int16_t x : original) expected.push_back(static_cast<int16_t>(x * c.mixVolume / 128));
        // The tap also holds silence from before the voice began, and the scaled clip may itself
        // open with zeros. Lining both up at their first non-zero sample makes them comparable
        // without knowing when the voice started.
        const auto firstSound = [](const std::vector<int16_t>& s) {
            return std::find_if(s.begin(), s.end(), [](int16_t x) { return x != 0; }) - s.begin();
        };
        std::lock_guard lock(tap.mutex);
        const auto heard = firstSound(tap.samples), own = firstSound(expected);
        ASSERT_LT(heard, static_cast<std::ptrdiff_t>(tap.samples.size())) << "nothing was mixed";
        // As many mixed samples must follow the first sound as the clip has left; without this the
        // comparison below would read past the end of the tap.
        ASSERT_GE(tap.samples.size() - static_cast<size_t>(heard), expected.size() - static_cast<size_t>(own));
        EXPECT_TRUE(std::equal(expected.begin() + own, expected.end(), tap.samples.begin() + heard))
            << "the mix is the clip's samples, one for one";
    }
}

// The switch reaches the real device: with it off, what the mixer hands SDL is
// silence, a voice started before the switch included; on, the clip is heard.
TEST(AudioMixerDevice, TheSoundSwitchOffMixesSilence) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::setEcho(false);
    game::registerAllTypes();
    engine::Engine e;
    std::shared_ptr<engine::AudioDevice> device = engine::openMixerAudioDevice();
    if (!device) GTEST_SKIP() << "the dummy audio driver cannot open here";
    e.services().audio = device;
    e.services().assetsDir = buildDir() + "/assets";
    auto* music = e.createObject("Music")->addComponent<AudioSource>();
    music->setPlayOnAwake(false);
    music->setLoop(true);
    music->setClip({"sounds/BackgroundMusic.wav"});
    auto* click = e.createObject("Click")->addComponent<AudioSource>();
    click->setPlayOnAwake(false);
    click->setClip({"sounds/Click.wav"});
    // Lets the engine run one frame with both sources in place before their first Play.
    e.step(1 / 60.0f);

    // Gives the number of non-zero samples mixed in about 250 ms. The music starts before the
    // switch is set and the click after it, so both orders are covered; the tap goes on after the
    // switch, so that no buffer from before it is counted.
    const auto mixed = [&](bool on) {
        MixTap tap;
        music->Play();
        engine::setSoundOn(e, on);
        Mix_SetPostMix(&MixTap::tap, &tap);
        click->PlayOneShot();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Mix_SetPostMix(nullptr, nullptr);
        music->Stop();
        std::lock_guard lock(tap.mutex);
        // 250 ms come to about 11025 samples at 44100 a second. Asking for only 0.1 s of them
        // allows for late buffers, and still keeps a mixer that never ran from passing as silence.
        EXPECT_GT(tap.samples.size(), 4410u) << "the mixer ran";
        return std::count_if(tap.samples.begin(), tap.samples.end(), [](int16_t x) { return x != 0; });
    };
    EXPECT_EQ(mixed(false), 0) << "switched off: silence";
    EXPECT_GT(mixed(true), 4410) << "switched on: the music and the click";
}

// ------------------------------------------------------------------ the sound generator

TEST(AudioSoundFiles, EverySoundTheGameAsksForWasGeneratedAtItsLengthAndLevel) {
    // The same parameters the build gave the generator, so the expected lengths and level come
    // from the data and need no change here when a sound is retuned.
    const nlohmann::json params =
        nlohmann::json::parse(std::ifstream(checkout::sourceDir() + "/assets/sounds/sounds.json"));
    const double peak = params.at("peakDb").get<double>();
    const auto& sounds = params.at("sounds");

    // The names that the game's sound registry plays, and its music and cheers.
    for (const char* name :
         {"Blender",      "CakeCutting",  "CheeseGrater",    "Click",           "Creaming",     "EatBite",
          "EggBreak",     "EggHit",       "FlourPouring",    "ItemBack",        "KnifeCutting", "LiquidDrop",
          "LittleTask",   "MainParticle", "Mixing",          "OvenComplete",    "OvenDoor",     "OvenWorking",
          "PanelOpening", "Particles",    "SelectionActive", "SelectionChange", "Sugar",        "WaterDropLoop",
          "WaterPouring", "NotYet",       "BackgroundMusic", "Cheer1"})
        EXPECT_TRUE(sounds.contains(name)) << name;

    // Goes through all sounds in the parameters, not only the names above: the first loop catches
    // a name the game wants and the data lacks, this one a file that does not match its data.
    for (const auto& [name, body] : sounds.items()) {
        SCOPED_TRACE(name);
        const std::string file = buildDir() + "/assets/sounds/" + name + ".wav";
        const Wav wav = readWav(file);
        ASSERT_TRUE(wav.ok()) << file << ": " << wav.error;
        EXPECT_EQ(wav.audio.format, AUDIO_S16LSB);
        EXPECT_EQ(wav.audio.channels, 1);
        EXPECT_EQ(wav.audio.freq, 44100);
        EXPECT_EQ(static_cast<long>(wav.samples.size()), std::lround(body.at("duration").get<double>() * 44100));
        // 0.01 dB is about 0.1 percent of the peak, enough for rounding to whole sample values but
        // not for a wrong level.
        EXPECT_NEAR(peakDb(wav.samples), peak, 0.01);
    }
}

// The exit code stays -1 when the generator could not be started or was ended by a signal, so it
// cannot be mistaken for success.
struct GenRun {
    int exitCode = -1;
    std::string output;
};

// Runs through the shell, so the program path is quoted here and callers quote their own
// arguments. Standard error is joined to the output, because that is where tests look for
// messages.
GenRun runGenerator(const std::string& args) {
    GenRun r;
    const std::string cmd = "'" + checkout::soundgenPath() + "' " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // Called only once the output has been read to its end: pclose waits for the process, which
    // could itself be stuck writing to a full pipe.
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(AudioSoundGenerator, WritesTheLengthAndPeakItIsGiven) {
    TempDir dir;
    const fs::path params = dir.path / "params.json";
    // One short one-shot and one crossfaded loop, at a peak given in the file. The space in "Soft
    // Pop" has to survive into the name of the WAV.
    std::ofstream(params) << R"({"peakDb": -12, "sounds": {
        "Soft Pop": {"duration": 0.25, "layers": [{"wave": "square", "freq": 300, "freqEnd": 600, "decay": 0.1, "sustain": 0.2}]},
        "Hum": {"duration": 1, "loop": "crossfade", "layers": [{"wave": "noise", "lowpass": 800}]}}})";
    const GenRun run = runGenerator("'" + params.string() + "' '" + (dir.path / "out").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    struct Case {
        const char* file;
        int64_t frames;
    };
    // Duration times 44100: 0.25 s gives 11025 frames and 1 s gives 44100, so the crossfade must
    // not change the loop's length.
    for (const Case& c : {Case{"Soft Pop.wav", 11025}, Case{"Hum.wav", 44100}}) {
        SCOPED_TRACE(c.file);
        const std::string file = (dir.path / "out" / c.file).string();
        const Wav wav = readWav(file);
        ASSERT_TRUE(wav.ok()) << wav.error;
        EXPECT_EQ(static_cast<int64_t>(wav.samples.size()), c.frames);
        const std::vector<int16_t>& s = wav.samples;
        EXPECT_NEAR(peakDb(s), -12, 0.01);
        // Only the one-shot has to begin and end at zero. Hum is made to loop, so its ends are not
        // held to that.
        if (std::string(c.file) == "Soft Pop.wav") {
            EXPECT_EQ(s.front(), 0) << "one-shots fade in and out, no click";
            EXPECT_EQ(s.back(), 0);
        }
    }
}

TEST(AudioSoundGenerator, ABadParameterFileFailsNamingTheFileAndTheKey) {
    TempDir dir;
    struct Case {
        const char* json;
        const char* says;
    };
    // One mistake in each, and the message must give the full path to the key, down to the index
    // of the layer. A volume of 0 is within range and fails only because the sound comes out
    // silent; the last case is cut off in the middle of the JSON.
    const Case cases[] = {
        {R"({"sounds": {"Pop": {"duration": 0.1, "layers": [{"wave": "sine", "frq": 300}]}}})",
         "sounds.Pop.layers[0].frq: unknown key"},
        {R"({"sounds": {"Pop": {"layers": [{"wave": "sine"}]}}})", "sounds.Pop.duration: missing"},
        {R"({"sounds": {"Pop": {"duration": 0.1, "layers": [{"wave": "buzz"}]}}})",
         "sounds.Pop.layers[0].wave: unknown wave 'buzz'"},
        {R"({"sounds": {"Pop": {"duration": "long", "layers": [{"wave": "sine"}]}}})",
         "sounds.Pop.duration: expected a number"},
        {R"({"sounds": {"Pop": {"duration": 0.1, "layers": [{"wave": "sine", "volume": 2}]}}})",
         "sounds.Pop.layers[0].volume: 2 is outside"},
        {R"({"sounds": {"Tune": {"duration": 1, "layers": [{"wave": "sine", "notes": "C5:1 H5:1"}]}}})",
         "sounds.Tune.layers[0].notes: 'H5:1'"},
        {R"({"sounds": {"Pop": {"duration": 0.1, "layers": [{"wave": "sine", "volume": 0}]}}})",
         "sounds.Pop: the layers make no sound"},
        {R"({"sounds": {"Pop": {"duration": 0.1, "layers": [)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const fs::path params = dir.path / "broken.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the generator reads it. Each case overwrites the one before.
        std::ofstream(params) << c.json;
        const GenRun run = runGenerator("'" + params.string() + "' '" + (dir.path / "out").string() + "'");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.output.find(params.string()), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    // Checked once after all cases, as they share the output folder: not one of the faulty Pop
    // entries may have left a file.
    EXPECT_FALSE(fs::exists(dir.path / "out" / "Pop.wav"));
}

}  // namespace
