#include "ads/fetch_ads_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "ads/feed_report.h"
#include "ads/hex_color.h"
#include "ads/house_ad_lists.h"
#include "runtime/engine.h"
#include "core/excerpt.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "runtime/screen.h"
#include "runtime/download/download.h"
#include "runtime/services/installed_apps.h"
#include "runtime/services/settings_store.h"
#include "shell/consent_and_screen.h"
#include "session/game_session.h"

namespace ads {

using engine::Log;

namespace {

constexpr const char* kTag = "House-ad feed:";

/// A count as the feed writes it: decimal digits with an optional sign, white
/// space around them allowed; nothing when it is not one or does not fit an int.
std::optional<int> decimal(std::string_view text) {
    std::string_view t = trimmed(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    int v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

// What the settings store keeps of the feed is bounded value by value, to what
// its readers take: a feed of megabyte values would otherwise grow the settings
// file past what the store reads back, and with it consent would be lost.
constexpr std::size_t kLongestLink = 2048;     // an address, as browsers and stores take them
constexpr std::size_t kLongestCount = 16;      // a 32-bit count, with room for a sign and leading zeros
constexpr std::size_t kLongestFlag = 16;       // "true", "false" and their kind
constexpr int kLongestRefreshSeconds = 86400;  // a day: past that a picture never changes in practice

/// Why `value` cannot be stored as a value of `kind`; empty when it can.
std::string boundProblem(FetchAdsData::Stored kind, std::string_view value) {
    using Stored = FetchAdsData::Stored;
    auto sized = [&] { return fmt::format("{} bytes", value.size()); };
    switch (kind) {
        case Stored::Link:
            if (value.size() > kLongestLink)
                return fmt::format("it is {}, longer than the {} an address may be", sized(), kLongestLink);
            if (!engine::isFetchableUrl(std::string(value))) return "it is not an http or https address";
            return {};
        case Stored::Count:
            if (value.size() > kLongestCount || !decimal(value)) return "it is not a whole number that fits 32 bits";
            return {};
        case Stored::Seconds: {
            const bool digits = !value.empty() && value.size() <= 6 &&
                                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            const int seconds = digits ? *decimal(value) : 0;
            if (seconds < 1 || seconds > kLongestRefreshSeconds)
                return fmt::format("it is not a whole number of seconds from 1 to {}", kLongestRefreshSeconds);
            return {};
        }
        case Stored::Flag:
            if (value.size() > kLongestFlag)
                return fmt::format("it is {}, longer than the {} a flag may be", sized(), kLongestFlag);
            if (std::any_of(value.begin(), value.end(),
                            [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7f; }))
                return "it holds control characters";
            return {};
    }
    return {};
}

/// The indices n below `count` for which the document holds `prefix`n (n
/// written as the feed writes it: decimal, no leading zeros), in order.
/// Walking these instead of every n below the count keeps a count of two
/// billion from walking two billion indices; no other n could be accepted.
std::vector<int> indicesOf(const FeedDictionary& d, std::string_view prefix, int count) {
    std::vector<int> out;
    for (const auto& [key, value] : d.entries()) {
        if (!key.starts_with(prefix)) continue;
        const std::string_view digits = std::string_view(key).substr(prefix.size());
        if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) continue;
        int n = 0;
        const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && p == digits.data() + digits.size() && n >= 0 && n < count) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

const char* nameOf(gameCategories category) {
    for (const auto& [name, value] : engine::EnumNames<gameCategories>::values)
        if (value == static_cast<int>(category)) return name;
    return "?";
}

void FetchAdsData::bind(engine::Binder<FetchAdsData>& b) {
    b.name("FetchAdsData");
    b.field("mainPlistUrl", &FetchAdsData::mainPlistUrl);
    b.field("GameCategoriesList", &FetchAdsData::GameCategoriesList);
}

// --- start-up

engine::ComponentRef<FetchAdsData>& FetchAdsData::instance(engine::Engine& engine) {
    return game::session(engine).fetchAdsData;
}

void FetchAdsData::awake() {
    engine::ComponentRef<FetchAdsData>& registered = instance(engine());
    if (FetchAdsData* live = registered.get(); live && live != this) {
        Log::infof("{} the feed is already being fetched (by '{}'); this copy on '{}' removes itself", kTag,
                   live->object().name(), object().name());
        object().destroy();
        return;
    }
    registered = this;

    Log::debug(nameOf(GameCategoriesList));
    cpLists().clearAll();
    splashLists().clearAll();
    object().markPersistent();
    if (!settingsReady()) {
        Log::infof("{} no settings store in this run; the feed is not fetched", kTag);
        finish();
        return;
    }
    engine::SettingsStore& s = *engine().services().settings;
    const int showRateUs = s.hasKey("ShowRateUS") ? 1 : 0;
    if (!s.hasKey("ShowRateUS") || s.getInt("ShowRateUS") != showRateUs) s.setInt("ShowRateUS", showRateUs);

    const std::string url = mainPlistUrl.empty() ? engine().services().app.mainPlistUrl : mainPlistUrl;
    startRoutine(portLandCheck(url));
}

void FetchAdsData::onDestroy() {
    if (engine::ComponentRef<FetchAdsData>& registered = instance(engine()); registered.get() == this) registered = {};
}

bool FetchAdsData::isInstalled(const std::string& game) {
    if (!installedListTaken_) {
        installedListTaken_ = true;
        const std::shared_ptr<engine::InstalledApps>& apps = engine().services().installedApps;
        installedList_ = apps ? apps->snapshot() : nullptr;
        if (!installedList_) installedList_ = apps;  // a platform that answers each question on its own
    }
    return isAppInstalledIn(installedList_.get(), game);
}

bool FetchAdsData::settingsReady() const { return engine().services().settings != nullptr; }

std::string FetchAdsData::stored(const std::string& key) const { return engine().services().settings->getString(key); }

bool FetchAdsData::store(const std::string& key, const std::string& value, Stored kind, const char* step) {
    const std::string why = boundProblem(kind, value);
    if (!why.empty()) {
        const std::string before = stored(key);
        Log::errorf("{} \"{}\" of the {} document is not stored: '{}' ({} bytes): {}; {}", kTag, key, step,
                    engine::excerpt(value), value.size(), why,
                    before.empty() ? std::string("it stays unset")
                                   : fmt::format("it keeps '{}' from an earlier run", engine::excerpt(before)));
        return false;
    }
    engine().services().settings->setString(key, value);
    return true;
}

// --- reporting

void FetchAdsData::finish() {
    Log::infof("{} done: {} interstitial, {} banner and {} splash games", kTag, cpLists().interstitialLinks.size(),
               cpLists().bannerLinks.size(), splashLists().splashLinks.size());
    if (report_) report_->finished = true;
}

void FetchAdsData::failStep(const std::string& why) {
    if (report_ && !report_->documents.empty()) report_->documents.back().error = why;
}

void FetchAdsData::noteGame(const char* step, int n, std::string package, bool accepted, std::string reason,
                            std::string picture, std::vector<std::string> warnings) {
    if (!report_) return;
    report_->games.push_back(FeedGameReport{step, n, std::move(package), accepted, std::move(reason),
                                            std::move(picture), std::move(warnings)});
}

void FetchAdsData::noteMissing(const char* step, int from, int to) {
    if (!report_ || from >= to) return;
    // One entry for a run of absent games: a count of two billion is not two billion lines.
    if (to - from <= kMissingListedOneByOne)
        for (int n = from; n < to; ++n) noteGame(step, n, {}, false, fmt::format("no Game{} key", n));
    else
        noteGame(step, from, {}, false, fmt::format("no Game{} to Game{} keys", from, to - 1));
}

namespace {
/// The error of a download that has no address to go to.
std::string noAddress() { return "no address is set for it"; }
}  // namespace

bool FetchAdsData::takeDocument(const char* step, const std::string& url, const engine::HttpResult& r) {
    FeedParse parsed = manipulateXMLString(r.body);
    if (report_) report_->documents.push_back(FeedDocumentReport{step, url, parsed.dictionary, parsed.error});
    if (!parsed.ok()) {
        Log::errorf("{} the {} document {} cannot be read: {}; the feed stops here", kTag, step, url, parsed.error);
        return false;
    }
    ratingDictionary = std::move(*parsed.dictionary);
    return true;
}

// --- the main document

engine::Routine FetchAdsData::portLandCheck(std::string url) {
    engine::HttpResult r;
    if (url.empty())
        r.error = noAddress();
    else
        r = co_await engine::Download(*this, url);

    if (!r.ok()) {
        Log::info("Interstial" + r.error);
        if (report_) report_->documents.push_back(FeedDocumentReport{"main", url, std::nullopt, r.error});
        finish();
        co_return;
    }
    if (!takeDocument("main", url, r)) {
        finish();
        co_return;
    }
    if (const std::string* v = ratingDictionary.find(InterstitialLinks))
        store("InterstitialLink", *v, Stored::Link, "main");
    if (const std::string* v = ratingDictionary.find(SplashLinks)) store("SplashLinks", *v, Stored::Link, "main");
    if (const std::string* v = ratingDictionary.find(BannerLinks)) store("BannerLink", *v, Stored::Link, "main");
    startRoutine(GetBannerUrl(stored("BannerLink")));
}

// --- the banner and splash documents

engine::Routine FetchAdsData::GetBannerUrl(std::string url) { return readGameList(Kind::Banner, std::move(url)); }

engine::Routine FetchAdsData::GetSplashUrl(std::string url) { return readGameList(Kind::Splash, std::move(url)); }

engine::Routine FetchAdsData::readGameList(Kind kind, std::string url) {
    const bool banner = kind == Kind::Banner;
    const char* step = banner ? "banner" : "splash";
    const std::string& countKey = banner ? NOBG : NOSG;
    const std::string& refreshKey = banner ? BannerRefreshTime : SplashRefreshTime;
    const std::string& portraitKey = banner ? PortBannerImage : PortSplashImage;
    const std::string& landscapeKey = banner ? landBannerImage : landSplashImage;
    std::vector<std::string>& packages = banner ? cpLists().bannerPackages : splashLists().splashPackages;
    std::vector<std::string>& links = banner ? cpLists().bannerLinks : splashLists().splashLinks;
    int& total = banner ? cpLists().totalBannerLinks : splashLists().totalSplashLinks;

    engine::HttpResult r;
    if (url.empty())
        r.error = noAddress();
    else
        r = co_await engine::Download(*this, url);

    if (!r.ok()) {
        // The chain goes on without this kind of house ad.
        Log::infof("{} no house {} games this run: the {} document cannot be fetched: {}", kTag, step, step, r.error);
        if (report_) report_->documents.push_back(FeedDocumentReport{step, url, std::nullopt, r.error});
    } else {
        if (!takeDocument(step, url, r)) {
            finish();
            co_return;
        }
        if (const std::string* v = ratingDictionary.find(NumberOfGames)) {
            // Checked before it is stored: a count the step cannot read ends the step, as it
            // always has, and the one an earlier run stored stays for the next run.
            if (const std::string why = boundProblem(Stored::Count, *v); !why.empty()) {
                const std::string line = fmt::format("its {} '{}' ({} bytes) is not stored: {}; the feed stops here",
                                                     NumberOfGames, engine::excerpt(*v), v->size(), why);
                Log::errorf("{} the {} document {}: {}", kTag, step, url, line);
                failStep(line);
                finish();
                co_return;
            }
            store(countKey, *v, Stored::Count, step);
        }
        if (const std::string* v = ratingDictionary.find(refreshKey)) store(refreshKey, *v, Stored::Seconds, step);

        const std::string countText = stored(countKey);
        const std::optional<int> count = decimal(countText);
        if (!count) {
            const std::string why = fmt::format(
                "its game count ({} here, else {} from an earlier run) is '{}', not a whole number; the feed stops "
                "here",
                NumberOfGames, countKey, engine::excerpt(countText));
            Log::errorf("{} the {} document {}: {}", kTag, step, url, why);
            failStep(why);
            finish();
            co_return;
        }

        const std::string wanted = nameOf(GameCategoriesList);
        const bool portrait = engine().screen().portraitUpright();
        const std::string& pictureKey = portrait ? portraitKey : landscapeKey;
        int expected = 0;  // the next index, to name the ones the document leaves out
        for (int n : indicesOf(ratingDictionary, "Game", *count)) {
            noteMissing(step, expected, n);
            expected = n + 1;
            const std::string& game = ratingDictionary.at(perGame("Game", n));
            const std::string* category = ratingDictionary.find(perGame(Category, n));
            const std::string* picture = ratingDictionary.find(perGame(pictureKey, n));
            std::string reason;
            bool quiet = false;  // ordinary skips (installed, other category) are not faults of the feed
            if (!category)
                reason = fmt::format("no {}{} key", Category, n);
            else if (!isPackageIdentifier(game))
                reason = fmt::format("'{}' is not a package identifier (letters, digits, '.' and '_')",
                                     engine::excerpt(game));
            else if (isInstalled(game))
                reason = "installed on this device", quiet = true;
            else if (*category != wanted)
                reason = fmt::format("category '{}' is not '{}'", engine::excerpt(*category), wanted), quiet = true;
            else if (!picture)
                reason = fmt::format("no {}{} key, the picture for this screen ({})", pictureKey, n,
                                     portrait ? "upright portrait" : "not upright portrait");
            if (!reason.empty()) {
                if (!quiet) Log::infof("{} {} game {} is skipped: {}", kTag, step, n, reason);
                noteGame(step, n, game, false, reason);
                continue;
            }
            packages.push_back(game);
            links.push_back(*picture);
            std::vector<std::string> warnings;
            if (!engine::isFetchableUrl(*picture))
                warnings.push_back(
                    fmt::format("{}{} '{}' is not an http or https address", pictureKey, n, engine::excerpt(*picture)));
            noteGame(step, n, game, true, {}, *picture, std::move(warnings));
        }
        noteMissing(step, expected, *count);
        total = static_cast<int>(links.size());
    }

    if (banner) {
        startRoutine(GetSplashUrl(stored("SplashLinks")));
        if (const std::function<void()>& request = HouseAdRequests::requestBanner(engine())) request();
    } else {
        startRoutine(GetInterstitialUrl(stored("InterstitialLink")));
    }
}

// --- the interstitial document and its pictures

engine::Routine FetchAdsData::GetInterstitialUrl(std::string url) {
    engine::HttpResult r;
    if (url.empty())
        r.error = noAddress();
    else
        r = co_await engine::Download(*this, url);

    if (!r.ok()) {
        Log::info("Interstitial ERROR:" + r.error + "   " + url);
        if (report_) report_->documents.push_back(FeedDocumentReport{"interstitial", url, std::nullopt, r.error});
        finish();
        co_return;
    }
    if (!takeDocument("interstitial", url, r)) {
        finish();
        co_return;
    }
    if (const std::string* v = ratingDictionary.find(IntCrossPromoFirst))
        store(CPF, *v, Stored::Flag, "interstitial");
    else
        Log::info("Interstitial No Key");
    if (const std::string* v = ratingDictionary.find(Repeat)) store(Repeat, *v, Stored::Flag, "interstitial");

    auto stop = [&](const std::string& why) {
        Log::errorf("{} the interstitial document {}: {}; no interstitial is read", kTag, url, why);
        failStep(why);
        finish();
    };
    const std::string* countText = ratingDictionary.find(NumberOfGames);
    if (!countText) {
        stop(fmt::format("it has no {} key", NumberOfGames));
        co_return;
    }
    const std::optional<int> count = decimal(*countText);
    if (!count || !boundProblem(Stored::Count, *countText).empty()) {
        stop(fmt::format("its {} is '{}', not a whole number", NumberOfGames, engine::excerpt(*countText)));
        co_return;
    }
    for (int i = 0; i < *count; ++i) {
        if (!ratingDictionary.contains(perGame(Category, i))) {
            stop(fmt::format("{} is {} but there is no {}{} key", NumberOfGames, *count, Category, i));
            co_return;
        }
    }
    store(NOIG, *countText, Stored::Count, "interstitial");
    myLocalCounter = 0;
    const std::string storedCount = stored(NOIG);
    const std::optional<int> total = decimal(storedCount);
    if (!total) {
        stop(fmt::format("{} reads back as '{}', not a whole number", NOIG, engine::excerpt(storedCount)));
        co_return;
    }
    cpLists().totalInterstitialLinks = *total;
    ReadAds();
}

void FetchAdsData::ReadAds() {
    const std::string wanted = nameOf(GameCategoriesList);
    for (;;) {
        const int n = myLocalCounter;
        // A position at or past the document's count is the end of the list:
        // a document that lists 0 games shows none, whatever keys it holds.
        if (n >= cpLists().totalInterstitialLinks) {
            cpLists().totalInterstitialLinks = static_cast<int>(cpLists().interstitialLinks.size());
            finish();
            return;
        }
        const std::string* game = ratingDictionary.find(perGame("Game", n));
        const std::string* category = ratingDictionary.find(perGame(Category, n));
        if (!game || !category) {
            // Reading ends here; the count stays the document's.
            const std::string why =
                fmt::format("{} is {} but there is no {}{} key; reading ends there", NumberOfGames,
                            cpLists().totalInterstitialLinks, game ? Category : std::string("Game"), n);
            Log::infof("{} interstitial: {}", kTag, why);
            noteGame("interstitial", n, game ? *game : std::string(), false, why);
            finish();
            return;
        }
        const bool portrait = engine().screen().portraitUpright();
        const std::string& pictureKey = portrait ? PortIntImage : landIntImage;
        const std::string* picture = ratingDictionary.find(perGame(pictureKey, n));
        const std::string* colour = ratingDictionary.find(perGame(BgColor, n));
        std::string reason;
        bool quiet = false;  // ordinary skips (installed, other category) are not faults of the feed
        if (!isPackageIdentifier(*game))
            reason =
                fmt::format("'{}' is not a package identifier (letters, digits, '.' and '_')", engine::excerpt(*game));
        else if (isInstalled(*game))
            reason = "installed on this device", quiet = true;
        else if (*category != wanted)
            reason = fmt::format("category '{}' is not '{}'", engine::excerpt(*category), wanted), quiet = true;
        else if (!colour)
            reason = fmt::format("no {}{} key", BgColor, n);
        else if (!picture)
            reason = fmt::format("no {}{} key, the picture for this screen ({})", pictureKey, n,
                                 portrait ? "upright portrait" : "not upright portrait");
        if (reason.empty() && cpLists().interstitialLinks.size() >= static_cast<size_t>(kMaxInterstitialGames)) {
            leaveOutFrom(n, fmt::format("{} games are kept already, the most a run keeps", kMaxInterstitialGames));
            return;
        }
        if (reason.empty()) {
            cpLists().interstitialPackages.push_back(*game);
            cpLists().bgColorsList.push_back(*colour);
            pendingInterstitial_ = n;
            startRoutine(GetImage(*picture));
            return;
        }
        if (!quiet) Log::infof("{} interstitial game {} is skipped: {}", kTag, n, reason);
        noteGame("interstitial", n, *game, false, reason);
        ++myLocalCounter;
    }
}

engine::Routine FetchAdsData::GetImage(std::string url) {
    const int n = pendingInterstitial_;
    const std::string package =
        cpLists().interstitialPackages.empty() ? std::string() : cpLists().interstitialPackages.back();
    const std::string colour = cpLists().bgColorsList.empty() ? std::string() : cpLists().bgColorsList.back();

    // The documents say nothing about the player; a picture is part of an ad,
    // and no ad loads before consent is on record.
    if (waitForConsent && !shell::consentOnRecord(engine())) {
        Log::infof("{} the interstitial pictures wait for consent", kTag);
        co_await engine::WaitUntil{[this] { return shell::consentOnRecord(engine()); }};
    }
    engine::PictureResult p;
    if (url.empty())
        p.error = noAddress();
    else
        p = co_await engine::DownloadPicture(*this, url, housePictureFit(engine()));

    auto& packages = cpLists().interstitialPackages;
    auto& colours = cpLists().bgColorsList;
    auto& pictures = cpLists().interstitialLinks;
    // The game's package and colour went in when it was accepted; the manager
    // may have dropped them since (the game got installed meanwhile).
    const bool stillPending =
        packages.size() == pictures.size() + 1 && colours.size() == packages.size() && packages.back() == package;
    if (!p.ok()) {
        Log::infof("{} interstitial game {} ({}) is skipped: {}", kTag, n, engine::excerpt(package), p.error);
        if (stillPending) {
            packages.pop_back();
            colours.pop_back();
        }
        noteGame("interstitial", n, package, false, "its picture: " + p.error, url);
    } else if (stillPending) {
        long kept = 0;
        for (const engine::PictureRef& q : pictures) kept += static_cast<long>(q->width) * q->height;
        const long more = static_cast<long>(p.picture->width) * p.picture->height;
        if (kept + more > kInterstitialPixelBudget) {
            packages.pop_back();
            colours.pop_back();
            leaveOutFrom(n,
                         fmt::format("game {}'s picture ({} x {} as kept) would bring the pictures kept to {} pixels, "
                                     "past the {} a run keeps",
                                     n, p.picture->width, p.picture->height, kept + more, kInterstitialPixelBudget));
            co_return;
        }
        pictures.push_back(std::move(p.picture));
        if (const std::function<void()>& request = HouseAdRequests::requestInterstitial(engine());
            pictures.size() == 1 && request)
            request();
        std::vector<std::string> warnings;
        std::string colourError;
        if (!hexToColor(colour, &colourError))
            warnings.push_back(
                fmt::format("{}{} '{}' is not a colour: {}", BgColor, n, engine::excerpt(colour), colourError));
        noteGame("interstitial", n, package, true, {}, url, std::move(warnings));
    } else {
        noteGame("interstitial", n, package, false, "removed by the house-ad manager while its picture downloaded",
                 url);
    }

    ++myLocalCounter;
    Log::info(fmt::format("{}Assigning Count check ", pictures.size()));
    if (myLocalCounter < cpLists().totalInterstitialLinks) {
        ReadAds();
    } else {
        cpLists().totalInterstitialLinks = static_cast<int>(pictures.size());
        finish();
    }
}

void FetchAdsData::leaveOutFrom(int n, const std::string& why) {
    const int last = cpLists().totalInterstitialLinks - 1;
    const std::string which =
        n >= last ? fmt::format("interstitial game {} is", n) : fmt::format("interstitial games {} to {} are", n, last);
    const std::string line = fmt::format("{} left out: {}", which, why);
    Log::infof("{} {}", kTag, line);
    noteGame("interstitial", n, {}, false, line);
    cpLists().totalInterstitialLinks = static_cast<int>(cpLists().interstitialLinks.size());
    finish();
}

}  // namespace ads
