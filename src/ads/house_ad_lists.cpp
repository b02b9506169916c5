#include "ads/house_ad_lists.h"

namespace ads {

std::vector<std::string> CpAdLists::interstitialPackages;
std::vector<std::string> CpAdLists::bgColorsList;
std::vector<engine::PictureRef> CpAdLists::interstitalLinks;
int CpAdLists::totalInterstitialLinks = 0;
std::vector<std::string> CpAdLists::bannerPackages;
std::vector<std::string> CpAdLists::bannerLinks;
int CpAdLists::totalBannerLinks = 0;
std::vector<std::string> CpAdLists::splashPackages;
std::vector<std::string> CpAdLists::splashLinks;
int CpAdLists::totalSplashLinks = 0;

void CpAdLists::clearAll() {
    interstitialPackages.clear();
    bgColorsList.clear();
    interstitalLinks.clear();
    totalInterstitialLinks = 0;
    bannerPackages.clear();
    bannerLinks.clear();
    totalBannerLinks = 0;
}

std::vector<std::string> SplashAdLists::splashPackages;
std::vector<std::string> SplashAdLists::splashLinks;
int SplashAdLists::totalSplashLinks = 0;

void SplashAdLists::clearAll() {
    splashPackages.clear();
    splashLinks.clear();
    totalSplashLinks = 0;
}

}  // namespace ads
