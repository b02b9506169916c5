// Puts an ad network behind the game's ad layer for this run: the desktop test
// network (with its overlay, drawn over the picture and taking presses while
// its interstitial shows), or none. Chosen by --ads, else by app.json's
// "adNetwork" in a window; headless runs have none unless --ads asks, so that a
// scripted run is never held up by an interstitial it did not expect.
#pragma once

namespace engine {
class Engine;
}

namespace app {

struct Options;

/// Call after the window (if any) is open, before the first scene.
void installAdNetwork(engine::Engine& e, const Options& o);

}  // namespace app
