/*
 * Carries an ad network's reports to the game's callbacks by posting one task for each to the
 * queue given to deliverThrough. The task owns its copy of the kind and error, because it runs
 * after the report function has returned. A report with no queue, no living network or no callback
 * set is dropped without a log line.
 */
#include "runtime/services/ad_network.h"

#include "core/outside_work.h"

namespace engine {

const char* adEventName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Error: return "error";
        case AdEventKind::Opened: return "opened";
        case AdEventKind::Closed: return "closed";
        case AdEventKind::Loaded: return "loaded";
        case AdEventKind::Clicked: return "clicked";
        case AdEventKind::Rewarded: return "rewarded";
    }
    return "unknown";
}

// Each report looks the callback up when it runs, on the main thread, so that
// the callbacks themselves are only ever touched there.
void AdNetwork::reportInitialisation(bool success, AdError error) {
    if (!queue_) return;
    // The weak reference keeps a waiting report from prolonging the network's life; once locked,
    // it holds the network until the callback returns.
    queue_->post([self = weak_from_this(), success, error = std::move(error)] {
        if (auto network = self.lock(); network && network->onInitialised_) network->onInitialised_(success, error);
    });
}

void AdNetwork::reportBannerEvent(AdEventKind kind, AdError error) {
    if (!queue_) return;
    queue_->post([self = weak_from_this(), kind, error = std::move(error)] {
        if (auto network = self.lock(); network && network->onBanner_) network->onBanner_(kind, error);
    });
}

void AdNetwork::reportInterstitialEvent(AdEventKind kind, AdError error) {
    if (!queue_) return;
    queue_->post([self = weak_from_this(), kind, error = std::move(error)] {
        if (auto network = self.lock(); network && network->onInterstitial_) network->onInterstitial_(kind, error);
    });
}

}  // namespace engine
