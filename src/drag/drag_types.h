// The drag folder's component types, for scene data.
#pragma once

namespace drag {
void registerDragTypes();
}
