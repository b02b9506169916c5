// The bed-cake finishing scene itself, played through for each dough shape and
// bed back: the decorated bed must show the chosen shape, colours and textures.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/checkout_paths.h"
#include "app/play_script.h"
#include "finish/bed_shape_handler.h"
#include "runtime/render/sprite_renderer.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::MaskInteraction;
using engine::SpriteRenderer;
using finish::BedShapeHandler;

struct Choice {
    const char* shape;
    const char* back;
    int backIndex;
    const char* pillowColour;  // colour button indexes match art.COLOURS
    int pillowColourIndex;
    const char* blanketColour;
    int blanketColourIndex;
    const char* backColour;
    int backColourIndex;
    const char* pillowFirstTexture;
    const char* pillowTexture;  // the one that stays
    const char* blanketTexture;
    const char* backTexture;
};

const Choice kChoices[] = {
    {"heart", "arch", 0, "pink", 0, "blue", 1, "yellow", 2, "stripes", "dots", "stars", "hearts"},
    {"star", "scallop", 1, "blue", 1, "green", 3, "lilac", 4, "hearts", "stars", "dots", "stripes"},
    {"cloud", "crown", 2, "yellow", 2, "pink", 0, "green", 3, "dots", "hearts", "stripes", "stars"},
    {"moon", "arch", 0, "green", 3, "lilac", 4, "pink", 0, "stars", "stripes", "hearts", "dots"},
    {"flower", "scallop", 1, "lilac", 4, "yellow", 2, "blue", 1, "stripes", "hearts", "dots", "stars"},
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.shape << " dough, " << c.back << " bed back"; }

const std::string kSprites = "sprites/bedfinish/";

class BedFinishSceneTest : public testsupport::GameSceneTest, public ::testing::WithParamInterface<Choice> {
protected:
    BedFinishSceneTest() { engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/bed_cake_finish.json", 3); }

    void play(const std::string& script) {
        const auto error = app::runPlayScript(app::parsePlayScript(script, "choice"), engine, harness);
        ASSERT_FALSE(error) << *error;
    }
    std::string spriteOf(const std::string& name) { return named(name)->getComponent<SpriteRenderer>()->sprite.path; }
    bool cutByBites(const std::string& name) {
        return named(name)->getComponent<SpriteRenderer>()->maskInteraction == MaskInteraction::VisibleOutsideMask;
    }
};

TEST_P(BedFinishSceneTest, TheDecoratedBedShowsTheChosenShapeColoursAndTextures) {
    const Choice& c = GetParam();
    const std::string side = "DowBedSide_" + std::to_string(c.backIndex + 1);
    play(
        "wait 2.3\nhold RollingPin 3.4 to 0.9,-1.3\nwait 2.3\ndrag Knife to Dow over 0.6\nwait 3.4\n"
        "tap Shape_" +
        std::string(c.shape) +
        "\nwait 1.2\ndrag Knife to DowFinal over 0.6\nwait 4.4\n"
        "tap Back_" +
        c.back + "\nwait 2.7\ndrag Knife to " + side + " over 0.6\nwait 6.2\n");
    ASSERT_TRUE(named("DecoPanel")->activeInHierarchy());
    EXPECT_EQ(spriteOf("Pillow_1"), kSprites + "pillow_white_" + c.shape + ".svg");
    EXPECT_EQ(spriteOf("Pillow_2"), kSprites + "pillow_white_" + c.shape + ".svg");
    for (int i = 0; i < 3; ++i) {
        const std::string back = "BedBack_" + std::to_string(i + 1);
        EXPECT_EQ(named(back)->activeSelf(), i == c.backIndex) << back;
    }

    auto item = [](const char* button, int colour, std::vector<const char*> textures) {
        std::string s = std::string("tap ") + button + "\nwait 0.3\ntap Colour_" + std::to_string(colour) +
                        "\nwait 0.3\ntap GridNextBtn\nwait 0.3\n";
        for (const char* t : textures) s += std::string("tap Texture_") + t + "\nwait 0.3\n";
        return s + "tap GridNextBtn\nwait 0.3\n";
    };
    play(item("PillowBtn", c.pillowColourIndex, {c.pillowFirstTexture, c.pillowTexture}) +
         item("BlanketBtn", c.blanketColourIndex, {c.blanketTexture}) +
         item("BedBackBtn", c.backColourIndex, {c.backTexture}) + "tap NextBtn\nwait 0.3\n");

    const std::string pillow = kSprites + "pillow_" + c.shape + "_" + c.pillowTexture + "_" + c.pillowColour + ".svg";
    EXPECT_EQ(spriteOf("Pillow_1"), pillow);
    EXPECT_EQ(spriteOf("Pillow_2"), pillow);
    EXPECT_EQ(spriteOf("Blanket"), kSprites + "blanket_" + c.blanketTexture + "_" + c.blanketColour + ".svg");
    const std::string back = kSprites + "back_" + c.back + "_" + c.backTexture + "_" + c.backColour + ".svg";
    const std::string n = std::to_string(c.backIndex + 1);
    EXPECT_EQ(spriteOf("BedBack_" + n), back);
    EXPECT_EQ(spriteOf("FootBoard_" + n), back);

    EXPECT_TRUE(named("BiteSurface")->activeInHierarchy());
    // eating covers the selection buttons it has turned off, so that none seems to be there for a child's tap
    EXPECT_FALSE(harness.tap("BedBackBtn"));
    EXPECT_NE(harness.lastError().find("'EatingTray' lies over 'BedBackBtn'"), std::string::npos)
        << harness.lastError();
    for (const std::string& part :
         std::vector<std::string>{"Pillow_1", "Pillow_2", "Blanket", "BedBase", "BedBack_" + n, "FootBoard_" + n})
        EXPECT_TRUE(cutByBites(part)) << part;
}

// Leaving the table by its home button while the knife is still cutting: the
// cut's looping sound must not follow the child to the menu.
class BedFinishLeavingTest : public testsupport::GameSceneTest {};

TEST_F(BedFinishLeavingTest, HomeInTheMiddleOfACutLeavesNoSoundRunning) {
    const std::string toTheFirstCut =
        "wait 2.3\nhold RollingPin 3.4 to 0.9,-1.3\nwait 2.3\ndrag Knife to Dow over 0.6\n";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"the first cut", toTheFirstCut + "wait 1.2\n"},
        {"the shape cut",
         toTheFirstCut + "wait 3.4\ntap Shape_moon\nwait 1.2\ndrag Knife to DowFinal over 0.6\nwait 0.5\n"},
    };
    engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BedShapeHandler::instance(engine) = {};
        engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/bed_cake_finish.json", 3);
        const auto error = app::runPlayScript(app::parsePlayScript(c.script, c.what), engine, harness);
        ASSERT_FALSE(error) << *error;
        ASSERT_TRUE(rec->isSounding("KnifeCutting"));
        ASSERT_TRUE(harness.tap("HomeBtn")) << harness.lastError();
        ASSERT_TRUE(harness.stepUntil([&] { return engine.currentSceneIndex() == 1; }, 2));
        stepSeconds(0.2f);
        EXPECT_FALSE(rec->isSounding("KnifeCutting"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShapeAndBedBack, BedFinishSceneTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.shape) + "_" + info.param.back; });

}  // namespace
