// The network banner shows at the top centre of every scene (320 x 50 dp at the
// screen's density). Nothing a child needs may lie under it: no button, no
// words, no title, and no object a child taps or drags. One table of scenes,
// with the panels each can show, over the phone, tall-phone and tablet screens
// and the play areas of three desktop windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/checkout_paths.h"
#include "runtime/engine.h"
#include "core/scene_object.h"
#include "runtime/screen.h"
#include "runtime/physics/collider.h"
#include "runtime/render/ui.h"
#include "runtime/services/settings_store.h"
#include "runtime/testing/test_ad_network.h"
#include "runtime/testing/harness.h"
#include "support/data_dir.h"
#include "tasks/task_model.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::SceneObject;
using engine::ScreenRect;

struct Case {
    const char* file;
    const char* panel;  ///< an object shown over the scene's first look, or null
};

const Case kCases[] = {
    {"splash.json", nullptr},
    {"splash.json", "ConsentPanel"},
    {"splash.json", "RateUsDialog"},
    {"home.json", nullptr},
    {"home.json", "SelectionPanel"},
    {"home.json", "ExitPanel"},
    {"home.json", "RateUsDialog"},
    {"home.json", "GatePanel"},
    {"loading.json", nullptr},
    {"bed_cake.json", nullptr},
    {"bed_cake.json", "Panel1"},
    {"bed_cake_finish.json", nullptr},
    {"bed_cake_finish.json", "ShapesPanel"},
    {"bed_cake_finish.json", "DecoPanel"},
    {"bed_cake_finish.json", "BedBackPanel"},
    {"bed_cake_finish.json", "NextBtn"},
    {"bed_cake_finish.json", "EatBanner"},
    {"bed_cake_finish.json", "EatAgainBtn"},
    {"sponge_cake.json", nullptr},
    {"sponge_cake.json", "Panel1"},
    {"sponge_cake_finish.json", nullptr},
    {"sponge_cake_finish.json", "Toppings"},
    {"sponge_cake_finish.json", "EatAgainBtn"},
    {"sponge_cake_finish.json", "GatePanel"},
};

/// Window sizes; the game's screen is the play area each holds (Screen::playArea).
const engine::PixelArea kWindows[] = {{0, 0, 720, 1280}, {0, 0, 1080, 2400}, {0, 0, 1536, 2048},
                                      {0, 0, 1200, 800}, {0, 0, 1920, 1080}, {0, 0, 800, 1280}};

/// Whether a child works the object: the game's controls and anything pressed,
/// dragged or tapped through its collider.
bool childUses(const SceneObject& o) {
    if (const auto* b = o.getComponent<engine::Button>(); b && b->isActiveAndEnabled()) return true;
    if (const auto* t = o.getComponent<engine::Text>(); t && t->isActiveAndEnabled()) return true;
    const auto* c = o.getComponent<engine::Collider>();
    if (!c || !c->isActiveAndEnabled()) return false;
    for (const auto& comp : o.components()) {
        const std::string& type = comp->typeName();
        if (comp->removed() || !comp->enabled()) continue;
        if (type.rfind("Drag", 0) == 0 || type == "MyButton" || type == "TapToEat") return true;
    }
    return false;
}

class BannerStrip : public testsupport::GameSceneTest {};

TEST_F(BannerStrip, NothingAChildNeedsLiesUnderTheBanner) {
    const std::string scenes = checkout::sourceDir() + "/assets/scenes/";
    testsupport::DataDir data;
    for (const engine::PixelArea& window : kWindows) {
        const engine::PixelArea play = engine::Screen::playArea(window.w, window.h);
        for (const Case& c : kCases) {
            const std::string where = std::string(c.file) + (c.panel ? std::string(" with ") + c.panel : "") + " at " +
                                      std::to_string(window.w) + "x" + std::to_string(window.h);
            SCOPED_TRACE(where);
            freshRun();
            engine.screen().width = play.w;
            engine.screen().height = play.h;
            engine.services().settings = std::make_shared<engine::FileSettingsStore>(data.path());
            // The scenes' own look; the consent panel is a case of its own.
            engine.services().settings->setInt("Accepted", 1);
            engine.loadSceneNow(scenes + c.file);
            if (c.panel) {
                SceneObject* panel = named(c.panel);
                if (!panel) {
                    ADD_FAILURE() << "no " << c.panel << " in " << where;
                    continue;
                }
                for (SceneObject* o = panel; o; o = o->parent()) o->setActive(true);
            }
            stepSeconds(1.5f);  // the first things have slid in, the panels have opened

            const engine::Screen& screen = engine.screen();
            const engine::TestAdLayout ad = engine::TestAdLayout::of(
                {static_cast<float>(screen.width), static_cast<float>(screen.height)}, screen.density());
            const ScreenRect banner{ad.bannerTopLeft.x, ad.bannerTopLeft.y, ad.bannerTopLeft.x + ad.bannerSize.x,
                                    ad.bannerTopLeft.y + ad.bannerSize.y};
            int looked = 0;
            auto look = [&](SceneObject& o, const char* how) {
                if (!o.activeInHierarchy() || !childUses(o)) return;
                const std::optional<ScreenRect> r = engine::screenRectOf(engine, o);
                if (!r) return;
                // A dim over the whole screen that closes its panel is still in reach
                // round the banner.
                if (r->x0 <= 0 && r->y0 <= 0 && r->x1 >= static_cast<float>(engine.screen().width) &&
                    r->y1 >= static_cast<float>(engine.screen().height))
                    return;
                ++looked;
                EXPECT_FALSE(r->overlaps(banner))
                    << o.name() << how << " in " << where << " lies at (" << r->x0 << ", " << r->y0 << ")-(" << r->x1
                    << ", " << r->y1 << "), under the banner (" << banner.x0 << ", " << banner.y0 << ")-(" << banner.x1
                    << ", " << banner.y1 << ")";
            };
            engine.forEachObject([&](SceneObject& o) { look(o, ""); }, false);
            // A recipe's steps wait outside the view and slide in along x to their
            // places in turn: each is looked at in its place, with what it carries.
            engine.forEachObject(
                [&](SceneObject& o) {
                    const auto* step = o.getComponent<tasks::MyActionType>();
                    if (!step || !o.activeInHierarchy()) return;
                    const engine::Vec3 was = o.localPosition();
                    o.setLocalPosition({step->scenePos, was.y, was.z});
                    std::function<void(SceneObject&)> walk = [&](SceneObject& x) {
                        look(x, " (in its place)");
                        for (SceneObject* child : x.children()) walk(*child);
                    };
                    walk(o);
                    o.setLocalPosition(was);
                },
                false);
            EXPECT_GT(looked, 0) << "nothing was looked at in " << where;
            // A panel of an object that outlives its scene (the grown-ups' gate) is closed again.
            if (c.panel)
                if (SceneObject* panel = named(c.panel)) panel->setActive(false);
        }
    }
}

TEST(BannerDensity, FollowsTheShapeOfTheScreen) {
    struct Row {
        int w, h;
        float density;
    };
    const Row rows[] = {{720, 1280, 2.0f},  {1080, 2400, 3.0f},   {1080, 1920, 3.0f}, {1536, 2048, 2.0f},
                        {2048, 1536, 2.0f}, {800, 1280, 1.3333f}, {1200, 1920, 2.0f}, {0, 0, 1.0f}};
    for (const Row& r : rows) EXPECT_NEAR(engine::Screen::densityOf(r.w, r.h), r.density, 1e-3f) << r.w << "x" << r.h;
    engine::Screen phone;
    phone.reportedDensity = 2.75f;  // what a phone says wins over the guess
    EXPECT_FLOAT_EQ(phone.density(), 2.75f);
    const engine::TestAdLayout l = engine::TestAdLayout::of({1536, 2048}, 2.0f);
    EXPECT_FLOAT_EQ(l.bannerSize.x, 640);
    EXPECT_FLOAT_EQ(l.bannerSize.y, 100);
    EXPECT_FLOAT_EQ(l.bannerTopLeft.x, 448);
    EXPECT_FLOAT_EQ(l.bannerTopLeft.y, 0);
    EXPECT_FLOAT_EQ(engine::TestAdLayout::of({300, 500}, 2.0f).bannerSize.x, 300) << "never wider than the screen";
}

}  // namespace
