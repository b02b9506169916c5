// The clips an audio device has loaded, each file once: ClipId n is the n-th
// clip loaded, and a file that failed stays failed (logged the first time only).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/audio/audio_device.h"
#include "core/log.h"

namespace engine {

template <class Clip>
class ClipCatalog {
public:
    /// The id of `file`, calling `load(error)` the first time: it returns the clip,
    /// or nothing with `error` set.
    template <class Load>
    ClipId load(const std::string& file, Load&& load) {
        if (auto known = byFile_.find(file); known != byFile_.end()) return known->second;
        std::string error;
        std::optional<Clip> clip = load(error);
        if (!clip) {
            Log::errorf("Sound file {} cannot be loaded: {}", file, error);
            return byFile_[file] = kNoClip;
        }
        clips_.push_back(std::move(*clip));
        return byFile_[file] = static_cast<ClipId>(clips_.size());
    }

    bool knows(const std::string& file) const { return byFile_.count(file) > 0; }
    bool has(ClipId id) const { return id > 0 && id <= static_cast<ClipId>(clips_.size()); }
    /// The clip of a valid id (has(id)).
    const Clip& operator[](ClipId id) const { return clips_[static_cast<size_t>(id - 1)]; }
    double seconds(ClipId id) const { return has(id) ? (*this)[id].seconds : 0; }
    const std::vector<Clip>& all() const { return clips_; }

private:
    std::vector<Clip> clips_;
    std::map<std::string, ClipId> byFile_;
};

}  // namespace engine
