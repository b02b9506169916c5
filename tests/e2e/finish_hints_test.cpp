// The pointing hand of the two finishing scenes, walked step by step as a child
// who waits: at each step the hand shows after the wait, on the thing to use;
// a press elsewhere (or the piping bag put down early) hides it at once and it
// comes back after the same wait; doing the step hides it for good. All along,
// the hand only ever points at something a press would reach, from its own
// spot, and takes no press itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "finish/bed_shape_handler.h"
#include "finish/finish_hints.h"
#include "finish/tween_helpers.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "support/checkout_paths.h"
#include "support/game_scene_fixture.h"
#include "support/run_app.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using finish::FinishHints;

struct Step {
    const char* what;
    std::string reach;  ///< play script to the step (quick moves: no hand shows on the way)
    const char* hand;
    std::vector<const char*> targets;  ///< the hand points at one of these
    std::string wrong;                 ///< a wrong move; empty: a tap beside everything
    std::string act;                   ///< the right move
};

class FinishHintsTest : public testsupport::GameSceneTest {
protected:
    void open(const char* scene, int index) {
        finish::TweenMoveHelper::playTweenForOnce(engine) = false;
        engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/" + scene, index);
        step(2);
        hints = named("Hints")->getComponent<FinishHints>();
        ASSERT_TRUE(hints);
        // Every frame: a hand that shows stands on what it points at, which would take a press there.
        harness.setFrameHook([this] {
            if (!hints->shown()) return true;
            SceneObject* at = hints->pointedAt();
            ++framesShown;
            if (!FinishHints::takesPressNow(engine, *at))
                ADD_FAILURE() << "points at " << at->name() << ", not usable now";
            const SceneObject* hand = hints->shown()->hint.get();
            const Vec2 tip = engine::uiToScreen(*hand, *engine::canvasOf(*hand), engine.screen()).apply({0, 0});
            const Vec2 aim = *FinishHints::pressPoint(engine, *at);
            if ((tip - aim).length() > 1.5f) ADD_FAILURE() << hand->name() << " beside " << at->name();
            if (tip.y < 100) ADD_FAILURE() << hand->name() << " in the top strip";  // kept free for a banner
            return true;
        });
    }

    void play(const std::string& script, const char* what) {
        if (script.empty()) return;
        const auto error = app::runPlayScript(app::parsePlayScript(script, what), engine, harness);
        ASSERT_FALSE(error) << what << ": " << *error;
    }

    const char* shownHand() const { return hints->shown() ? hints->shown()->hint->name().c_str() : ""; }

    bool waitForHand(float seconds) {
        return harness.stepUntil([&] { return hints->shown() != nullptr; }, seconds);
    }

    void expectOn(const Step& s) {
        ASSERT_TRUE(hints->shown());
        EXPECT_STREQ(shownHand(), s.hand);
        const std::string at = hints->pointedAt()->name();
        EXPECT_TRUE(std::any_of(s.targets.begin(), s.targets.end(), [&](const char* t) { return at == t; })) << at;
    }

    /// The whole walk: each step's hand, its wrong move and its act.
    void walk(const std::vector<Step>& steps, Vec2 beside) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            play(s.reach, s.what);
            ASSERT_TRUE(waitForHand(8)) << "no hand";
            expectOn(s);
            // Nothing of the hand takes a press.
            std::function<void(const SceneObject&)> noPress = [&](const SceneObject& o) {
                EXPECT_FALSE(o.getComponent<engine::Collider>()) << o.name();
                if (const auto* i = o.getComponent<engine::Image>()) {
                    EXPECT_FALSE(i->raycastTarget) << o.name();
                }
                for (const SceneObject* c : o.children()) noPress(*c);
            };
            noPress(*hints->shown()->hint.get());

            // A finger going down anywhere hides it at once.
            harness.press(beside);
            step();
            EXPECT_FALSE(hints->shown()) << "still shown under a finger";
            harness.release();
            step();
            play(s.wrong, s.what);
            // The wait starts again: hidden for nearly the wait, then back.
            stepSeconds(hints->waitSeconds - 0.15f);
            EXPECT_FALSE(hints->shown()) << "back before the wait";
            ASSERT_TRUE(waitForHand(hints->waitSeconds + 1.5f)) << "not back after a wrong move";
            expectOn(s);

            // The right move, made while the hand shows (so it lies over nothing), ends it.
            play(s.act, s.what);
            const FinishHint* after = hints->shown();
            EXPECT_TRUE(!after || after->hint->name() != s.hand || hints->pointedAt()->name() != s.targets.front())
                << "stayed after its step";
        }
        EXPECT_GT(framesShown, 0);
        EXPECT_FALSE(engine::Log::contains("", engine::LogLevel::Error));
    }
    using FinishHint = finish::FinishHint;

    FinishHints* hints = nullptr;
    int framesShown = 0;
};

const std::string kPipe1 = "drag PipingBag1 to -1.45,0.4 to 1.45,0.4 to 0,0.35 over 2.6\n";
const std::string kPipe2 = "drag PipingBag2 to -1.35,1.05 to 1.35,1.05 to 0,1.0 over 2.6\n";
const std::string kFiveSpongeBites = "tap 0,0.2\ntap -1.2,-0.6\ntap 1.1,0.2\ntap -0.4,-1.3\ntap 0.9,-1.0\n";

TEST_F(FinishHintsTest, SpongeCakeEveryStepFromTheFirstBagToEatingAgain) {
    open("sponge_cake_finish.json", 5);
    const std::vector<Step> steps = {
        {"the first bag", "", "HintBag1", {"PipingBag1"}, "drag PipingBag1 to -1.45,0.4 over 0.6\n", kPipe1},
        {"the second bag", "", "HintBag2", {"PipingBag2"}, "drag PipingBag2 to -1.35,1.05 over 0.6\n", kPipe2},
        {"the main buttons",
         "",
         "HintTap",
         {"CreamBtn", "FruitBtn", "CentreBtn", "SprinklesBtn"},
         "",
         "tap CreamBtn\n"},
        {"an open grid",
         "",
         "HintTap",
         {"Topping0_0", "Topping0_1", "Topping0_2", "Topping0_3"},
         "",
         "tap Topping0_2\ntap FruitBtn\ntap Topping1_0\ntap CentreBtn\ntap Topping2_0\ntap SprinklesBtn\ntap "
         "Topping3_0\n"},
        {"the next button", "", "HintTap", {"NextBtn"}, "", "tap NextBtn\n"},
        {"the first bite", "", "HintTap", {"BiteSurface"}, "", kFiveSpongeBites},
        {"after eating", "", "HintTap", {"EatAgainBtn", "ReplayBtn"}, "", "tap EatAgainBtn\n"},
        {"the first bite again", "", "HintTap", {"BiteSurface"}, "", "tap 0,0.2\n"},
    };
    walk(steps, {-2.6f, 1.6f});  // the wall beside the cake
}

TEST_F(FinishHintsTest, BedCakeEveryStepFromTheFirstCutToEatingAgain) {
    engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
    open("bed_cake_finish.json", 3);
    const std::string rolled =
        "wait 2.3\nhold RollingPin 1.2 to 0.9,-1.3\nwait 0.3\nhold RollingPin 2.2 to -0.9,-1.0\n";
    const std::string decorated =
        "tap Texture_dots\ntap Texture_stars\ntap GridNextBtn\ntap BlanketBtn\ntap Colour_2\ntap GridNextBtn\n"
        "tap Texture_stripes\ntap GridNextBtn\ntap BedBackBtn\ntap Colour_4\ntap GridNextBtn\ntap Texture_hearts\n";
    const std::vector<Step> steps = {
        {"the first cut",
         rolled,
         "HintCut_square",
         {"Knife"},
         "drag Knife to 2.4,1.2 over 0.5\n",
         "drag Knife to Dow over 0.6\n"},
        {"the shapes",
         "",
         "HintTapMain",
         {"Shape_heart", "Shape_star", "Shape_cloud", "Shape_moon", "Shape_flower"},
         "",
         "tap Shape_star\n"},
        {"the star's cut", "", "HintCut_star", {"Knife"}, "", "drag Knife to DowFinal over 0.6\n"},
        {"the bed backs", "", "HintTapMain", {"Back_arch", "Back_scallop", "Back_crown"}, "", "tap Back_scallop\n"},
        {"the bed back's cut", "", "HintCut_scallop", {"Knife"}, "", "drag Knife to DowBedSide_2 over 0.6\n"},
        {"what to decorate", "", "HintTapDeco", {"PillowBtn", "BlanketBtn", "BedBackBtn"}, "", "tap PillowBtn\n"},
        {"a colour",
         "",
         "HintTapDeco",
         {"Colour_0", "Colour_1", "Colour_2", "Colour_3", "Colour_4"},
         "",
         "tap Colour_1\n"},
        {"on to the textures", "", "HintTapDeco", {"GridNextBtn"}, "", "tap GridNextBtn\n"},
        {"a texture",
         "",
         "HintTapDeco",
         {"Texture_stripes", "Texture_dots", "Texture_stars", "Texture_hearts"},
         "",
         decorated},
        {"the eat button", "", "HintTapDeco", {"NextBtn"}, "", "tap NextBtn\n"},
        {"the first bite",
         "",
         "HintTapDeco",
         {"BiteSurface"},
         "",
         "tap -0.8,1.8\ntap 0.9,1.6\ntap 0,0.4\ntap -1.4,-0.2\ntap 1.5,0.0\n"},
        {"after eating", "", "HintTapDeco", {"EatAgainBtn", "ReplayBtn"}, "", "tap EatAgainBtn\n"},
    };
    walk(steps, {-3.0f, 3.0f});  // the wall by the window
}

// The scripted runs of a child who waits at every step (the screenshots' runs):
// each hand in its turn, and on to the recipe again.
TEST(FinishHints, ScriptedRunsOfAChildWhoWaitsReachTheRecipeAgain) {
    const struct {
        const char* args;
        std::vector<const char*> hands;
    } runs[] = {
        {"--scene 5 --play tests/play/sponge_finish_waiting.play --until-scene 4",
         {"Hint HintBag1 on PipingBag1", "Hint HintBag1 on PipingBag1", "Hint HintBag2 on PipingBag2",
          "Hint HintTap on CreamBtn", "Hint HintTap on Topping0_0", "Hint HintTap on NextBtn",
          "Hint HintTap on BiteSurface", "Hint HintTap on BiteSurface", "Hint HintTap on EatAgainBtn",
          "Hint HintTap on BiteSurface", "Hint HintTap on EatAgainBtn", "Scene opened: 4.SpongeCake"}},
        {"--scene 3 --play tests/play/bed_finish_waiting.play --until-scene 2",
         {"Hint HintCut_square on Knife", "Hint HintCut_square on Knife", "Hint HintTapMain on Shape_heart",
          "Hint HintCut_star on Knife", "Hint HintTapMain on Back_arch", "Hint HintCut_scallop on Knife",
          "Hint HintTapDeco on PillowBtn", "Hint HintTapDeco on Colour_0", "Hint HintTapDeco on GridNextBtn",
          "Hint HintTapDeco on Texture_stripes", "Hint HintTapDeco on NextBtn", "Hint HintTapDeco on BiteSurface",
          "Hint HintTapDeco on EatAgainBtn", "Scene opened: 2.BedCake"}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.args);
        const auto r = testsupport::runApp(std::string("--headless --seed 3 ") + run.args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        size_t from = 0;
        for (const char* line : run.hands) {
            from = r.output.find(line, from);
            ASSERT_NE(from, std::string::npos) << line << "\n" << r.output;
            ++from;
        }
        EXPECT_FALSE(r.says("[error]")) << r.output;
    }
}

}  // namespace
