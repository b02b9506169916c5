// The link monkey: a child tapping at random across the menu and the house-ad
// screens (buttons, the gate's keys among them, points and the back key) for
// 100,000 steps never opens a page. The run must have met the gate often and
// pressed its keys for that to mean anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "ads/cp_ads_manager.h"
#include "ads/custom_mediation_ads_manager.h"
#include "ads/house_ad_spots.h"
#include "ads/splash_ads_manager.h"
#include "monkey/link_monkey.h"
#include "monkey/recipe_monkey.h"
#include "support/game_scene_fixture.h"

namespace {

class LinkMonkey : public testsupport::GameSceneTest {
protected:
    LinkMonkey() { monkey::setUp(engine, testsupport::builtAssetsDir()); }
};

TEST_F(LinkMonkey, AHundredThousandRandomTapsOpenNoPage) {
    const monkey::LinkMonkeyResult r = monkey::playLinks(engine, 1);
    EXPECT_TRUE(r.opened.empty()) << r.summary();
    if (std::getenv("LINK_MONKEY_SUMMARY")) std::printf("%s\n", r.summary().c_str());
    EXPECT_EQ(r.steps, 100000);
    for (int seen : r.screensSeen) EXPECT_GT(seen, 10) << "every screen, many times: " << r.summary();
    EXPECT_GT(r.loadingScenes, 10) << r.summary();
    // Most of the time the gate rests after the monkey's wrong answers: that
    // is what keeps a child from trying its luck for ever.
    EXPECT_GT(r.gateAsked, 20) << "the monkey must reach the gate to prove anything: " << r.summary();
    EXPECT_GT(r.gateWrong, 10) << r.summary();
    EXPECT_GT(r.gateRested, 1000) << r.summary();
    EXPECT_GT(r.keyTapsAsking, 10) << r.summary();
}

}  // namespace
