// The shell's component types, for scene data.
#pragma once

namespace shell {
void registerShellTypes();
}
