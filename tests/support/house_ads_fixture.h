// A house-ad manager built in code with the views its scene data gives it
// (child 1 the banner, child 2 the interstitial with its picture as child 0),
// over a settings store (consent on record), a recording URL opener and an
// installed-app list of the test's own, beside the run's grown-ups' gate (the
// house-ad state is the test's own run, fresh with its engine).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/cp_ads_manager.h"
#include "ads/house_ad_spots.h"
#include "ads/splash_ads_manager.h"
#include "runtime/render/image.h"
#include "runtime/services/installed_apps.h"
#include "runtime/services/settings_store.h"
#include "runtime/services/url_opener.h"
#include "support/data_dir.h"
#include "support/gate_answers.h"
#include "support/engine_fixture.h"

namespace testsupport {

class HouseAdsTest : public EngineTest {
protected:
    HouseAdsTest() {
        engine.services().settings = settings;
        engine.services().urls = urls;
        engine.services().installedApps = installed;
        settings->setInt("Accepted", 1);  // a grown-up has accepted the consent panel
        placeGate(engine);
    }

    /// Starts the house ads' part of the run afresh (the gate and the rest stay).
    void resetHouseAds() { run().houseAds = {}; }
    /// The run's house-ad lists.
    game::CpAdLists& cpLists() { return run().houseAds.cpAdLists; }

    ads::CP_AdsManager* placeManager(const char* name = "HouseAds") {
        engine::SceneObject* root = engine.createObject(name);
        engine.createObject("RateUsDialog", root)->setActive(false);
        engine.createObject("HouseBanner", root)->setActive(false);
        engine::SceneObject* view = engine.createObject("HouseInterstitial", root);
        view->addComponent<engine::Image>();
        engine.createObject("InterstitialPicture", view)->addComponent<engine::Image>();
        view->setActive(false);
        auto* m = root->addComponent<ads::CP_AdsManager>();
        m->rateUsDB = root->child(0);
        return m;
    }

    /// Interstitial entries as the feed leaves them once every picture has arrived.
    void fillInterstitials(const std::vector<std::string>& packages, const std::vector<std::string>& colours = {}) {
        for (size_t i = 0; i < packages.size(); ++i) {
            cpLists().interstitialPackages.push_back(packages[i]);
            cpLists().bgColorsList.push_back(i < colours.size() ? colours[i] : "#ffcc00");
            cpLists().interstitialLinks.push_back(engine::solidPicture(4, 6, 0x10203000u + static_cast<unsigned>(i)));
        }
        cpLists().totalInterstitialLinks = static_cast<int>(packages.size());
    }

    engine::SceneObject* interstitialView() { return engine.findAll("HouseInterstitial").front(); }
    engine::SceneObject* bannerView() { return engine.findAll("HouseBanner").front(); }
    engine::Image* shownPicture() {
        return engine.findAll("InterstitialPicture").front()->getComponent<engine::Image>();
    }
    /// The entry whose picture the view shows, or -1 when it is closed.
    int shownEntry(const std::vector<engine::PictureRef>& pictures) {
        if (!interstitialView()->activeSelf()) return -1;
        for (size_t i = 0; i < pictures.size(); ++i)
            if (shownPicture()->picture == pictures[i]) return static_cast<int>(i);
        return -2;
    }

    DataDir data;
    std::shared_ptr<engine::FileSettingsStore> settings = std::make_shared<engine::FileSettingsStore>(data.path());
    std::shared_ptr<engine::RecordingUrlOpener> urls = std::make_shared<engine::RecordingUrlOpener>();
    std::shared_ptr<engine::DesktopInstalledApps> installed =
        std::make_shared<engine::DesktopInstalledApps>(data.path());
};

}  // namespace testsupport
