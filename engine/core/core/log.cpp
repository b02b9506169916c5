#include "core/log.h"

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
LogLevel g_echoLevel = LogLevel::Info;

const char* tag(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "[debug]";
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warn] ";
        case LogLevel::Error: return "[error]";
    }
    return "[info] ";
}

/// The first `limit` bytes of `text`, not cutting a UTF-8 sequence in two.
std::string kept(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + " [...]";
}

void echo(LogLevel level, const std::string& line) {
    std::fprintf(stderr, "%s %.*s\n", tag(level), static_cast<int>(line.size()), line.data());
}

void write(LogLevel level, std::string_view text) {
    History& h = history();
    h.lines.push_back({level, kept(text, Log::kKeptLineBytes)});
    ++h.written;
    // The echo shows what is kept: a line built around a huge value stays a line.
    const std::string& line = h.lines.back().text;
    if (g_echo && level >= g_echoLevel) echo(level, line);
    if (h.lines.size() > Log::kHistoryLines) h.lines.pop_front();
}

bool has(const LogEntry& e, std::string_view needle) { return e.text.find(needle) != std::string::npos; }

}  // namespace

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
const std::deque<LogEntry>& Log::entries() { return history().lines; }
void Log::clear() { history().lines.clear(); }
void Log::setEcho(bool echo) { g_echo = echo; }
bool Log::echoing() { return g_echo; }
void Log::setEchoLevel(LogLevel least) { g_echoLevel = least; }
LogLevel Log::echoLevel() { return g_echoLevel; }

std::optional<LogLevel> Log::levelNamed(std::string_view name) {
    if (name == "debug") return LogLevel::Debug;
    if (name == "info") return LogLevel::Info;
    if (name == "warning" || name == "warn") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}
uint64_t Log::written() { return history().written; }

void Log::echoSince(uint64_t mark) {
    const History& h = history();
    const uint64_t first = h.written - h.lines.size();
    for (size_t i = mark <= first ? 0 : static_cast<size_t>(std::min<uint64_t>(mark - first, h.lines.size()));
         i < h.lines.size(); ++i)
        if (h.lines[i].level >= g_echoLevel) echo(h.lines[i].level, h.lines[i].text);
}

bool Log::containsSince(uint64_t mark, std::string_view needle) {
    const History& h = history();
    const uint64_t first = h.written - h.lines.size();
    const size_t from = mark <= first ? 0 : static_cast<size_t>(std::min<uint64_t>(mark - first, h.lines.size()));
    return std::any_of(h.lines.begin() + static_cast<std::ptrdiff_t>(from), h.lines.end(),
                       [&](const LogEntry& e) { return has(e, needle); });
}

bool Log::contains(std::string_view needle, LogLevel level) {
    const auto& lines = history().lines;
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogEntry& e) { return e.level == level && has(e, needle); });
}
bool Log::contains(std::string_view needle) { return containsSince(0, needle); }
int Log::count(std::string_view needle) {
    const auto& lines = history().lines;
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogEntry& e) { return has(e, needle); }));
}

}  // namespace engine
