// The feed team's tools, reached from the command line:
//   sprinkle --check-feed URL   walks the house-ad feed from its main document
//                               exactly as the game does at start-up and prints
//                               what it found as JSON on stdout
//   sprinkle --parse-feed FILE  prints one document's keys and values as a JSON
//                               object, in document order
#pragma once

#include <string>

namespace app {

struct Options;

/// Exit code 0 when all four documents were fetched and read, 1 otherwise.
/// The walk uses a fresh, throw-away settings store (a device's first run),
/// the screen of --size (so 1280x720 shows the landscape pictures) and the
/// games of --installed as installed.
int checkFeed(const std::string& url, const Options& options);

/// Exit code 0 and the dictionary on stdout; 1 and the reason on stderr when
/// the document does not parse; 2 when the file cannot be read.
int parseFeedFile(const std::string& path);

}  // namespace app
