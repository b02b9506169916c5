// The bowl folder's component types, for scene data.
#pragma once

namespace bowl {
void registerBowlTypes();
}
