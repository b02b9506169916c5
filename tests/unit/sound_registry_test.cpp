// The sound and effect registry, heard through the recording audio device, and
// the main menu's panels and back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ads/cp_ads_manager.h"
#include "audio/audio_manager.h"
#include "backend/recording_audio_device.h"
#include "runtime/render/camera.h"
#include "runtime/services/url_opener.h"
#include "shell/main_menu.h"
#include "support/gate_answers.h"
#include "support/game_scene_fixture.h"

namespace {

using audio::AudioManager;
using engine::Log;

// Loads a small scene with a registry and a menu and runs one frame before a test begins. The
// tests then call the registry directly and read the results from the recording device `rec`,
// while `harness` supplies pointer and key input.
class SoundRegistryTest : public testsupport::GameSceneTest {
protected:
    SoundRegistryTest() {
        // The generated sounds sit beside the game's executable.
        engine.loadSceneNow(testsupport::fixture("shell/registry.json"));
        step();
        registry = AudioManager::instance(engine).get();
    }

    // The index is not checked, so callers must name an existing entry. The result is null once
    // the effect's object is gone, which the scene-change test relies on.
    engine::ParticleSystem* fx(int i) { return registry->particles[static_cast<size_t>(i)].ps.get(); }

    // Not owned: it points at the component in the loaded scene. It stays usable after another
    // scene is loaded because the first registry outlives its own scene.
    AudioManager* registry = nullptr;
};

TEST_F(SoundRegistryTest, PlayStartsOnceWhilePlayingAndPlayShotOverlaps) {
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(rec->isSounding("BackgroundMusic")) << "entry 0 plays on awake";
    registry->Play("Click");
    registry->Play("Click");
    EXPECT_EQ(rec->playsOf("Click").size(), 1u) << "a sound still playing is left alone";
    registry->PlayShot("Click");
    registry->PlayShot("Click");
    // Three voices: the one Play started, since its second call was ignored, plus one for each
    // PlayShot.
    EXPECT_EQ(rec->soundingCount("Click"), 3) << "one-shots overlap";

    registry->Play("Mixing");
    stepSeconds(0.2f);
    registry->Play("Mixing");
    EXPECT_EQ(rec->playsOf("Mixing").size(), 1u);
    registry->Stop("Mixing");
    registry->Play("Mixing");
    EXPECT_EQ(rec->playsOf("Mixing").size(), 2u) << "stop then play restarts";

    registry->KillAllSounds();
    EXPECT_TRUE(rec->isSounding("BackgroundMusic")) << "the music is spared";
    EXPECT_FALSE(rec->isSounding("Mixing"));
    // KillAllSounds leaves the music running, so silencing that takes this separate call.
    registry->BgController(false);
    EXPECT_FALSE(rec->isSounding("BackgroundMusic"));
}

TEST_F(SoundRegistryTest, UnknownNamesAndMutingFailSoftly) {
    registry->Play("Nope");
    EXPECT_TRUE(Log::contains("Sound Nope not found", engine::LogLevel::Error));
    registry->isSoundMute = true;
    registry->Play("Click");
    registry->PlayShot("Click");
    EXPECT_FALSE(rec->wasPlayed("Click")) << "muted";
    // Sound has to be on for a moment here: a muted Play starts nothing, and there would be no
    // "Mixing" left to stop.
    registry->isSoundMute = false;
    registry->Play("Mixing");
    registry->isSoundMute = true;
    registry->Stop("Mixing");
    EXPECT_EQ(rec->stopsOf("Mixing").size(), 1u) << "stop works while muted";
    registry->PlayCheerSound();
    // The clip is random, so only the first five letters are compared: "Cheer2" gives "Cheer".
    EXPECT_EQ(rec->plays().back().name.substr(0, 5), "Cheer") << "cheers ignore muting";
}

TEST_F(SoundRegistryTest, CheersComeAtRandomAndCutEachOtherOff) {
    std::set<std::string> heard;
    // Thirty rounds make a missed clip very unlikely: with equal chances it is about 3 x (2/3)^30,
    // or 1.6 in 100,000. No time passes between rounds, so the sum of at most 1 shows that each
    // cheer stops the one before it.
    for (int i = 0; i < 30; ++i) {
        registry->PlayCheerSound();
        heard.insert(rec->plays().back().name);
        EXPECT_LE(rec->soundingCount("Cheer1") + rec->soundingCount("Cheer2") + rec->soundingCount("Cheer3"), 1);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"Cheer1", "Cheer2", "Cheer3"}));
    // With no clips to choose from, a cheer must do nothing, so the number of recorded plays stays
    // as it was.
    registry->cheerClips.clear();
    const size_t before = rec->plays().size();
    registry->PlayCheerSound();
    EXPECT_EQ(rec->plays().size(), before);
}

TEST_F(SoundRegistryTest, EffectsPlayInPlaceAtThePointerOrInsideATarget) {
    // Copied before the pointer goes down, to compare with after the effect has played.
    const engine::Vec3 fx1At = fx(1)->object().position();
    harness.press({1.5f, -2});
    step();
    registry->SetPositionPlay(4);
    EXPECT_NEAR(fx(4)->object().position().x, 1.5f, 1e-4);
    EXPECT_NEAR(fx(4)->object().position().y, -2.0f, 1e-4);
    EXPECT_TRUE(fx(4)->isPlaying());
    // The pointer is still held at (1.5, -2), so an unchanged x shows that entry 1 ignores it,
    // where entry 4 moved to it.
    registry->SetPositionPlay(1);
    EXPECT_EQ(fx(1)->object().position().x, fx1At.x) << "scene-start entries play where they stand";
    EXPECT_TRUE(fx(1)->isPlaying());
    EXPECT_TRUE(rec->wasPlayed("MainParticle"));
    registry->SetPositionPlay(42);  // outside the table: nothing

    engine::SceneObject* bowl = engine.find("Bowl");
    registry->PlayMixingParticleParticles(true, bowl);
    // Either mixing effect may be chosen, so the one now under the bowl is looked up. If neither
    // is there this falls to entry 10, and the ASSERT below fails.
    engine::ParticleSystem* mixing = fx(9)->object().parent() == bowl ? fx(9) : fx(10);
    ASSERT_EQ(mixing->object().parent(), bowl);
    EXPECT_NEAR(mixing->object().localPosition().y, 0.71f, 1e-5);
    EXPECT_EQ(mixing->object().localScale().x, 1.0f);
    EXPECT_TRUE(mixing->isPlaying());
    // Taken while the effect is still under the bowl. Going back to the resting parent must change
    // its local position to keep this world position.
    const engine::Vec3 world = mixing->object().position();
    registry->PlayMixingParticleParticles(false, nullptr);
    EXPECT_FALSE(fx(9)->isPlaying());
    EXPECT_FALSE(fx(10)->isPlaying());
    EXPECT_EQ(mixing->object().parent(), registry->object().child(0));
    EXPECT_NEAR(mixing->object().position().y, world.y, 1e-4) << "keeps its world position";

    registry->PlayTaskParticles();
    EXPECT_TRUE(fx(6)->isPlaying() || fx(7)->isPlaying());
    EXPECT_TRUE(rec->wasPlayed("Particles"));
}

TEST_F(SoundRegistryTest, FirstRegistryStaysAndLaterCopiesRemoveThemselves) {
    registry->Play("Mixing");
    engine.loadSceneNow(testsupport::fixture("shell/second_registry.json"));
    step(2);
    EXPECT_EQ(AudioManager::instance(engine).get(), registry);
    EXPECT_EQ(engine.findAll("AudioManager").size(), 1u);
    EXPECT_FALSE(rec->isSounding("Mixing")) << "a looping sound stops with its scene (a child left mid-step)";
    EXPECT_TRUE(rec->isSounding("BackgroundMusic")) << "the music plays on through the change";
    EXPECT_EQ(rec->playsOf("Click").size(), 0u) << "the copy set nothing up";
}

TEST_F(SoundRegistryTest, AMixingEffectLentToTheBowlComesHomeAcrossASceneChange) {
    engine::SceneObject* home = registry->object().child(0);
    // Counted before the loan, so the same count at the end shows that no effect was lost or
    // doubled.
    const int homeCount = static_cast<int>(home->childCount());
    registry->PlayMixingParticleParticles(true, engine.find("Bowl"));  // the scene changes while it mixes
    engine.loadSceneNow(testsupport::fixture("shell/second_registry.json"));
    step();
    // Checked before the handles are followed: an effect still under the bowl when the old scene
    // goes would be destroyed with it.
    ASSERT_TRUE(fx(9) && fx(10)) << "both mixing effects outlive the bowl";
    EXPECT_EQ(fx(9)->object().parent(), home);
    EXPECT_EQ(fx(10)->object().parent(), home);
    EXPECT_EQ(static_cast<int>(home->childCount()), homeCount);
    EXPECT_EQ(fx(9)->object().siblingIndex(), 9) << "in its old place among the effects";
}

TEST_F(SoundRegistryTest, MenuBackKeyClosesTheOpenPanelOrAsksToLeave) {
    auto* menu = engine.find("Menu")->getComponent<shell::MainMenu>();
    engine::SceneObject* selection = menu->selectionPanel.get();
    engine::SceneObject* exitPanel = menu->exitPanel.get();
    // Counts the "Click" plays since the start of the test, so the expected numbers add up: 1
    // after the back key, 2 after NoExit.
    auto clicks = [&] { return rec->playsOf("Click").size(); };
    const auto back = [&] {
        harness.backKey();
        step();
        stepSeconds(0.5f);  // let "Click" end, so that the next Play is heard
    };

    back();
    EXPECT_TRUE(exitPanel->activeSelf()) << "plain menu: back opens the exit panel";
    EXPECT_EQ(rec->playsOf("PanelOpening").size(), 1u);
    EXPECT_EQ(clicks(), 1u);
    menu->NoExit();
    EXPECT_FALSE(exitPanel->activeSelf());
    EXPECT_EQ(clicks(), 2u);
    stepSeconds(0.5f);

    // Opened directly instead of with the back key, so "PanelOpening" is not played and its count
    // is still 1 at the end. With the selection panel opened next, both are up and the closing
    // order can be seen.
    exitPanel->setActive(true);
    menu->PlayBtnClicked();
    EXPECT_TRUE(selection->activeSelf());
    stepSeconds(0.5f);
    back();
    EXPECT_FALSE(selection->activeSelf()) << "both open: the selection panel closes first";
    EXPECT_TRUE(exitPanel->activeSelf());
    back();
    EXPECT_FALSE(exitPanel->activeSelf());
    EXPECT_EQ(rec->playsOf("PanelOpening").size(), 1u);

    // Both panels are closed now, the state in which the back key opened the exit panel at the
    // start. That it stays closed is therefore due to this flag, which is lowered again after the
    // key press.
    ads::CP_AdsManager::InterstitialShowed(engine) = true;  // a house interstitial covers the menu
    back();
    ads::CP_AdsManager::InterstitialShowed(engine) = false;
    EXPECT_FALSE(exitPanel->activeSelf()) << "the back key was the interstitial's";
}

TEST_F(SoundRegistryTest, MenuLinksOpenOurPagesAndYesQuits) {
    // Shared between the test and the engine's services, so the test can read the recorded links
    // while the menu opens them. It must be in place before a button is pressed.
    auto urls = std::make_shared<engine::RecordingUrlOpener>();
    engine.services().urls = urls;
    engine.services().app.identifier = "com.test.cake";
    auto* menu = engine.find("Menu")->getComponent<shell::MainMenu>();
    testsupport::placeGate(engine);
    menu->RateBtnClicked();
    EXPECT_TRUE(urls->opened().empty()) << "a grown-up answers first";
    // The rate link opens only once this answer is given. The policy button asks again, so two
    // answers give two links, in the order of the presses.
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    menu->PolicyBtnClicked();
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    ASSERT_EQ(urls->opened().size(), 2u);
    EXPECT_EQ(urls->opened()[0], engine.services().app.storeWebPage + "com.test.cake");
    EXPECT_EQ(urls->opened()[1], engine.services().app.privacyPolicyUrl);
    // Checked just before YesExit, so that the quit request seen afterwards can only come from
    // that call.
    EXPECT_FALSE(engine.quitRequested());
    menu->YesExit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
