// Writing a file the user names on the command line (a screenshot) so that
// failure is reported, never mistaken for success: nothing but a regular file
// or a new one in an existing folder is written to (a FIFO would block the
// game, a device like /dev/full swallows or refuses the bytes), the bytes go to
// a temporary file beside it that is checked to the last write and renamed over
// the target, and an old file there stays whole when anything fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Why `path` cannot take a file written by replaceFile(); nothing when it can.
/// Opens nothing, so it never blocks.
std::optional<std::string> outputFileProblem(const std::string& path);

/// Writes `bytes` as the file at `path` (a link to a regular file: that file).
/// Returns what went wrong, naming the path; nothing on success.
std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes);

}  // namespace engine
