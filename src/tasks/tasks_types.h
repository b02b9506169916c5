// The tasks folder's component types, for scene data.
#pragma once

namespace tasks {
void registerTasksTypes();
}
