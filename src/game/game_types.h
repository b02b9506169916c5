// Adds every component type of the game (and the engine's own) to the type
// registry. The one list of what scene data may name.
#pragma once

namespace game {
void registerAllTypes();
}
