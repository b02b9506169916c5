/*
 * Cuts each line to a bounded length, echoes it to stderr when the echo settings let it through,
 * then adds it to the history installed at that moment. The four level functions all go through
 * write(), and the queries read back from that same history. The history pointer, the echo switch
 * and the echo level are process-wide variables with no locking. A LogHistory must outlive the
 * Keeping that installs it, because only its address is held.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

// The history its owner keeps now (Log::Keeping); null: lines are only echoed.
LogHistory* g_kept = nullptr;
// entries() returns a reference, so it needs a lasting empty deque to refer to when no history is
// installed.
const std::deque<LogEntry> kNoLines;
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
    // The size check above guarantees that text[limit] exists. Stepping back over continuation
    // bytes (10xxxxxx) drops a split character whole: with limit 2048 and a three-byte character
    // starting at 2047, end becomes 2047. The marker comes on top, so a result can exceed the
    // limit by 6 bytes.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + " [...]";
}

void echo(LogLevel level, const std::string& line) {
    std::fprintf(stderr, "%s %.*s\n", tag(level), static_cast<int>(line.size()), line.data());
}

void write(LogLevel level, std::string_view text) {
    // The echo shows what is kept: a line built around a huge value stays a line.
    std::string line = kept(text, Log::kKeptLineBytes);
    if (g_echo && level >= g_echoLevel) echo(level, line);
    // Must follow the echo, since the move gives the text away.
    if (g_kept) g_kept->add(level, std::move(line));
}

bool has(const LogEntry& e, std::string_view needle) { return e.text.find(needle) != std::string::npos; }

}  // namespace

size_t LogHistory::firstSince(uint64_t mark) const {
    // With 5000 written and 4096 kept, first is 904: mark 900 gives 0, mark 1000 gives 96, and a
    // mark beyond the end is clamped to 4096, one past the last line.
    const uint64_t first = written_ - lines_.size();
    return mark <= first ? 0 : static_cast<size_t>(std::min<uint64_t>(mark - first, lines_.size()));
}

void LogHistory::add(LogLevel level, std::string text) {
    lines_.push_back({level, std::move(text)});
    ++written_;
    if (lines_.size() > kLines) lines_.pop_front();
}

Log::Keeping::Keeping(LogHistory& history) : previous_(g_kept) { g_kept = &history; }
// Keepings must end in reverse order of creation, or this reinstates the wrong history.
Log::Keeping::~Keeping() { g_kept = previous_; }

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
const std::deque<LogEntry>& Log::entries() { return g_kept ? g_kept->entries() : kNoLines; }
void Log::clear() {
    if (g_kept) g_kept->clear();
}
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
uint64_t Log::written() { return g_kept ? g_kept->written() : 0; }

// Ignores g_echo, so lines print even while the echo is off.
void Log::echoSince(uint64_t mark) {
    if (!g_kept) return;
    const std::deque<LogEntry>& lines = g_kept->entries();
    for (size_t i = g_kept->firstSince(mark); i < lines.size(); ++i)
        if (lines[i].level >= g_echoLevel) echo(lines[i].level, lines[i].text);
}

bool Log::containsSince(uint64_t mark, std::string_view needle) {
    if (!g_kept) return false;
    const std::deque<LogEntry>& lines = g_kept->entries();
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(g_kept->firstSince(mark)), lines.end(),
                       [&](const LogEntry& e) { return has(e, needle); });
}

bool Log::contains(std::string_view needle, LogLevel level) {
    const auto& lines = entries();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogEntry& e) { return e.level == level && has(e, needle); });
}
bool Log::contains(std::string_view needle) { return containsSince(0, needle); }
// Counts lines, not occurrences: a line holding the needle twice counts once.
int Log::count(std::string_view needle) {
    const auto& lines = entries();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogEntry& e) { return has(e, needle); }));
}

}  // namespace engine
