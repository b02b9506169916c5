// The sound registry's types, for scene data.
#pragma once

namespace audio {
void registerAudioTypes();
}
