// Turns a sound's parameters into samples, and samples into a WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "params.h"

namespace soundgen {

/// The sound as 16-bit samples at `sampleRate`, exactly its duration long,
/// scaled so that its loudest sample sits at `peakDb` below full scale.
/// Loops are folded so that the end runs seamlessly into the start.
/// Throws std::runtime_error when the layers make no sound at all.
std::vector<int16_t> render(const Sound& sound, int sampleRate, double peakDb);

/// Writes 16-bit mono PCM; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);

}  // namespace soundgen
