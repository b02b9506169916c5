/*
 * Drives a running engine with random input and counts what the grown-ups' gate and the URL opener
 * do in answer. playLinks builds a LinkMonkey, whose run swaps in its own session and services,
 * then alternates between setting up a random screen and taking single steps on it. Each step
 * reads the gate, acts, lets frames pass and reads the gate again, so the gate counts come from
 * comparing the two readings. The services must be installed before the first scene loads, and the
 * house-ad lists filled after each load.
 */
#include "monkey/link_monkey.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <variant>

#include "ads/cp_ads_manager.h"
#include "ads/custom_mediation_ads_manager.h"
#include "ads/fetch_ads_data.h"
#include "ads/house_ad_lists.h"
#include "ads/house_ad_spots.h"
#include "ads/splash_ads_manager.h"
#include "audio/audio_manager.h"
#include "core/asset_source.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/render/camera.h"
#include "runtime/render/pixel_picture.h"
#include "runtime/render/ui.h"
#include "runtime/services/http_client.h"
#include "runtime/services/settings_store.h"
#include "runtime/services/url_opener.h"
#include "runtime/testing/harness.h"
#include "shell/grown_ups_gate.h"
#include "shell/scene_flow.h"
#include "session/game_session.h"

namespace monkey {

namespace {

using engine::SceneObject;
using engine::Vec2;

/// Settings kept in memory: the monkey's run leaves nothing on the disk.
class MemorySettings final : public engine::SettingsStore {
public:
    // A value is read back only as the type it was stored with; a missing key or one of the other
    // type gives 0, or an empty string from getString. So SplashRefreshTime, stored below as the
    // string "3", would read as 0 here, though hasKey says true.
    std::int32_t getInt(std::string_view key) const override {
        auto it = values_.find(std::string(key));
        const auto* i = it == values_.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
        return i ? *i : 0;
    }
    std::string getString(std::string_view key) const override {
        auto it = values_.find(std::string(key));
        const auto* s = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
        return s ? *s : std::string();
    }
    void setInt(std::string_view key, std::int32_t value) override { values_[std::string(key)] = value; }
    void setString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    bool hasKey(std::string_view key) const override { return values_.count(std::string(key)) != 0; }
    void deleteKey(std::string_view key) override { values_.erase(std::string(key)); }
    void deleteAll() override { values_.clear(); }

private:
    std::map<std::string, std::variant<std::int32_t, std::string>> values_;
};

/// Answers every download with the same small picture, at once (on the asking
/// thread; the completion still reaches the game between frames).
class PictureStandIn final : public engine::HttpClient {
public:
    explicit PictureStandIn(std::string png) : png_(std::move(png)) {}
    // done is called before the ticket exists, and the ticket returned is a blank one for a
    // request already answered.
    std::shared_ptr<engine::HttpTicket> get(std::string url, engine::BodyKind, Completion done) override {
        engine::HttpResult r;
        r.url = std::move(url);
        r.status = 200;
        r.body = png_;
        done(std::move(r));
        return std::make_shared<engine::HttpTicket>();
    }

private:
    std::string png_;
};

// A failed read is logged and gives an empty string, so the run goes on with empty picture bodies
// instead of stopping.
std::string readFile(const std::filesystem::path& path) {
    std::string error;
    std::optional<std::string> bytes = engine::readAsset(path.string(), engine::kAssetFileLimit, error);
    if (!bytes) engine::Log::errorf("{}: {}", path.string(), error);
    return bytes.value_or(std::string());
}

/// A fresh run: a new game session (the run's singletons, the house-ad lists).
void freshRun(engine::Engine& e) { e.services().session = std::make_shared<game::GameSession>(); }

// The last enumerator is the count. The order must match kScreenNames and the screensSeen array of
// the result, which has five places: a new kind needs all three changed together.
enum ScreenKind { kMenu, kRateUs, kBanner, kInterstitial, kSplash, kScreenKinds };

const char* kScreenNames[kScreenKinds] = {"menu", "rate-us", "banner", "interstitial", "splash"};

/// Three promoted games of each kind, their pictures as the feed leaves them.
void fillHouseAds(engine::Engine& e) {
    game::CpAdLists& cp = game::session(e).houseAds.cpAdLists;
    game::SplashAdLists& splash = game::session(e).houseAds.splashAdLists;
    const std::vector<std::string> games{"com.maker.one", "com.maker.two", "com.maker.three"};
    cp.interstitialPackages = games;
    cp.bgColorsList = {"#ffcc00", "#7fd8ff", "#b99cff"};
    cp.interstitialLinks.clear();
    // Lowers one byte of the colour value by one each time, giving 0xff8db3ff, 0xff8db2ff and
    // 0xff8db1ff, so the three pictures differ in their bytes while looking nearly alike.
    for (unsigned i = 0; i < games.size(); ++i)
        cp.interstitialLinks.push_back(engine::solidPicture(9, 16, 0xff8db3ffu - 0x100u * i));
    cp.totalInterstitialLinks = static_cast<int>(games.size());
    cp.bannerPackages = games;
    cp.bannerLinks = {"http://feed.invalid/b1.png", "http://feed.invalid/b2.png", "http://feed.invalid/b3.png"};
    cp.totalBannerLinks = static_cast<int>(games.size());
    splash.splashPackages = games;
    splash.splashLinks = {"http://feed.invalid/s1.png", "http://feed.invalid/s2.png", "http://feed.invalid/s3.png"};
    splash.totalSplashLinks = static_cast<int>(games.size());
}

class LinkMonkey {
public:
    LinkMonkey(engine::Engine& e, uint32_t seed, const LinkMonkeyOptions& o) : e_(e), h_(e), rng_(seed), options_(o) {
        result_.seed = seed;
    }

    // Plays the whole run and returns a copy of the counts. The order at the top matters: the new
    // session comes first, then the engine's random source is seeded, then the services go in, all
    // before step 0 opens the first screen. The services stay on the engine afterwards, kept alive
    // by their shared pointers.
    LinkMonkeyResult run() {
        freshRun(e_);
        e_.random().seed(result_.seed);
        installServices();
        for (int step = 0; step < options_.steps; ++step) {
            // Step 0 satisfies the modulo, so a screen is set up before anything is tapped. With
            // 400 steps a screen, new ones come at 0, 400, 800 and so on, and also at once if a
            // step ended in a kitchen. stepsPerScreen must not be 0.
            if (step % options_.stepsPerScreen == 0 || inAKitchen()) nextScreen();
            oneStep();
            ++result_.steps;
        }
        result_.gameSeconds = e_.time().time;
        result_.opened = urls_->opened();
        freshRun(e_);
        return result_;
    }

private:
    void installServices() {
        engine::Services& s = e_.services();
        settings_ = std::make_shared<MemorySettings>();
        settings_->setInt("Accepted", 1);    // the grown-up accepted the consent panel
        settings_->setInt("ShowRateUS", 1);  // not the device's first run
        settings_->setString("CPF", "true");
        settings_->setString("Repeat", "true");
        settings_->setString("SplashRefreshTime", "3");
        s.settings = settings_;
        // Kept in a member as well as in the services, so that run can read the recorded pages at
        // the end.
        urls_ = std::make_shared<engine::RecordingUrlOpener>();
        s.urls = urls_;
        const auto picture = std::filesystem::path(s.assetsDir) / "feed" / "pictures" / "bath_banner.png";
        s.http = std::make_shared<PictureStandIn>(readFile(picture));
        s.app.mainPlistUrl.clear();  // the feed finds no address: the monkey fills the lists itself
    }

    // Build indices 2 to 5 count as kitchens. The loading scene is turned back to the menu in
    // oneStep; this check catches a kitchen reached in another way.
    bool inAKitchen() const {
        const int i = e_.currentSceneIndex();
        return i >= 2 && i <= 5;
    }

    void open(const char* scene, int index) {
        // The name comes from the build table, or is empty when the index has no entry. The frame
        // stepped afterwards lets the scene's components start before the caller touches them.
        e_.loadSceneNow((std::filesystem::path(e_.services().assetsDir) / "scenes" / scene).string(), index,
                        e_.buildTable().byIndex(index) ? e_.buildTable().byIndex(index)->name : std::string());
        h_.step();
    }

    void nextScreen() {
        // Each of the five kinds is equally likely, and the same kind may come twice running. The
        // kind is counted before it is set up, so a screen without a house-ads manager still
        // counts.
        const auto kind = static_cast<ScreenKind>(std::uniform_int_distribution<int>(0, kScreenKinds - 1)(rng_));
        ++result_.screens;
        ++result_.screensSeen[kind];
        if (kind == kSplash) {
            open("splash.json", 6);
            fillHouseAds(e_);  // after its feed has woken and started the lists afresh
            // The picture is put in place before ShowSplash is called, so showing it waits for no
            // download.
            game::session(e_).houseAds.sceneSplash.LoadedSplash = engine::solidPicture(9, 16, 0xffd23fffu);
            if (ads::SplashAdsManager* splash = ads::SplashAdsManager::cp(e_).get()) splash->ShowSplash();
        } else {
            open("home.json", 0);
            fillHouseAds(e_);
        }
        ads::CP_AdsManager* house = ads::CP_AdsManager::cp(e_).get();
        if (!house) return;
        if (kind == kRateUs) {
            // The settings last for the whole run, so the value an earlier screen left must be put
            // back to 0 before the dialog is asked for.
            settings_->setInt("Rated", 0);
            house->ShowRateUsDB();
        } else if (kind == kBanner) {
            house->ShowBannerVisual();
        } else if (kind == kInterstitial) {
            house->RequestInterstitial();
            house->ShowInterstitial();
        }
        h_.step();
    }

    /// The buttons a finger could aim at: active, under an active canvas.
    std::vector<SceneObject*> buttons() {
        std::vector<SceneObject*> out;
        e_.forEachObject(
            [&](SceneObject& o) {
                if (o.getComponent<engine::Button>() && engine::uiCentreOf(e_, o)) out.push_back(&o);
            },
            false);
        return out;
    }

    void tapAt(Vec2 screenPixel) {
        // The harness presses in world coordinates. Press and release each get a frame of their
        // own, so the game sees the finger go down and come up in separate frames.
        const Vec2 world = engine::screenToWorld(e_, screenPixel).xy();
        h_.press(world);
        h_.step();
        h_.release();
        h_.step();
    }

    void oneStep() {
        // The gate's state before the action, for comparison at the end of the step. There may be
        // no gate in the scene, which counts as closed and not asking.
        const shell::GrownUpsGate* gate = shell::GrownUpsGate::instance(e_).get();
        const bool wasAsking = gate && !gate->pendingUrl().empty();
        const bool wasOpen = gate && gate->isOpen();

        // Of 100 equal values, 0 to 54 tap a button, 55 to 94 tap a point and 95 to 99 press back.
        // When no button is on screen, the first case taps nothing and the step still counts.
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
        if (roll < 55) {
            std::vector<SceneObject*> all = buttons();
            if (!all.empty()) {
                SceneObject* b = all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng_)];
                // A prefix test: rfind limited to position 0 can match only at the start of the
                // name.
                if (b->name().rfind("GateKey", 0) == 0) {
                    ++result_.keyTaps;
                    if (wasAsking) ++result_.keyTapsAsking;
                }
                ++result_.buttonTaps;
                // buttons() kept only objects that have a centre, and no frame has passed since,
                // so the result can be dereferenced.
                tapAt(*engine::uiCentreOf(e_, *b));
            }
        } else if (roll < 95) {
            const engine::Screen& screen = e_.screen();
            std::uniform_real_distribution<float> x(0, static_cast<float>(screen.width));
            std::uniform_real_distribution<float> y(0, static_cast<float>(screen.height));
            ++result_.pointTaps;
            // A braced list is evaluated from left to right, so x takes its random number before y
            // and a seed repeats the same points.
            tapAt({x(rng_), y(rng_)});
        } else {
            ++result_.backPresses;
            h_.backKey();
        }
        h_.step(std::uniform_int_distribution<int>(0, 3)(rng_));

        // The loading scene of a cake the child picked leads back to the menu.
        if (e_.currentSceneName() == "1.LoadingScene") {
            // A reference to the shared target, so writing 0 redirects the scene that is already
            // loading. It also makes the visit count once: the next step in the same scene finds 0
            // and adds nothing.
            int& target = shell::LoadingScreen::_sceneIndex(e_);
            if (target != 0) ++result_.loadingScenes;
            target = 0;
        }

        // Fetched again, because the action may have changed the scene and taken the earlier gate
        // with it.
        gate = shell::GrownUpsGate::instance(e_).get();
        const bool asking = gate && !gate->pendingUrl().empty();
        // These count changes over the whole step. Not asking and then asking is a new question;
        // asking and then resting is a wrong key; closed and then open without a question is a
        // link that met the gate resting.
        if (!wasAsking && asking) ++result_.gateAsked;
        if (wasAsking && !asking && gate && gate->resting()) ++result_.gateWrong;
        if (!wasOpen && gate && gate->isOpen() && !asking) ++result_.gateRested;
    }

    engine::Engine& e_;
    engine::Harness h_;
    std::mt19937 rng_;
    LinkMonkeyOptions options_;
    LinkMonkeyResult result_;
    std::shared_ptr<MemorySettings> settings_;
    std::shared_ptr<engine::RecordingUrlOpener> urls_;
};

}  // namespace

std::string LinkMonkeyResult::summary() const {
    // Lists the kinds as "3 menu, 1 rate-us, ..." in enum order. The line ends with the number of
    // opened pages, and names only the first of them.
    std::string seen;
    for (int k = 0; k < kScreenKinds; ++k)
        seen += fmt::format("{}{} {}", k ? ", " : "", screensSeen[k], kScreenNames[k]);
    return fmt::format(
        "link monkey seed {}: {} steps ({} button taps, {} of them on gate keys, {} while it asked; {} point taps; {} "
        "back), "
        "{} screens ({}), {} loading scenes, {:.0f} s of game time; the gate asked {} times, closed on a "
        "wrong key {} times, met resting {} times; {} pages opened{}",
        seed, steps, buttonTaps, keyTaps, keyTapsAsking, pointTaps, backPresses, screens, seen, loadingScenes,
        gameSeconds, gateAsked, gateWrong, gateRested, opened.size(), opened.empty() ? "" : ": " + opened.front());
}

LinkMonkeyResult playLinks(engine::Engine& engine, uint32_t seed, const LinkMonkeyOptions& options) {
    return LinkMonkey(engine, seed, options).run();
}

}  // namespace monkey
