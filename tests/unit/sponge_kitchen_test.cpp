// The sponge kitchen as a child first meets it: a pointing hand at every step,
// fingertips that land where the child must act, controls that click, a way
// home, and pictures that lie the right way over one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/checkout_paths.h"
#include "runtime/engine.h"
#include "core/scene_object.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "runtime/tween/tween_engine.h"
#include "shell/scene_flow.h"
#include "support/game_scene_fixture.h"
#include "tasks/task_model.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using tasks::ActionTypes;
using tasks::MyActionType;

/// The object's descendants, depth first, in the order a canvas draws them.
void descendants(SceneObject& o, std::vector<SceneObject*>& out) {
    for (SceneObject* c : o.children()) {
        out.push_back(c);
        descendants(*c, out);
    }
}

class SpongeKitchen : public testsupport::GameSceneTest {
protected:
    SpongeKitchen() {
        engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
        engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/sponge_cake.json");
        step();
    }

    tasks::SpongeSceneManager& sequencer() { return *tasks::SpongeSceneManager::instance(engine).get(); }

    /// Every sub-task object of the recipe, in order.
    std::vector<MyActionType*> recipeObjects() {
        std::vector<MyActionType*> out;
        for (const auto& task : sequencer().SpongeSceneTasks)
            for (const auto& o : task.subTaskObjects)
                if (MyActionType* a = o.get()) out.push_back(a);
        return out;
    }

    /// Lays the kitchen out as the child sees it at each step: both panels shown,
    /// every object at the place it slides to, the mixer over the bowl.
    void layOut() {
        for (const auto& task : sequencer().SpongeSceneTasks)
            if (SceneObject* panel = task.panel.get()) panel->setActive(true);
        for (MyActionType* a : recipeObjects()) {
            SceneObject& o = a->object();
            engine.tweens().kill(o);
            if (a->actionTypes != ActionTypes::spoone && a->actionTypes != ActionTypes::none &&
                a->actionTypes != ActionTypes::click) {
                const auto p = o.localPosition();
                o.setLocalPosition({a->scenePos, p.y, p.z});
            }
        }
        named("MixerMachine")->setActive(true);
    }

    /// The objects a child acts on: the recipe's dragged, spooned and tapped
    /// objects (a group's draggable members standing for the group) and the mixer.
    std::vector<SceneObject*> actedOn() {
        std::vector<SceneObject*> out;
        for (MyActionType* a : recipeObjects()) {
            const ActionTypes t = a->actionTypes;
            if (t != ActionTypes::collision && t != ActionTypes::spoone && t != ActionTypes::move_Click) continue;
            SceneObject& o = a->object();
            if (o.getComponent<engine::Collider>() || o.getComponent<engine::Button>()) {
                out.push_back(&o);
                continue;
            }
            for (SceneObject* member : o.children())
                if (member->getComponent<engine::Collider>()) out.push_back(member);
        }
        out.push_back(named("MixerMachine"));
        return out;
    }

    static SceneObject* ownHint(SceneObject& o) {
        for (SceneObject* c : o.children())
            if (c->name() == "Hint") return c;
        return nullptr;
    }
    static SceneObject* fingertip(SceneObject& hint) {
        std::vector<SceneObject*> all;
        descendants(hint, all);
        for (SceneObject* d : all)
            if (d->name() == "Fingertip") return d;
        return nullptr;
    }
};

/// Whether a world point lies on an object's collider, or else on its interface box.
bool lands(const SceneObject& o, Vec2 world) {
    const Vec2 local = o.worldMatrix().inverse().apply(world);
    if (const auto* box = o.getComponent<engine::BoxCollider>())
        return std::abs(local.x - box->offset.x) <= box->size.x / 2 &&
               std::abs(local.y - box->offset.y) <= box->size.y / 2;
    if (const auto* image = o.getComponent<engine::Image>())
        return std::abs(local.x) <= image->size.x / 2 && std::abs(local.y) <= image->size.y / 2;
    return false;
}

TEST_F(SpongeKitchen, EveryStepAChildTakesHasAHandThatGoesWhereTheStepIsTaken) {
    layOut();
    // What each hand must touch, in order: the object itself, then (for a drag)
    // one of the targets that take it; the sugar spoon goes through its box.
    std::map<SceneObject*, std::vector<std::vector<SceneObject*>>> route;
    for (SceneObject* o : actedOn()) {
        SCOPED_TRACE(o->name());
        ASSERT_NE(ownHint(*o), nullptr) << "no pointing hand on " << o->name();
        ASSERT_NE(fingertip(*ownHint(*o)), nullptr);
        route[o].push_back({o});
        if (o->name() == "Sugar_Spon") route[o].push_back({named("SugarBox")});
        const auto* action = o->getComponent<MyActionType>();
        if (action && action->actionTypes == ActionTypes::collision) {
            std::vector<SceneObject*> targets;
            for (const auto& t : action->targets)
                if (SceneObject* target = t.get()) targets.push_back(target);
            ASSERT_FALSE(targets.empty()) << "a dragged object names its targets";
            route[o].push_back(targets);
        }
    }
    ASSERT_GE(route.size(), 17u) << "card, flour, two eggs, salt, spoon, stirrer, vanilla, soda, yolks, whites, "
                                    "beater, star, batter, tin, cake, knife and the mixer";

    std::map<SceneObject*, size_t> reached;
    for (int frame = 0; frame < 5 * 60; ++frame) {
        step();
        for (auto& [o, stops] : route) {
            size_t& next = reached[o];
            if (next == stops.size()) continue;
            SceneObject* tip = fingertip(*ownHint(*o));
            if (std::any_of(stops[next].begin(), stops[next].end(),
                            [&](SceneObject* s) { return lands(*s, tip->position().xy()); }))
                ++next;
        }
    }
    for (auto& [o, stops] : route)
        EXPECT_EQ(reached[o], stops.size())
            << o->name() << "'s hand stops short after " << reached[o] << " of " << stops.size() << " places";
}

TEST_F(SpongeKitchen, TheOvensHintsTapTheDoorAndTheDialsThemselves) {
    layOut();
    const struct {
        const char* hint;
        const char* control;
    } cases[] = {{"HintDoor", "DoorOpen"}, {"HintTimer", "TimerDial"}, {"HintHeat", "TempDial"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        SceneObject* hint = named(c.hint);
        SceneObject* control = named(c.control);
        ASSERT_TRUE(hint && control);
        SceneObject* tip = fingertip(*hint);
        ASSERT_NE(tip, nullptr);
        hint->setActive(true);
        const auto* image = control->getComponent<engine::Image>();
        const float radius = image->size.x / 2 * control->lossyScale().x;
        for (int frame = 0; frame < 60; ++frame) {  // a whole tap and then some
            step();
            if (std::string(c.control) == "DoorOpen") {
                EXPECT_TRUE(lands(*control, tip->position().xy())) << "frame " << frame;
            } else {
                const Vec2 d = tip->position().xy() - control->position().xy();
                EXPECT_LT(std::hypot(d.x, d.y), radius) << "the fingertip leaves the dial at frame " << frame;
            }
        }
        hint->setActive(false);
    }
}

TEST_F(SpongeKitchen, TheCardTheStarAndHomeClickAndHomeLeavesThroughTheLoadingScene) {
    for (const char* name : {"RecipeCard", "DoneStar", "HomeBtn"}) {
        SCOPED_TRACE(name);
        SceneObject* o = named(name);
        ASSERT_NE(o, nullptr);
        auto* button = o->getComponent<engine::Button>();
        ASSERT_NE(button, nullptr);
        const size_t before = rec->playsOf("Click").size();
        button->setInteractable(true);
        button->Click();
        EXPECT_EQ(rec->playsOf("Click").size(), before + 1);
    }
    step(2);
    EXPECT_EQ(engine.currentSceneIndex(), 1) << "home goes through the loading scene";
    EXPECT_EQ(shell::LoadingScreen::_sceneIndex(engine), 0) << "to the menu";
}

std::vector<SceneObject*> drawnInOrder(SceneObject& root) {
    std::vector<SceneObject*> out;
    descendants(root, out);
    return out;
}

TEST_F(SpongeKitchen, PicturesLieTheRightWayOverOneAnother) {
    // The sugar on the spoon is drawn over the spoon.
    SceneObject* kitchen = named("Kitchen");
    const auto order = drawnInOrder(*kitchen);
    auto drawnAt = [&](const std::string& sprite) {
        for (size_t i = 0; i < order.size(); ++i)
            if (const auto* image = order[i]->getComponent<engine::Image>();
                image && image->sprite.path.ends_with(sprite))
                return static_cast<long>(i);
        ADD_FAILURE() << "nothing draws " << sprite;
        return -1L;
    };
    EXPECT_GT(drawnAt("spoon_load.svg"), drawnAt("sugar_spoon.svg"));

    // The egg-white foam, which the mixer leaves shown, lies wholly under the mixed batter.
    const SceneObject* foam = named("WhiteLayer");
    const SceneObject* batter = named("MixBatter");
    const auto* f = foam->getComponent<engine::Image>();
    const auto* b = batter->getComponent<engine::Image>();
    EXPECT_GT(drawnAt("batter_mix_1.svg"), drawnAt("egg_white_foam.svg"));
    const Vec2 fp = foam->localPosition().xy(), bp = batter->localPosition().xy();
    EXPECT_LE(fp.y + f->size.y / 2, bp.y + b->size.y / 2) << "its top peeks out";
    EXPECT_GE(fp.y - f->size.y / 2, bp.y - b->size.y / 2);
    EXPECT_LE(std::abs(fp.x) + f->size.x / 2, b->size.x / 2);

    // The open oven door waits for the tin unclickable, the closed one is never
    // clicked, the dials wait their turn, and the card and the star slide in
    // before they take a tap, but they are drawn whole: their pictures are not
    // the ones a not-yet-clickable control fades.
    for (const char* sprite : {"oven_door_open.svg", "oven_door_closed.svg", "dial_timer.svg", "dial_heat.svg",
                               "recipe_card.svg", "done_star.svg"}) {
        int shown = 0;
        for (SceneObject* o : order) {
            const auto* image = o->getComponent<engine::Image>();
            if (!image || !image->sprite.path.ends_with(sprite) || image->color.a == 0) continue;
            ++shown;
            const auto* button = o->getComponent<engine::Button>();
            EXPECT_TRUE(!button || button->interactable) << o->name() << " is drawn faded";
        }
        EXPECT_EQ(shown, 1) << sprite;
    }
}

}  // namespace
