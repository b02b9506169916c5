// The engine's log: debug, info, warning and error lines, echoed to stderr and
// kept in memory so that tests and the headless runner can read what happened.
// Every line is kept whatever its level; the echo shows only the lines at or
// above its level (setEchoLevel): a player's terminal gets warnings and errors,
// a headless run what happens, --log debug everything.
//
// Memory stays bounded over a run of any length: the history keeps the latest
// kHistoryLines lines, and of each line its first kKeptLineBytes bytes (and so
// does the echo, so that no value however large floods stderr). Every line written gets the next number, so a
// reader can note written() and later look only at the lines written since
// (containsSince), without scanning the history again each frame.
//
// The log belongs to the main thread: work on other threads reports through its
// completions (outside_work.h).
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// In rising order of weight.
enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static constexpr size_t kHistoryLines = 4096;
    static constexpr size_t kKeptLineBytes = 2048;

    static void debug(std::string_view text);
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);

    template <class... Args>
    static void infof(fmt::format_string<Args...> f, Args&&... args) {
        info(fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void debugf(fmt::format_string<Args...> f, Args&&... args) {
        debug(fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void warningf(fmt::format_string<Args...> f, Args&&... args) {
        warning(fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void errorf(fmt::format_string<Args...> f, Args&&... args) {
        error(fmt::format(f, std::forward<Args>(args)...));
    }

    /// The kept lines since the last clear(), oldest first.
    static const std::deque<LogEntry>& entries();
    /// Forgets the kept lines (the numbering goes on).
    static void clear();
    /// How many lines have been written in this run: the number the next line
    /// gets. A mark for containsSince.
    static uint64_t written();
    /// True when a kept line written at or after `mark` contains `needle`.
    static bool containsSince(uint64_t mark, std::string_view needle);
    /// True when some kept line of the given level contains `needle`.
    static bool contains(std::string_view needle, LogLevel level);
    /// True when any kept line, of either level, contains `needle`.
    static bool contains(std::string_view needle);
    static int count(std::string_view needle);

    /// Echo lines to stderr as they are written (on by default).
    static void setEcho(bool echo);
    static bool echoing();
    /// The least level echoed (Info by default); lower lines are only kept.
    static void setEchoLevel(LogLevel least);
    static LogLevel echoLevel();
    /// "debug", "info", "warning" (or "warn"), "error"; nullopt for another word.
    static std::optional<LogLevel> levelNamed(std::string_view name);
    /// Echoes the kept lines written at or after `mark` that the echo level
    /// shows: the lines held back while stderr went elsewhere (the app's
    /// capture of the drivers' chatter), where the echo was off.
    static void echoSince(uint64_t mark);
};

}  // namespace engine
