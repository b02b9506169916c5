#include "app/ad_network_setup.h"

#include <memory>
#include <string>

#include "app/command_line.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/testing/test_ad_overlay.h"
#include "runtime/testing/test_ad_network.h"

namespace app {

void installAdNetwork(engine::Engine& e, const Options& o) {
    const std::string choice = o.ads ? *o.ads : (o.headless ? "none" : e.services().app.adNetwork);
    if (choice != "test") {
        e.services().ads = std::make_shared<engine::NoAdNetwork>();
        e.services().ads->deliverThrough(e.outsideWorkShared());
        return;
    }
    engine::TestAdSettings settings;
    settings.initialisationFails = o.adsInitFails;
    if (o.adsFillRate) settings.fillRate = static_cast<float>(*o.adsFillRate);
    if (o.adsLoadSeconds) settings.loadSeconds = static_cast<float>(*o.adsLoadSeconds);
    auto network = std::make_shared<engine::TestAdNetwork>(settings);
    network->deliverThrough(e.outsideWorkShared());
    // On a phone a full-screen ad is a window over the game, which pauses it:
    // the same here, for as long as the test interstitial shows.
    network->onCovering = [&e](bool covering) { e.setApplicationPaused(covering); };
    e.services().ads = network;
    engine::TestAdOverlay::install(e, network);
    engine::Log::infof("ads: the desktop test network (fill {:.0f}%, loads in {:.1f} s{})", settings.fillRate * 100,
                       settings.loadSeconds, settings.initialisationFails ? ", told to fail initialising" : "");
}

}  // namespace app
