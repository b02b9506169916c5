#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct History {
    std::deque<LogEntry> lines;
    uint64_t written = 0;  // the number of the next line; lines.front() is written - lines.size()
};

History& history() {
    static History h;
    return h;
}
bool g_echo = true;

/// The first `limit` bytes of `text`, not cutting a UTF-8 sequence in two.
std::string kept(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + " [...]";
}

void write(LogLevel level, std::string_view text) {
    History& h = history();
    h.lines.push_back({level, kept(text, Log::kKeptLineBytes)});
    ++h.written;
    // The echo shows what is kept: a line built around a huge value stays a line.
    const std::string& line = h.lines.back().text;
    if (g_echo) {
        std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info] ",
                     static_cast<int>(line.size()), line.data());
    }
    if (h.lines.size() > Log::kHistoryLines) h.lines.pop_front();
}

bool has(const LogEntry& e, std::string_view needle) { return e.text.find(needle) != std::string::npos; }

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
const std::deque<LogEntry>& Log::entries() { return history().lines; }
void Log::clear() { history().lines.clear(); }
void Log::setEcho(bool echo) { g_echo = echo; }
uint64_t Log::written() { return history().written; }

bool Log::containsSince(uint64_t mark, std::string_view needle) {
    const History& h = history();
    const uint64_t first = h.written - h.lines.size();
    const size_t from = mark <= first ? 0 : static_cast<size_t>(std::min<uint64_t>(mark - first, h.lines.size()));
    return std::any_of(h.lines.begin() + static_cast<std::ptrdiff_t>(from), h.lines.end(),
                       [&](const LogEntry& e) { return has(e, needle); });
}

bool Log::contains(std::string_view needle, LogLevel level) {
    const auto& lines = history().lines;
    return std::any_of(lines.begin(), lines.end(), [&](const LogEntry& e) { return e.level == level && has(e, needle); });
}
bool Log::contains(std::string_view needle) { return containsSince(0, needle); }
int Log::count(std::string_view needle) {
    const auto& lines = history().lines;
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogEntry& e) { return has(e, needle); }));
}

}  // namespace engine
