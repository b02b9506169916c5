// The link monkey: a seeded child who taps at random across the menu and the
// house-ad screens, to show that no tap, however many, opens a page unless a
// grown-up answers the grown-ups' gate. Its screens, a few hundred steps each
// in turn: the menu plain, with the rate-us dialog, with the house banner and
// under a house interstitial, and the splash with a house splash; a cake it
// picks goes through the loading scene (whose midpoint offers the house
// interstitial too) and back to the menu, never on into a kitchen. Each step
// is a tap on a random button on screen (the gate's keys among them whenever
// it shows) or on a random point, or the back key, followed by a few frames.
// Every tap goes through the test harness, so it lands on whatever lies on top
// there, as a finger's would.
//
// It runs in one engine, headless and without drawing: the engine must be set
// up as for the recipe monkey (monkey::setUp). It brings its own settings
// (consent on record, house ads on), a recording URL opener and an HTTP
// stand-in that answers every picture with a small PNG of the game's own.
//
//   monkey::LinkMonkeyResult r = monkey::playLinks(engine, 1);
//   if (!r.opened.empty()) puts(r.summary().c_str());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace monkey {

struct LinkMonkeyOptions {
    int steps = 100000;
    int stepsPerScreen = 400;
};

struct LinkMonkeyResult {
    uint32_t seed = 0;
    int steps = 0;
    int buttonTaps = 0, pointTaps = 0, backPresses = 0;
    int keyTaps = 0;          ///< taps aimed at a key of the gate
    int keyTapsAsking = 0;    ///< the same while it was asking (not resting)
    int screens = 0;          ///< screens set up
    int screensSeen[5] = {};  ///< by kind: menu, rate-us, banner, interstitial, splash
    int loadingScenes = 0;    ///< visits of the loading scene
    int gateAsked = 0;        ///< the gate began to ask
    int gateWrong = 0;        ///< it closed on a wrong key and rested
    int gateRested = 0;       ///< a link met it resting
    double gameSeconds = 0;
    /// Every page the URL opener was handed: empty, or the monkey found a way out.
    std::vector<std::string> opened;
    std::string summary() const;
};

/// Plays `options.steps` random steps from seed `seed` (the engine's random
/// source gets it too), from a fresh run (a new game session on the engine),
/// which it leaves fresh again afterwards (the engine, with the run's objects,
/// is the caller's).
LinkMonkeyResult playLinks(engine::Engine& engine, uint32_t seed, const LinkMonkeyOptions& options = {});

}  // namespace monkey
