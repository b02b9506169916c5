// The engine's log: info and error lines, echoed to stderr and kept in memory so
// that tests and the headless runner can read what happened.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void error(std::string_view text);

    template <class... Args>
    static void infof(fmt::format_string<Args...> f, Args&&... args) {
        info(fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void errorf(fmt::format_string<Args...> f, Args&&... args) {
        error(fmt::format(f, std::forward<Args>(args)...));
    }

    /// Every line since the last clear(), oldest first.
    static const std::vector<LogEntry>& entries();
    static void clear();
    /// True when some line of the given level contains `needle`.
    static bool contains(std::string_view needle, LogLevel level);
    /// True when any line, of either level, contains `needle`.
    static bool contains(std::string_view needle);
    static int count(std::string_view needle);

    /// Echo lines to stderr as they are written (on by default).
    static void setEcho(bool echo);
};

}  // namespace engine
