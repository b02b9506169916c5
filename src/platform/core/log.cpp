#include "platform/core/log.h"

#include <cstdio>

namespace engine {
namespace {
std::vector<LogEntry>& store() {
    static std::vector<LogEntry> entries;
    return entries;
}
bool g_echo = true;

void write(LogLevel level, std::string_view text) {
    store().push_back({level, std::string(text)});
    if (g_echo) {
        std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info] ",
                     static_cast<int>(text.size()), text.data());
    }
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
const std::vector<LogEntry>& Log::entries() { return store(); }
void Log::clear() { store().clear(); }
void Log::setEcho(bool echo) { g_echo = echo; }

bool Log::contains(std::string_view needle, LogLevel level) {
    for (const auto& e : store())
        if (e.level == level && e.text.find(needle) != std::string::npos) return true;
    return false;
}
bool Log::contains(std::string_view needle) {
    for (const auto& e : store())
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}
int Log::count(std::string_view needle) {
    int n = 0;
    for (const auto& e : store())
        if (e.text.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
