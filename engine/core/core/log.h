// The engine's log: debug, info, warning and error lines, echoed to stderr and
// kept in memory so that tests and the headless runner can read what happened.
// The lines are kept in a LogHistory that its owner (the app's run, a test, a
// tool) keeps while a Log::Keeping names it; with none kept, lines are only
// echoed and the log's questions find nothing. The echo's settings are the
// terminal's, one for the process.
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

/// The latest lines of a log, numbered from the first line written to it.
class LogHistory {
public:
    static constexpr size_t kLines = 4096;

    /// The kept lines since the last clear(), oldest first.
    const std::deque<LogEntry>& entries() const { return lines_; }
    /// Forgets the kept lines (the numbering goes on).
    void clear() { lines_.clear(); }
    /// How many lines have been written to it: the number the next line gets.
    uint64_t written() const { return written_; }
    /// The index in entries() of the first kept line written at or after `mark`.
    size_t firstSince(uint64_t mark) const;
    /// Keeps a line, forgetting the oldest beyond kLines.
    void add(LogLevel level, std::string text);

private:
    std::deque<LogEntry> lines_;
    uint64_t written_ = 0;  // lines_.front() is number written_ - lines_.size()
};

class Log {
public:
    static constexpr size_t kHistoryLines = LogHistory::kLines;
    static constexpr size_t kKeptLineBytes = 2048;

    /// While it lives, the log keeps its lines in `history` and its questions
    /// below read it; the history kept before comes back when it goes.
    class Keeping {
    public:
        explicit Keeping(LogHistory& history);
        ~Keeping();
        Keeping(const Keeping&) = delete;
        Keeping& operator=(const Keeping&) = delete;

    private:
        LogHistory* previous_;
    };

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

    // The questions, of the history kept now (none: nothing kept, nothing found).
    /// The kept lines since the last clear(), oldest first.
    static const std::deque<LogEntry>& entries();
    /// Forgets the kept lines (the numbering goes on).
    static void clear();
    /// How many lines have been written to the kept history: the number the
    /// next line gets. A mark for containsSince.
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
