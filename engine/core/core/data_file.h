// Reading files that come from outside the program without letting one of them
// block the game, fill its memory or reach outside the folder it belongs to.
// Assets (scenes, clips, tables, sounds, pictures) are opened through
// asset_source.h; readRegularFile is for the files that are no assets: the
// settings and other data-folder files, and play scripts.
//
//   readRegularFile  opens without blocking (a FIFO or device in place of the file
//                    is refused, never read), and refuses a file above `maxBytes`.
//   pathInside       joins a relative path to its folder; an absolute path, or one
//                    whose ".." climbs out of the folder, is refused.
//   assetFile        the file an asset path names. Data files can only hold relative
//                    paths that stay inside the assets folder (the scene loader and the
//                    clip readers refuse others); an absolute path can only come from
//                    the program itself (tests name their fixtures so).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

/// Data files (JSON, play scripts) are small; this leaves a hundred times what ours need.
constexpr std::size_t kDataFileLimit = 4u << 20;
/// Sounds and pictures.
constexpr std::size_t kMediaFileLimit = 32u << 20;

/// The whole content of the regular file at `path`, at most `maxBytes` long. On failure
/// returns nothing and sets `error` to what was wrong (without the path).
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes, std::string& error);

/// `root`/`relative` when `relative` is a relative path that stays inside `root`
/// (lexically: no symlinks are followed to decide). Otherwise nothing, with `error` set.
std::optional<std::string> pathInside(const std::string& root, const std::string& relative, std::string& error);

/// Why `path`, read from a data file, cannot name an asset; nothing when it can.
std::optional<std::string> assetPathProblem(const std::string& path);

/// The file of an asset path: an absolute path as it is, a relative one inside `root`
/// (a ".." that climbs out is refused).
std::optional<std::string> assetFile(const std::string& root, const std::string& path, std::string& error);

}  // namespace engine
