// The finishing scenes' component types, for the type registry.
#pragma once

namespace finish {

void registerFinishTypes();

}  // namespace finish
