#include "ads/house_rotation.h"

#include <algorithm>

#include "ads/house_ad_lists.h"
#include "core/log.h"

namespace ads {

void HouseRotation::request() const {
    // A removal requests again: a loop in place of that recursion, bounded by
    // the entries, since each pass that goes round removes one.
    for (;;) {
        engine::Log::infof("{}{}", logText, count);
        if (count <= 0 || AppControllerAds::isNetworkBannerShowing) return;
        const int bound = std::min({count, static_cast<int>(packages.size()), static_cast<int>(links.size())});
        ++position;
        if (position >= bound) position = 0;
        if (bound <= 0) return;
        if (installed && installed(packages[position])) {
            erase(position);
            continue;
        }
        if (download) download(links[position]);
        return;
    }
}

bool HouseRotation::erase(int index) const {
    if (index >= 0 && index < static_cast<int>(links.size())) links.erase(links.begin() + index);
    if (index >= 0 && index < static_cast<int>(packages.size())) packages.erase(packages.begin() + index);
    count = static_cast<int>(links.size());
    if (count == 0) {
        if (hide) hide();
        return false;
    }
    return true;
}

void HouseRotation::remove(int index) const {
    erase(index);
    request();
}

bool HouseRotation::dropFailed(const std::string& url) const {
    const auto it = std::find(links.begin(), links.end(), url);
    if (it == links.end()) return false;
    const int index = static_cast<int>(it - links.begin());
    // The position stays where it was: the next request moves on past it.
    if (position >= index && position > -1) --position;
    remove(index);
    return true;
}

}  // namespace ads
