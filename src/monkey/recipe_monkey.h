// The recipe monkey: a seeded, clumsy player that bakes a recipe the way a small
// child does. Before each right move it makes a few random wrong ones: it drops
// the object it should carry on the other targets and on empty spots, taps the
// controls and buttons (armed or not, sometimes twice), taps the ingredient
// without dragging it, presses back and holds the mixer in short bursts. Then it
// makes the right move. It plays until the recipe's finishing scene opens, or
// until it gives up, and says what it did and where it stood.
//
// It is generic over a recipe scene: it follows the running sequencer's current
// sub-task object and finds the scene's targets by their components; a small
// table per recipe (monkey/recipes.h) says what the right move is for each
// current object. It watches every frame for a skipped step: a sub-task object
// that the recipe moves past while it could still be dropped (it still has an
// enabled trigger collider of its own or under it) was never taken over.
//
// Only what a child could touch is touched: objects whose press point lies on
// the screen. All moves go through the test harness (platform/testing/), so a
// press lands where a finger would, on whatever lies on top there.
//
//   engine::Engine e;  ...  (types registered, assets, sound device, build table)
//   monkey::MonkeyResult r = monkey::play(e, monkey::spongeRecipe(), 7);
//   if (!r.finished) puts(r.summary().c_str());
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Engine;
}
namespace tasks {
class SceneSequencer;
}

namespace monkey {

/// One move of the right answer.
struct RightMove {
    enum class Kind { Tap, Drag, Hold };
    Kind kind = Kind::Tap;
    std::string object;            ///< what is tapped, dragged or held
    std::vector<std::string> via;  ///< drag: through these objects; the last one is the target
    float seconds = 0.6f;          ///< drag: its length; hold: how long
};

RightMove tap(std::string object);
RightMove drag(std::string object, std::vector<std::string> via, float seconds = 0.6f);
RightMove hold(std::string object, float seconds);

/// What the monkey knows of one recipe.
struct Recipe {
    std::string name;
    int scene = -1;           ///< its build index
    int finishingScene = -1;  ///< the run is won when this scene opens
    /// The running sequencer, or null (not yet started, or the scene has gone).
    std::function<tasks::SceneSequencer*(engine::Engine&)> sequencer;
    /// Objects carrying a component of one of these types are the scene's targets.
    std::vector<std::string> targetTypes;
    /// Objects the child holds down (the mixer); held in short bursts as wrong moves.
    std::vector<std::string> holdables;
    /// Controls that leave the recipe (the home button): a child may press them,
    /// but then the bake is over, so the monkey never does.
    std::vector<std::string> leaves;
    /// Controls that take a step away (the skip): tapped now and then, so that a
    /// run still bakes most of the recipe itself.
    std::vector<std::string> rarely;
    /// By the name of the current sub-task object: its right moves, in order. The
    /// first one that can be made now is made; a name without an entry (an object
    /// that the sequencer slides in and completes itself) means waiting.
    std::map<std::string, std::vector<RightMove>> moves;
};

struct MonkeyOptions {
    int maxWrongMoves = 4;      ///< before each right move: 0 to this many, at random
    float giveUpSeconds = 900;  ///< of game time, for the whole run
    float stuckSeconds = 90;    ///< of game time without the recipe moving on
};

struct MonkeyResult {
    uint32_t seed = 0;
    bool finished = false;  ///< the finishing scene opened
    int rightMoves = 0;
    int wrongMoves = 0;
    int backPresses = 0;
    float gameSeconds = 0;
    /// Sub-task objects the recipe moved past without their target taking them.
    std::vector<std::string> skipped;
    /// Why the run ended without the finishing scene (where the recipe stood).
    std::string failure;
    /// One line: seed, moves, time, outcome.
    std::string summary() const;
};

/// Plays the recipe from the opening of its scene. The engine must be ready to
/// open scenes by build index: types registered, assets folder, sound device and
/// build table set (setUp does that). The engine's random source gets the seed too.
MonkeyResult play(engine::Engine& engine, const Recipe& recipe, uint32_t seed, const MonkeyOptions& options = {});

/// Readies an engine for a run: registers the game's types, points it at the
/// assets folder (with the built sounds), gives it a recording sound device (the
/// monkey plays in silence) and loads the build table. Throws on a bad folder.
void setUp(engine::Engine& engine, const std::string& assetsDir);

}  // namespace monkey
